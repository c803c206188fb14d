#include "LoopTrim.h"

#include <gtest/gtest.h>

namespace {

struct CellSpec {
    int x, y, flags;
};

LayoutRegion OneRoom(std::initializer_list<CellSpec> cells) {
    LayoutRegion r(0, 0, 1, 1);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) r.CellAt(x, y) = 0;
    for (CellSpec const& c : cells) r.CellAt(c.x, c.y) = c.flags;
    return r;
}

// Two rooms side by side (cells x 0..3, y 0..1), all solid until set.
LayoutRegion TwoRooms() {
    LayoutRegion r(0, 0, 2, 1);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) r.CellAt(x, y) = 0;
    return r;
}

int const L = CellFlags::OpenLeft, R = CellFlags::OpenRight, T = CellFlags::OpenTop, B = CellFlags::OpenBottom,
          LT = CellFlags::LedgeTop, LB = CellFlags::LedgeBottom, D = CellFlags::Door;

TEST(LoopBreaking, ARingOfFourLosesAtMostOneSideOpeningAndNeverALedge) {
    NUtilVector<LayoutRegion> none;
    int closed = 0, kept = 0;
    for (unsigned int seed = 1; seed <= 200; ++seed) {
        LayoutRegion r = OneRoom({{0, 0, R | LB}, {1, 0, L | LB}, {0, 1, R | LT}, {1, 1, L | LT}});
        NMersenne g(seed);
        int calls = 0;
        while (BreakOneLoop(r, g, none)) ASSERT_LT(++calls, 2) << "one closed opening ends the only loop";
        int const sideOpenings = __builtin_popcount(r.StoredFlags(0, 0) & R) + __builtin_popcount(r.StoredFlags(0, 1) & R);
        EXPECT_EQ(sideOpenings, 2 - calls) << seed;
        // The pair closes together: what one side loses the other loses too.
        EXPECT_EQ((r.StoredFlags(0, 0) & R) != 0, (r.StoredFlags(1, 0) & L) != 0);
        EXPECT_EQ((r.StoredFlags(0, 1) & R) != 0, (r.StoredFlags(1, 1) & L) != 0);
        for (int x = 0; x < 2; ++x) {
            EXPECT_TRUE(r.StoredFlags(x, 0) & LB);
            EXPECT_TRUE(r.StoredFlags(x, 1) & LT);
        }
        (calls == 1 ? closed : kept) += 1;
    }
    // Two candidate pairs: a loop is broken three times in four.
    EXPECT_GT(closed, 120);
    EXPECT_GT(kept, 20);
}

TEST(LoopBreaking, WithoutALoopOnWalkableCellsItDeclinesWithoutADraw) {
    NUtilVector<LayoutRegion> none;
    struct Case {
        char const* what;
        LayoutRegion region;
    } const cases[] = {
        {"a corridor", OneRoom({{0, 0, R}, {1, 0, L}})},
        {"a ring through a cell without a floor", OneRoom({{0, 0, R | B}, {1, 0, L | LB}, {0, 1, R | T}, {1, 1, L | LT}})},
    };
    for (Case const& k : cases) {
        LayoutRegion r = k.region;
        NMersenne g(3), untouched(3);
        EXPECT_FALSE(BreakOneLoop(r, g, none)) << k.what;
        EXPECT_EQ(g.GetUInt32(), untouched.GetUInt32()) << k.what;
    }
}

// A single dead-end chain: the dead end (0, 0) and the cell it hangs from (1, 0). k = RandomInt(2, 0)
// decides whether the dead end is filled; the way back is then closed on the kept cell.
TEST(DeadEndTrimming, ADeadEndBesideADoorOrAWayOutIsFilledWhenItsRowAndColumnKeepAnOpenCell) {
    NUtilVector<LayoutRegion> none;
    struct Case {
        char const* what;
        LayoutRegion region;
        bool canFill;
        int keptAfterFill;
    } const cases[] = {
        {"beside a door", OneRoom({{0, 0, R}, {1, 0, L | D}, {0, 1, R}, {1, 1, L}}), true, D},
        {"beside a way out", OneRoom({{0, 0, R}, {1, 0, L | R}, {0, 1, R}, {1, 1, L}}), true, R},
        {"its column would be left solid", OneRoom({{0, 0, R}, {1, 0, L | R}}), false, 0},
    };
    int filled = 0;
    for (Case const& k : cases) {
        for (unsigned int seed = 1; seed <= 40; ++seed) {
            LayoutRegion r = k.region;
            NMersenne g(seed), replay(seed);
            TrimDeadEnds(r, g, none);
            bool const drawnK1 = replay.RandomInt(2, 0) == 1;
            bool const fill = k.canFill && drawnK1;
            EXPECT_EQ(r.StoredFlags(0, 0), fill ? 0 : R) << k.what << " seed " << seed;
            EXPECT_EQ(r.StoredFlags(1, 0), fill ? k.keptAfterFill : k.region.StoredFlags(1, 0)) << k.what << " seed " << seed;
            EXPECT_EQ(r.StoredFlags(0, 1), k.region.StoredFlags(0, 1)) << "a corridor between two dead ends stays";
            EXPECT_EQ(g.GetUInt32(), replay.GetUInt32()) << "one draw per chain";
            filled += fill ? 1 : 0;
        }
    }
    EXPECT_GT(filled, 0);
}

TEST(DeadEndTrimming, ACorridorBetweenTwoDeadEndsIsNeverTrimmed) {
    NUtilVector<LayoutRegion> none;
    LayoutRegion r = TwoRooms();  // a U-shaped corridor
    r.CellAt(0, 0) = LB;
    r.CellAt(0, 1) = LT | R;
    r.CellAt(1, 1) = L | R;
    r.CellAt(2, 1) = L | R;
    r.CellAt(3, 1) = L | LT;
    r.CellAt(3, 0) = LB;
    LayoutRegion const before = r;
    NMersenne g(1), untouched(1);
    TrimDeadEnds(r, g, none);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(r.StoredFlags(x, y), before.StoredFlags(x, y)) << x << "," << y;
    EXPECT_EQ(g.GetUInt32(), untouched.GetUInt32());
}

TEST(DeadEndTrimming, TrimmingStopsAtTheFirstCellThatWouldEmptyItsRowOrColumn) {
    NUtilVector<LayoutRegion> none;
    // A winding corridor from the dead end (0, 0) down to the bottom row, along it and up to (2, 0), then
    // out to the right through (3, 0). (0, 0) may go (row 0 keeps
    // (2, 0)); (0, 1) may go (column 0 keeps nothing once (0, 0) is gone): trimming stops there.
    LayoutRegion r = TwoRooms();
    r.CellAt(0, 0) = LB;
    r.CellAt(0, 1) = LT | R;
    r.CellAt(1, 1) = L | R;
    r.CellAt(2, 1) = L | LT;
    r.CellAt(2, 0) = LB | R;
    r.CellAt(3, 0) = L | R;  // leads out to the right
    r.CellAt(3, 1) = 0;
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        LayoutRegion t = r;
        NMersenne g(seed);
        TrimDeadEnds(t, g, none);
        // Whatever the draw, (0, 1) stays open: with (0, 0) gone its column has no other open cell.
        EXPECT_NE(t.StoredFlags(0, 1), 0) << seed;
        if (t.StoredFlags(0, 0) == 0) EXPECT_EQ(t.StoredFlags(0, 1), R) << "the kept cell loses its ledge up";
        EXPECT_EQ(t.StoredFlags(3, 0), L | R);
    }
}

}  // namespace
