#include "NBlockArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Piece {
    unsigned char* bytes;
    size_t size;
};

}  // namespace

// Pieces of assorted sizes, some larger than a block, are aligned, never overlap, and keep what was
// written into them while later pieces are carved (under the address sanitizer a write past a piece
// into the block's free part is reported).
TEST(NBlockArena, PiecesAreAlignedApartAndKeepTheirBytes) {
    NBlockArena arena(100);  // small first blocks: many block changes
    std::vector<Piece> pieces;
    for (int i = 0; i < 3000; ++i) {
        size_t const size = i % 500 == 7 ? NBlockArena::kMaxBlockBytes + 5 : 1 + static_cast<size_t>(i * 37) % 300;
        void* const memory = arena.Allocate(size);
        ASSERT_NE(memory, nullptr);
        memset(memory, i & 0xFF, size);
        pieces.push_back({static_cast<unsigned char*>(memory), size});
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pieces[i].bytes) % NBlockArena::kAlignment, 0u);
        for (size_t b = 0; b < pieces[i].size; ++b) ASSERT_EQ(pieces[i].bytes[b], i & 0xFF) << "piece " << i;
    }
    std::vector<Piece> sorted = pieces;
    std::sort(sorted.begin(), sorted.end(), [](Piece const& a, Piece const& b) { return a.bytes < b.bytes; });
    for (size_t i = 1; i < sorted.size(); ++i) EXPECT_GE(sorted[i].bytes, sorted[i - 1].bytes + sorted[i - 1].size);
    EXPECT_EQ(arena.Allocate(0), nullptr);
}

// Full-size blocks given up wait for the next arena, up to the list's bound; the rest go back to the heap.
TEST(NBlockArena, GivenUpBlocksServeTheNextArenaUpToTheBound) {
    int const before = NBlockArena::SpareBlockCount();
    size_t const piece = NBlockArena::kMaxBlockBytes / 2;  // two full-size blocks hold three pieces at most
    {
        NBlockArena arena(NBlockArena::kMaxBlockBytes);
        for (int i = 0; i < 2 * NBlockArena::kMaxSpareBlocks + 4; ++i) ASSERT_NE(arena.Allocate(piece), nullptr);
        EXPECT_GT(static_cast<int>(arena.BlockCount()), NBlockArena::kMaxSpareBlocks);
    }
    EXPECT_EQ(NBlockArena::SpareBlockCount(), NBlockArena::kMaxSpareBlocks);
    {
        NBlockArena arena(NBlockArena::kMaxBlockBytes);
        ASSERT_NE(arena.Allocate(piece), nullptr);
        EXPECT_EQ(NBlockArena::SpareBlockCount(), NBlockArena::kMaxSpareBlocks - 1);
    }
    EXPECT_EQ(NBlockArena::SpareBlockCount(), NBlockArena::kMaxSpareBlocks);
    EXPECT_GE(NBlockArena::SpareBlockCount(), before);
}
