#pragma once
// Room placement: fills every half-room cell of a laid-out region with a layout chunk whose openings
// match the cell's flags. Authored structures spanning several chunks are placed whole; chunks not yet
// used in the region are preferred; the fixed areas take chunks only from the map-file region their
// campaign map names. A placed chunk's tiles are copied into the room and its entity instances added
// with generated GUIDs.

#include "CampaignMap.h"
#include "ChunkCatalogue.h"
#include "GenerationTarget.h"
#include "LayoutChunk.h"
#include "LayoutRegion.h"
#include "NMersenne.h"
#include "NUtilVector.h"

class World;

// The GUID of the instance-th entity instance of a chunk stamped at the cell: the instance's index, the
// cell x and the cell y in bytes 2, 1 and 0 (the lowest 8 bits of each).
uint32_t MakeStampedGUID(uint32_t instance, RoomCell cell);

// Fills all rooms of the region (removing the rooms a previous attempt made). stats switches the
// footprint counting on (into footprintCounts); target may be null. Each placed chunk of the World's
// layout library is appended to placedChunks. False, with a log line, when some cell has no chunk that
// fits: the region's rooms are then incomplete and the caller lays the region out again or gives up.
bool PlaceRegionChunks(World& world, LayoutRegion const& region, CampaignMap const& map, NMersenne& generator, NUtilVector<LayoutRegion> const& regions,
                       GenerationStats const* stats, GenerationTarget* target, ChunkCatalogue const& catalogue, CellPatternCounts& footprintCounts,
                       NUtilVector<LayoutChunk const*>& placedChunks);
