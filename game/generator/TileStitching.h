#pragma once
// The passes that stitch a generated map's stamped rooms together, run by the driver after every region
// is placed: placeholder ("quantum") blocks take their material from a resolved neighbour, border blocks
// that disagree with the room across a region seam are repaired, and openings at a region's side border
// are carved inward so the passage the cell layout promised is not walled off one block inside. All work
// on 2 by 2 tile blocks at even tile coordinates of the collision layer; random draws come from the
// generation's generator, in a fixed order.

#include <cstdint>

#include "LayoutRegion.h"
#include "NMersenne.h"
#include "NUtilVector.h"

class World;

// A placeholder block and how many of its eight neighbouring blocks are not placeholders.
struct QuantumBlock {
    int32_t region = 0;
    int32_t roomX = 0;
    int32_t roomY = 0;
    int32_t tileX = 0;  // even: the block's top-left tile
    int32_t tileY = 0;
    int32_t solidNeighbours = 0;
};

// The first region holding the room, or a shared default region (empty bounds, kind 0) when none does.
LayoutRegion const& FindLayoutRegionAt(int32_t roomX, int32_t roomY, NUtilVector<LayoutRegion> const& regions);

// Sort order of placeholder blocks: more solid neighbours first; on a tie one random draw decides.
int CompareQuantumBlocks(QuantumBlock const* a, QuantumBlock const* b, void* generator);

// Resolves every placeholder block of the regions' rooms from a random resolved neighbour, writing the
// theme's solid or open tile. Blocks that no resolved neighbour ever reaches (a region made only of
// placeholders) are left as they are after one round without progress: false, with a log line.
bool ResolvePlaceholderTiles(World& world, NUtilVector<LayoutRegion> const& regions, NMersenne& generator);

// At each region's borders, a block open on one side and closed on the other is closed away from door
// heights and opened at door heights, by copying the block across the seam (all layers).
void RepairRegionSeams(World& world, NUtilVector<LayoutRegion> const& regions);

// Widens the openings at each region's left and right borders one block inward (collision layer).
void CarveEdgePassages(World& world, NUtilVector<LayoutRegion> const& regions, NMersenne& generator);
