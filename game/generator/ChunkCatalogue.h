#pragma once
// The layout chunks of the map file by their openings, and the cell patterns a profiling caller counts.

#include <cstdint>

#include "LayoutChunk.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "WorldRoom.h"

class World;

// A CellFlags value to the chunk-library positions (column, row) of every chunk with exactly those
// openings, in library order (columns ascending, rows ascending within a column).
typedef NUtilMap<NUtilVector<RoomCell>, int> ChunkCatalogue;

// The chunk's openings from its connection bytes: each non-zero byte gives one bit.
int GetChunkCellFlags(LayoutChunk const& chunk);
// Rebuilds the catalogue from the World's chunk library.
void BuildChunkCatalogue(World const& world, ChunkCatalogue& catalogue);

// A block of 1 or 2 by 1 or 2 cells and their flags, column by column (first column top then bottom),
// 0 outside the block. Compared as a whole.
struct CellPattern {
    int32_t width = 1;
    int32_t height = 1;
    int32_t flags[4] = {0, 0, 0, 0};

    bool operator<(CellPattern const& o) const;
    bool operator==(CellPattern const& o) const;
};

typedef NUtilMap<int, CellPattern> CellPatternCounts;

// What a profiling caller gathers over many generations: per generated map, how often each pattern of
// cell flags occurs in its regions, and the footprints of the chunk structures placed in it.
struct GenerationStats {
    NUtilVector<CellPatternCounts> cellPatternCounts;
    NUtilVector<CellPatternCounts> chunkFootprintCounts;
};
