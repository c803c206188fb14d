#include "NBlockArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Piece {
    unsigned char* bytes;
    uint32_t offset;
    size_t size;
};

// Carves pieces of assorted sizes, each filled with its own byte.
std::vector<Piece> Carve(NBlockArena& arena, int count) {
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i) {
        size_t const size = 1 + static_cast<size_t>(i * 37) % 300;
        uint32_t offset = 0;
        void* const memory = arena.Allocate(size, offset);
        EXPECT_NE(memory, nullptr);
        if (memory == nullptr) break;
        memset(memory, i & 0xFF, size);
        pieces.push_back({static_cast<unsigned char*>(memory), offset, size});
    }
    return pieces;
}

void ExpectIntact(Piece const& piece, int i) {
    for (size_t b = 0; b < piece.size; ++b) ASSERT_EQ(piece.bytes[b], i & 0xFF);
}

}  // namespace

TEST(NBlockArena, PiecesAreAlignedApartAndOutliveTheArena) {
    std::vector<Piece> pieces;
    {
        NBlockArena arena(100);  // small first blocks: many block changes
        pieces = Carve(arena, 3000);
    }
    ASSERT_EQ(pieces.size(), 3000u);
    std::vector<Piece> sorted = pieces;
    std::sort(sorted.begin(), sorted.end(), [](Piece const& a, Piece const& b) { return a.bytes < b.bytes; });
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(sorted[i].bytes) % 8, 0u);
        EXPECT_NE(sorted[i].offset, 0u);
        if (i > 0) EXPECT_GE(sorted[i].bytes, sorted[i - 1].bytes + sorted[i - 1].size);
    }
    // Released in a shuffled order, every piece still holds its bytes until its own release.
    std::vector<int> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int i : order) {
        ExpectIntact(pieces[static_cast<size_t>(i)], i);
        NBlockArena::Release(pieces[static_cast<size_t>(i)].bytes, pieces[static_cast<size_t>(i)].offset, pieces[static_cast<size_t>(i)].size);
    }
}

TEST(NBlockArena, PiecesReleasedWhileTheArenaStillCarves) {
    NBlockArena arena(4096);
    // Everything carved so far released at once, then carving goes on in the same block.
    std::vector<Piece> early = Carve(arena, 5);
    for (Piece const& p : early) NBlockArena::Release(p.bytes, p.offset, p.size);
    std::vector<Piece> late = Carve(arena, 5);
    for (size_t i = 0; i < late.size(); ++i) ExpectIntact(late[i], static_cast<int>(i));
    for (Piece const& p : late) NBlockArena::Release(p.bytes, p.offset, p.size);
}

TEST(NBlockArena, RefusesWhatItCannotCarve) {
    NBlockArena arena(0);
    uint32_t offset = 0;
    EXPECT_EQ(arena.Allocate(0, offset), nullptr);
    EXPECT_EQ(arena.Allocate(NBlockArena::kMaxObjectBytes + 1, offset), nullptr);
    void* const largest = arena.Allocate(NBlockArena::kMaxObjectBytes, offset);
    ASSERT_NE(largest, nullptr);
    memset(largest, 1, NBlockArena::kMaxObjectBytes);
    NBlockArena::Release(largest, offset, NBlockArena::kMaxObjectBytes);
}

// Releases inside batches (nested, and on several threads at once) all take effect by the time the
// outermost batch closes: nothing is left held (the leak checker sees every block freed).
TEST(NBlockArena, BatchedReleasesOnManyThreads) {
    std::vector<Piece> pieces;
    {
        NBlockArena arena(1 << 20);
        pieces = Carve(arena, 4000);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pieces, t] {
            NBlockArena::Batch const outer;
            for (size_t i = static_cast<size_t>(t); i < pieces.size(); i += 4) {
                NBlockArena::Batch const inner;
                ExpectIntact(pieces[i], static_cast<int>(i));
                NBlockArena::Release(pieces[i].bytes, pieces[i].offset, pieces[i].size);
            }
        });
    }
    for (std::thread& t : threads) t.join();
}
