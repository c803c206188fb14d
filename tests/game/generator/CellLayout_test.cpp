/*
 * Lays out single regions with LayOutRegionCells over ranges of fixed seeds and checks the cell
 * flags left behind. Each test sets the region's kind, flags and exits first, because the layout
 * call takes them as input, then reads the result through StoredFlags. ExpectSoundLayout holds the
 * checks shared by the shape and door tests: one connected set of open cells, closed at the
 * region's bounds. The remaining tests cover the inner floor of a single room, the placing of door
 * cells and repeatability for a seed.
 */
#include "CellLayout.h"

#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

namespace {

// Position and size are in rooms, with y growing downwards, so the shaft up starts at y -3 and its
// Up exit is in that top room.
struct Shape {
    char const* what;
    int x, y, w, h, kind;
    std::vector<RegionExit> exits;
};

// Every non-solid cell of the region is reached from every exit cell and from every other, and no stored
// flag of a boundary cell points outside the region.
void ExpectSoundLayout(LayoutRegion const& r, NMersenne const& g, char const* what, unsigned seed) {
    NUtilVector<LayoutRegion> alone;
    alone.push(r);
    std::map<GenTest::CellKey, int> const cells = GenTest::EffectiveCells(alone, g);
    std::set<GenTest::CellKey> open;
    // A cell whose flags are 0 is solid and is not expected to be reachable.
    for (auto const& c : cells)
        if (c.second != 0) open.insert(c.first);
    // Must be fatal, since the next check dereferences the first open cell. It leaves only this
    // helper, so the caller carries on with its next seed.
    ASSERT_FALSE(open.empty()) << what << " seed " << seed;
    EXPECT_EQ(GenTest::Reach(cells, *open.begin()), open) << what << " seed " << seed << ": a cell is cut off";
    // A room is two cells wide and high, and the maximum bounds are exclusive: x 3 with width 3
    // gives cell columns 6 to 11.
    int32_t const cx0 = 2 * r.bounds.minX, cx1 = 2 * r.bounds.maxX - 1, cy0 = 2 * r.bounds.minY, cyL = 2 * r.bounds.maxY - 1;
    for (int cx = cx0; cx <= cx1; ++cx) {
        for (int cy = cy0; cy <= cyL; ++cy) {
            ASSERT_TRUE(r.HasCell(cx, cy));
            int const f = r.StoredFlags(cx, cy);
            // This holds at exit cells too: a Left exit in the first column must not appear as
            // OpenLeft in the stored flags.
            if (cx == cx0) EXPECT_FALSE(f & CellFlags::OpenLeft) << what;
            if (cx == cx1) EXPECT_FALSE(f & CellFlags::OpenRight) << what;
            if (cy == cy0) EXPECT_FALSE(f & (CellFlags::OpenTop | CellFlags::LedgeTop)) << what;
            if (cy == cyL) EXPECT_FALSE(f & (CellFlags::OpenBottom | CellFlags::LedgeBottom)) << what;
        }
    }
}

TEST(CellLayout, RegionsOfEveryShapeStayConnectedAndClosedAtTheirBounds) {
    std::vector<Shape> const shapes = {
        {"one room", 0, 0, 1, 1, RegionKind::Path, {{0, 0, Direction::Left}, {0, 0, Direction::Right}}},
        {"a stretch of two", 0, 0, 2, 1, RegionKind::Path, {{0, 0, Direction::Left}, {1, 0, Direction::Up}}},
        {"a stretch of three", 3, 1, 3, 1, RegionKind::Path, {{3, 1, Direction::Down}, {5, 1, Direction::Right}}},
        {"a stretch of four", -2, 0, 4, 1, RegionKind::Path, {{-2, 0, Direction::Left}, {1, 0, Direction::Right}}},
        {"a shaft up", 4, -3, 1, 4, RegionKind::Path, {{4, 0, Direction::Left}, {4, -3, Direction::Up}}},
        {"a shaft down", 4, 0, 1, 3, RegionKind::Path, {{4, 0, Direction::Up}, {4, 2, Direction::Right}}},
        {"a boss arena", 0, 0, 3, 2, RegionKind::Boss, {{0, 0, Direction::Left}, {2, 0, Direction::Right}}},
        {"a side room", 0, 0, 1, 1, RegionKind::Side, {{0, 0, Direction::Left}}},
    };
    NUtilVector<DoorPair> doors;
    for (Shape const& s : shapes) {
        for (unsigned int seed = 1; seed <= 150; ++seed) {
            LayoutRegion r(s.x, s.y, s.w, s.h);
            r.kind = s.kind;
            for (RegionExit const& e : s.exits) r.AddExit(e.x, e.y, e.dir);
            NUtilVector<LayoutRegion> all;
            all.push(r);
            NMersenne g(seed);
            LayOutRegionCells(r, doors, g, all);
            ExpectSoundLayout(r, g, s.what, seed);
            if (r.IsAuthored()) {
                // No floor is carved inside an authored area: only the ladders under its up exits could add one.
                for (int cx = 2 * s.x; cx < 2 * (s.x + s.w); ++cx)
                    for (int cy = 2 * s.y; cy < 2 * (s.y + s.h) - 1; ++cy) {
                        // The row loop stops one short because the region's bottom row has to be
                        // closed below: two rooms high means rows 0 to 2 are checked and row 3 is
                        // not.
                        int const f = r.StoredFlags(cx, cy);
                        EXPECT_TRUE(f == 0 || (f & CellFlags::OpenBottom)) << s.what << " " << cx << "," << cy;
                    }
            }
        }
    }
}

TEST(CellLayout, AOneRoomWideRowWithoutEdgeExitsIsAllFloorWithOneLedgeOrAllOpen) {
    int solid = 0, open = 0;
    NUtilVector<DoorPair> doors;
    for (unsigned int seed = 1; seed <= 100; ++seed) {
        LayoutRegion r(0, 0, 1, 1);
        NUtilVector<LayoutRegion> all;
        NMersenne g(seed);
        LayOutRegionCells(r, doors, g, all);
        // The room's two upper cells, whose bottoms form its only inner floor.
        int const a = r.StoredFlags(0, 0), b = r.StoredFlags(1, 0);
        if ((a & CellFlags::OpenBottom) && (b & CellFlags::OpenBottom)) {
            ++open;
            EXPECT_FALSE((a | b) & CellFlags::LedgeBottom);
        } else {
            ++solid;
            // A row with just one cell open also lands in this branch and fails here.
            EXPECT_FALSE((a | b) & CellFlags::OpenBottom) << seed;
            EXPECT_EQ(((a & CellFlags::LedgeBottom) ? 1 : 0) + ((b & CellFlags::LedgeBottom) ? 1 : 0), 1) << seed;
        }
    }
    // Both outcomes have to turn up often in the 100 seeds, otherwise one branch above could go
    // unchecked.
    EXPECT_GT(solid, 20);
    EXPECT_GT(open, 20);
}

TEST(CellLayout, EachDoorRoomGetsOneDoorCellStandingOnAFloor) {
    // The boss arena keeps every inner floor open, so the upper room's four cells have none: the door still
    // gets ground, and the cell under it stays reachable.
    struct Case {
        char const* what;
        int x, y, w, h, kind;
        RoomCell doorRoom, otherRoom;
    } const cases[] = {
        {"a door room two rooms wide", -121, 30, 2, 1, RegionKind::Path, {-120, 30}, {-121, 30}},
        {"a room without any floor", 0, 0, 1, 2, RegionKind::Boss, {0, 0}, {0, 1}},
        {"a shaft", 0, 0, 1, 4, RegionKind::Path, {0, 1}, {0, 2}},
    };
    for (Case const& k : cases) {
        for (unsigned int seed = 1; seed <= 60; ++seed) {
            LayoutRegion r(k.x, k.y, k.w, k.h);
            r.kind = k.kind;
            r.flags = LayoutRegion::DoorRoom;
            NUtilVector<DoorPair> doors;
            DoorPair pair;
            // This end of the pair lies outside the region under test, so only roomB can call for
            // a door.
            pair.roomA = RoomCell{500, 500};
            pair.roomB = k.doorRoom;
            doors.push(pair);
            NUtilVector<LayoutRegion> all;
            all.push(r);
            NMersenne g(seed);
            LayOutRegionCells(r, doors, g, all);
            int doorCells = 0;
            for (int ox = 0; ox < 2; ++ox)
                for (int oy = 0; oy < 2; ++oy) {
                    RoomCell const c = ToRoomCell(k.doorRoom.x, k.doorRoom.y, ox, oy);
                    int const f = r.StoredFlags(c.x, c.y);
                    if (f & CellFlags::Door) {
                        ++doorCells;
                        EXPECT_FALSE(f & CellFlags::OpenBottom) << k.what << " seed " << seed << ": the door has no ground";
                    }
                    RoomCell const o = ToRoomCell(k.otherRoom.x, k.otherRoom.y, ox, oy);
                    // The DoorRoom flag is on the whole region, yet the neighbouring room must
                    // stay without a door cell.
                    EXPECT_FALSE(r.StoredFlags(o.x, o.y) & CellFlags::Door) << k.what;
                }
            EXPECT_EQ(doorCells, 1) << k.what << " seed " << seed;
            // Giving the door ground closes a floor, which must not cut off the cells below.
            ExpectSoundLayout(r, g, k.what, seed);
        }
    }
}

TEST(CellLayout, TheSameSeedGivesTheSameCells) {
    NUtilVector<DoorPair> doors;
    LayoutRegion a(0, 0, 4, 1), b(0, 0, 4, 1);
    a.AddExit(0, 0, Direction::Left);
    b.AddExit(0, 0, Direction::Left);
    NUtilVector<LayoutRegion> all;
    all.push(a);
    NMersenne ga(77), gb(77);
    LayOutRegionCells(a, doors, ga, all);
    LayOutRegionCells(b, doors, gb, all);
    for (int cx = 0; cx < 8; ++cx)
        for (int cy = 0; cy < 2; ++cy) EXPECT_EQ(a.StoredFlags(cx, cy), b.StoredFlags(cx, cy));
    // Equal next numbers show that both layouts drew equally often from their generators, which
    // matching cells alone would not prove.
    EXPECT_EQ(ga.GetUInt32(), gb.GetUInt32());
}

}  // namespace
