// The chunk catalogue and the cell patterns of the generation statistics.

#include "ChunkCatalogue.h"

#include "LayoutRegion.h"
#include "World.h"

namespace {

// The connection bytes in map-file order and the opening each gives; bytes 4 and 6 give none.
struct ChunkByte {
    // One row of the table below: a position in the chunk's connection bytes and the CellFlags bit
    // it sets.
    int index;
    int bit;
};
ChunkByte const kChunkBytes[] = {{0, CellFlags::Door},    {1, CellFlags::OpenRight},   {2, CellFlags::OpenTop},
                                 {3, CellFlags::LedgeTop}, {5, CellFlags::OpenLeft}, {7, CellFlags::LedgeBottom}, {8, CellFlags::OpenBottom}};

}  // namespace

// With only bytes 1 and 8 non-zero, for example, the result is OpenRight | OpenBottom; a chunk
// with none of the listed bytes set gives 0.
int GetChunkCellFlags(LayoutChunk const& chunk) {
    int flags = 0;
    for (ChunkByte const& b : kChunkBytes) {
        if (chunk.bytes[b.index] != 0) flags |= b.bit;
    }
    return flags;
}

void BuildChunkCatalogue(World const& world, ChunkCatalogue& catalogue) {
    catalogue.clear();
    for (NUtilMapIter<NUtilMap<LayoutChunk, int>, int> column(world.chunks); column.valid(); column.next()) {
        for (NUtilMapIter<LayoutChunk, int> entry(column.node->value); entry.valid(); entry.next()) {
            RoomCell position;
            position.x = column.node->key;
            position.y = entry.node->key;
            // A chunk is filed once, under its full flag value, so a lookup finds exact matches
            // and not chunks with additional openings.
            catalogue[GetChunkCellFlags(entry.node->value)].push(position);
        }
    }
}

// Strict ordering by width, then height, then flags, as a map key needs; a 1 by 2 pattern sorts
// before a 2 by 1 one whatever their flags.
bool CellPattern::operator<(CellPattern const& o) const {
    if (width != o.width) return width < o.width;
    if (height != o.height) return height < o.height;
    for (int i = 0; i < 4; ++i) {
        if (flags[i] != o.flags[i]) return flags[i] < o.flags[i];
    }
    return false;
}

// Derived from the ordering, so a field added to operator< counts here too.
bool CellPattern::operator==(CellPattern const& o) const { return !(*this < o) && !(o < *this); }
