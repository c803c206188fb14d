/*
 * Checks the layout region helpers on small hand-built regions: the arithmetic between rooms and
 * their two-by-two cells, the half of a room edge that opens, the flags a cell reads as, lookups
 * over a world's file regions, and random picks. Regions and worlds are built in memory, with no
 * game data loaded. Generators get fixed seeds, so a failure repeats. Where a test must show that
 * nothing was drawn, or how much, it compares a generator with a twin of the same seed.
 */
#include "LayoutRegion.h"

#include <gtest/gtest.h>

#include "World.h"

namespace {

RoomCell Cell(int x, int y) {
    RoomCell c;
    c.x = x;
    c.y = y;
    return c;
}

// A generator whose seed has the given lowest bit; the edge rule reads nothing else of it.
NMersenne SeedWithLowBit(unsigned int bit) { return NMersenne(0x1234u * 2u + bit); }

TEST(LayoutRegionCells, SplitAndJoinAgreeForNegativeCells) {
    // Each row is a cell, the room it lies in and its offset there. Rooms round down, not toward
    // zero as C++ division does: cell y -3 is 2 * -2 + 1, so room -2, offset 1, where -3 / 2 would
    // give -1.
    struct Case {
        int cx, cy, rx, ry, ox, oy;
    } const cases[] = {
        {-1, -3, -1, -2, 1, 1}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}, {-2, -2, -1, -1, 0, 0}, {9, 5, 4, 2, 1, 1}, {-4, 7, -2, 3, 0, 1},
    };
    for (Case const& k : cases) {
        RoomAndOffset const r = SplitRoomCell(Cell(k.cx, k.cy));
        EXPECT_EQ(r.roomX, k.rx) << k.cx << "," << k.cy;
        EXPECT_EQ(r.roomY, k.ry) << k.cx << "," << k.cy;
        EXPECT_EQ(r.offsetX, k.ox) << k.cx << "," << k.cy;
        EXPECT_EQ(r.offsetY, k.oy) << k.cx << "," << k.cy;
        RoomCell const back = ToRoomCell(r.roomX, r.roomY, r.offsetX, r.offsetY);
        EXPECT_EQ(back.x, k.cx);
        EXPECT_EQ(back.y, k.cy);
    }
}

TEST(LayoutRegionCells, SignedExtentsGrowLeftAndUp) {
    // The start room counts in a negative extent. From y 3 with height -3 the rooms are 1, 2 and
    // 3, so the bounds run from 1 to the exclusive 4; an extent of -1 covers the same single room
    // as 1.
    struct Case {
        int x, y, w, h, x0, y0, x1, y1;
    } const cases[] = {
        {5, 3, 1, -3, 5, 1, 6, 4}, {5, 3, -2, 1, 4, 3, 6, 4}, {0, 0, 3, 1, 0, 0, 3, 1}, {2, 2, -1, -1, 2, 2, 3, 3},
    };
    for (Case const& k : cases) {
        LayoutRegion const r(k.x, k.y, k.w, k.h);
        EXPECT_EQ(r.bounds.minX, k.x0);
        EXPECT_EQ(r.bounds.minY, k.y0);
        EXPECT_EQ(r.bounds.maxX, k.x1);
        EXPECT_EQ(r.bounds.maxY, k.y1);
        EXPECT_EQ(r.kind, RegionKind::Path);
        EXPECT_EQ(r.stage, 0);
        EXPECT_EQ(r.flags, 0);
    }
}

TEST(LayoutRegionCells, CopiesAreDeepAndReadingAddsNoCell) {
    LayoutRegion a(0, 0, 1, 1);
    a.AddExit(0, 0, Direction::Right);
    // The one cell stored by hand; (0, 0) stays absent for the reading check below.
    a.CellAt(1, 1) = CellFlags::OpenLeft;
    LayoutRegion b = a;
    b.CellAt(1, 1) = CellFlags::Door;
    b.exits[0].dir = Direction::Up;
    EXPECT_EQ(a.StoredFlags(1, 1), CellFlags::OpenLeft);
    EXPECT_EQ(a.exits[0].dir, Direction::Right);

    NMersenne g(7);
    // Left empty, so no neighbouring region can influence the flags read.
    NUtilVector<LayoutRegion> regions;
    EXPECT_EQ(GetCellFlags(Cell(0, 0), a, g, regions), 0) << "an absent cell reads as solid";
    EXPECT_FALSE(a.HasCell(0, 0)) << "reading does not add it";
}

TEST(LayoutRegionEdges, ExactlyOneHalfOfAnEdgeOpensAndBothSidesAgree) {
    for (unsigned int bit = 0; bit < 2; ++bit) {
        NMersenne const g = SeedWithLowBit(bit);
        // The edge between rooms (4, 2) and (5, 2): cells (9, 4) / (9, 5) on the left, (10, 4) / (10, 5) on the right.
        bool const upperLeft = IsEdgeOpening(Cell(9, 4), Direction::Right, g);
        bool const lowerLeft = IsEdgeOpening(Cell(9, 5), Direction::Right, g);
        bool const upperRight = IsEdgeOpening(Cell(10, 4), Direction::Left, g);
        bool const lowerRight = IsEdgeOpening(Cell(10, 5), Direction::Left, g);
        // The halves must differ, because two closed halves would also pass the agreement checks
        // that follow.
        EXPECT_NE(upperLeft, lowerLeft) << bit;
        EXPECT_EQ(upperLeft, upperRight) << bit;
        EXPECT_EQ(lowerLeft, lowerRight) << bit;
        EXPECT_EQ(lowerLeft, bit == 0) << "seed bit 0 opens the lower half here";
        // A vertical edge: rooms (3, -1) above (3, 0); cells (6, -1) / (7, -1) above, (6, 0) / (7, 0) below.
        bool const aboveLeft = IsEdgeOpening(Cell(6, -1), Direction::Down, g);
        // Cell row -1 is the lower row of room -1 (2 * -1 + 1), so this also covers the edge rule
        // across zero.
        bool const aboveRight = IsEdgeOpening(Cell(7, -1), Direction::Down, g);
        EXPECT_NE(aboveLeft, aboveRight);
        EXPECT_EQ(aboveLeft, IsEdgeOpening(Cell(6, 0), Direction::Up, g));
        EXPECT_EQ(aboveRight, IsEdgeOpening(Cell(7, 0), Direction::Up, g));
    }
}

TEST(LayoutRegionEdges, ExitsAddOpeningsSideExitsBesideAuthoredAreasUseTheLowerHalf) {
    NUtilVector<LayoutRegion> regions;
    LayoutRegion path(0, 0, 2, 1);
    path.AddExit(1, 0, Direction::Right);
    path.AddExit(0, 0, Direction::Up);
    // Covers rooms 2 and 3 across, so it touches the right edge of the path's room 1, where the
    // side exit is.
    LayoutRegion boss(2, 0, 2, 2);
    boss.kind = RegionKind::Boss;
    for (unsigned int bit = 0; bit < 2; ++bit) {
        NMersenne const g = SeedWithLowBit(bit);
        // Drops the arena pushed in the pass before; the first two reads need the path alone.
        regions.setSize(0);
        regions.push(path);
        // Without the arena the seed decides which half of room 1's right edge opens.
        int const upper = GetCellFlags(Cell(3, 0), path, g, regions);
        int const lower = GetCellFlags(Cell(3, 1), path, g, regions);
        EXPECT_NE(upper & CellFlags::OpenRight, lower & CellFlags::OpenRight) << bit;
        regions.push(boss);
        // Same cell, path and generator as above; the arena is all that has changed.
        EXPECT_EQ(GetCellFlags(Cell(3, 0), path, g, regions), 0) << "beside the boss arena: never the upper half";
        EXPECT_EQ(GetCellFlags(Cell(3, 1), path, g, regions), CellFlags::OpenRight);
        // The up exit becomes a ledge in the top row, never in the bottom row or the far column.
        int const topLeft = GetCellFlags(Cell(0, 0), path, g, regions);
        int const topRight = GetCellFlags(Cell(1, 0), path, g, regions);
        EXPECT_EQ((topLeft | topRight) & CellFlags::LedgeTop, CellFlags::LedgeTop);
        // Together with the check above, this means exactly one of the two top cells carries the
        // ledge.
        EXPECT_NE(topLeft, topRight);
        EXPECT_EQ(GetCellFlags(Cell(0, 1), path, g, regions), 0);
        EXPECT_EQ(GetCellFlags(Cell(2, 0), path, g, regions), 0) << "room 1's left half has no exit";
    }
}

TEST(LayoutRegionQueries, MapFileRegionsAnswerByFirstHolder) {
    World world;
    MapRegion first;
    first.bounds = RoomRect(0, 0, 2, 1);
    // Leaves a child node under this name in the first region, by which the property lookup below
    // can be recognised.
    first.properties.GetChildForOutput(NHashedString("BossRoom"));
    MapRegion second;
    second.bounds = RoomRect(1, 0, 3, 2);
    MapRegion empty;
    empty.bounds = RoomRect(1, 1, 3, 1);  // no rows: holds nothing
    world.fileRegions.push(first);
    world.fileRegions.push(second);
    world.fileRegions.push(empty);

    // 77 is no index of the three regions, so a write on a failed lookup would show.
    int32_t index = 77;
    EXPECT_TRUE(FindRegionIndexAt(world, 1, 0, index));
    EXPECT_EQ(index, 0) << "the earlier of two holders";
    EXPECT_TRUE(FindRegionIndexAt(world, 2, 1, index));
    EXPECT_EQ(index, 1);
    index = 77;
    EXPECT_FALSE(FindRegionIndexAt(world, 5, 5, index));
    EXPECT_EQ(index, 77) << "left untouched";
    EXPECT_FALSE(FindRegionIndexAt(world, 3, 0, index)) << "the far bound is outside";

    // A dummy node stands for "not found": the marker here is real, while a room outside the
    // regions yields a dummy.
    EXPECT_FALSE(GetRegionPropertiesAt(world, 0, 0).GetChildByName(NHashedString("BossRoom"))->dummy);
    EXPECT_TRUE(GetRegionPropertiesAt(world, 9, 9).dummy);

    // (1, 0) lies in both: the first's other room, then the second's others row by row.
    NUtilVector<RoomCell> rooms;
    CollectRegionRooms(world, 1, 0, rooms);
    int const expected[][2] = {{0, 0}, {2, 0}, {1, 1}, {2, 1}};
    // Stops the test on a wrong count, since the loop would otherwise read past the four expected
    // rows.
    ASSERT_EQ(rooms.count, 4u);
    for (uint32_t i = 0; i < rooms.count; ++i) {
        EXPECT_EQ(rooms[i].x, expected[i][0]) << i;
        EXPECT_EQ(rooms[i].y, expected[i][1]) << i;
    }
}

TEST(LayoutRegionPicks, UniformPicksStayInTheListAndAnEmptyListDrawsNothing) {
    NMersenne g(99);
    // Same seed as g, and not drawn from until the end; equal next numbers then prove that the
    // empty picks consumed nothing.
    NMersenne untouched(99);
    NUtilVector<int> none;
    EXPECT_EQ(PickRandomElement(none, &g), nullptr);
    EXPECT_EQ(PickRandomChild(NDefFileNode(), &g), nullptr);
    NUtilMap<NUtilVector<int>, int> weights;
    EXPECT_EQ(PickRandomElement(weights, 4, &g), nullptr);
    EXPECT_EQ(g.GetUInt32(), untouched.GetUInt32()) << "no draw for an empty choice";

    NUtilVector<int> three;
    three.push(10);
    three.push(20);
    three.push(30);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        int const* a = PickRandomElement(three, &g);
        // Without a generator the result can't be predicted from a seed, so only membership in the
        // list is checked.
        int const* b = PickRandomElement(three, nullptr);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Maps the values 10, 20 and 30 to the counters 0, 1 and 2.
        ++seen[(*a / 10) - 1];
        EXPECT_TRUE(*b == 10 || *b == 20 || *b == 30);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    // With a generator the index is the generator's own RandomInt, so picks follow the seed.
    NMersenne x(5), y(5);
    // x and y start alike and must stay in step: one extra draw inside a pick would shift the
    // later rounds.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*PickRandomElement(three, &x), three[static_cast<uint32_t>(y.RandomInt(3, 0))]);
}

}  // namespace
