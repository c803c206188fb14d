#pragma once
// The level designers' markers on the layout library: map-file regions whose properties carry children
// such as "BossRoom" or "TopRowOnly" restrict where the chunks they hold may be placed.

#include "CampaignMap.h"
#include "GenerationTarget.h"
#include "LayoutRegion.h"
#include "NDefFileNode.h"
#include "NMersenne.h"
#include "NUtilVector.h"

class World;

// Whether the chunk at library position (chunkX, chunkY), whose map-file region has the properties
// given, may fill the cell of the region being filled. target may be null. No side effects.
bool CanPlaceChunkInRegion(World const& world, LayoutRegion const& region, CampaignMap const& map, GenerationTarget const* target,
                           NUtilVector<LayoutRegion> const& regions, NMersenne const& generator, RoomCell cell, int32_t chunkX, int32_t chunkY,
                           NDefFileNode const& properties);
