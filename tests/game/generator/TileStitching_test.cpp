// The stitching passes over stamped rooms: placeholder blocks resolved from their neighbours by theme,
// with a bound when none can resolve; region seams repaired by door height; side openings carved inward.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratorTestSupport.h"
#include "TileStitching.h"
#include "TileTypes.h"
#include "World.h"

namespace {

// The themed world with the Catacombs current.
class StitchTest : public GenTest::ThemedWorldTest {
protected:
    void SetUp() override {
        ThemedWorldTest::SetUp();
        Theme("Catacombs");
    }

    static WorldTile Typed(int type) { return WorldTile(type, 0, WorldTile::kPlain, 0, 0); }

    // Every tile of the room's collision layer of that type.
    void Fill(int rx, int ry, int type) {
        WorldRoom& room = world.GetRoom(rx, ry);
        for (int x = 0; x < WorldRoom::kWidth; ++x) {
            for (int y = 0; y < WorldRoom::kHeight; ++y) room.Tile(1, x, y) = Typed(type);
        }
    }

    void Block(int rx, int ry, int tx, int ty, int type) {
        WorldRoom& room = world.GetRoom(rx, ry);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) room.Tile(1, tx + i, ty + j) = Typed(type);
        }
    }

    WorldTile const& At(int rx, int ry, int tx, int ty, int layer = 1) { return world.GetRoom(rx, ry).Tile(layer, tx, ty); }

    static NUtilVector<LayoutRegion> One(LayoutRegion const& region) {
        NUtilVector<LayoutRegion> list;
        list.push(region);
        return list;
    }
};

TEST_F(StitchTest, APlaceholderBlockTakesTheThemesSolidOrOpenTile) {
    struct Case {
        char const* theme;
        int ground;  // the type around the block
        WorldTile expected;
    };
    std::vector<Case> const cases = {
        {"Catacombs", PM_XTT_Solid, WorldTile(3, 0, 2, 7, 59)},  {"Catacombs", PM_XTT_None, WorldTile(2, 0, 2, 7, 61)},
        {"catacombs", PM_XTT_Solid, WorldTile(3, 0, 2, 7, 59)},  {"Wilderness", PM_XTT_Solid, WorldTile(0, 0, 2, 6, 46)},
        {"Wilderness", PM_XTT_None, WorldTile(0, 0, 2, 1, 51)},  {"Hive", PM_XTT_Solid, WorldTile(1, 0, 2, 2, 107)},
        {"Hive", PM_XTT_None, WorldTile(2, 0, 2, 2, 103)},       {"City", PM_XTT_Solid, WorldTile(-1, -1, 3, 0, 0)},
        {"City", PM_XTT_None, WorldTile(-1, -1, 3, 0, 0)},       {"Elsewhere", PM_XTT_Solid, WorldTile(-1, -1, 3, 0, 0)},
        {"Catacombs", PM_XTT_Ledge, WorldTile(2, 0, 2, 7, 61)},  // only solid ground makes it solid
    };
    for (Case const& c : cases) {
        Theme(c.theme);
        Fill(0, 0, c.ground);
        Block(0, 0, 10, 12, PM_XTT_Quantum);
        NMersenne generator(3u);
        EXPECT_TRUE(ResolvePlaceholderTiles(world, One(LayoutRegion(0, 0, 1, 1)), generator));
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) EXPECT_EQ(At(0, 0, 10 + i, 12 + j), c.expected) << c.theme << " " << c.ground;
        }
        EXPECT_EQ(At(0, 0, 12, 12), Typed(c.ground)) << "the neighbours stay";
    }
}

TEST_F(StitchTest, PlaceholdersResolveFromTheOutsideInAndANeighbourBeyondTheRoomsIsSolid) {
    Theme("Catacombs");
    // A 3 by 3 patch of placeholder blocks in open ground: the middle one waits for the others.
    Fill(0, 0, PM_XTT_None);
    for (int bx = 0; bx < 3; ++bx) {
        for (int by = 0; by < 3; ++by) Block(0, 0, 8 + 2 * bx, 8 + 2 * by, PM_XTT_Quantum);
    }
    // A placeholder in the top-left corner: its only resolved neighbours besides open ground lie beyond
    // every room; with the ground around it also placeholders, it must take the outside (solid).
    Block(0, 0, 0, 0, PM_XTT_Quantum);
    Block(0, 0, 2, 0, PM_XTT_Quantum);
    Block(0, 0, 0, 2, PM_XTT_Quantum);
    Block(0, 0, 2, 2, PM_XTT_Quantum);
    Block(0, 0, 4, 0, PM_XTT_Quantum);
    Block(0, 0, 4, 2, PM_XTT_Quantum);
    Block(0, 0, 0, 4, PM_XTT_Quantum);
    Block(0, 0, 2, 4, PM_XTT_Quantum);
    Block(0, 0, 4, 4, PM_XTT_Quantum);
    NMersenne generator(8u);
    EXPECT_TRUE(ResolvePlaceholderTiles(world, One(LayoutRegion(0, 0, 1, 1)), generator));
    for (int x = 0; x < WorldRoom::kWidth; ++x) {
        for (int y = 0; y < WorldRoom::kHeight; ++y) EXPECT_NE(At(0, 0, x, y), Typed(PM_XTT_Quantum)) << x << "," << y;
    }
    EXPECT_EQ(At(0, 0, 12, 12), WorldTile(2, 0, 2, 7, 61)) << "the patch in open ground opens";
    EXPECT_EQ(At(0, 0, 0, 0), WorldTile(3, 0, 2, 7, 59)) << "the corner resolved from beyond the map";
}

TEST_F(StitchTest, PlaceholdersThatNoResolvedBlockEverReachesStopAfterOneRoundWithoutProgress) {
    // The region's room and the eight rooms around it are placeholders through and through.
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) Fill(x, y, PM_XTT_Quantum);
    }
    NMersenne generator(1u);
    EXPECT_FALSE(ResolvePlaceholderTiles(world, One(LayoutRegion(0, 0, 1, 1)), generator));
    EXPECT_EQ(At(0, 0, 16, 12), Typed(PM_XTT_Quantum));
}

TEST_F(StitchTest, SeamsCloseBorderBlocksAwayFromDoorHeightsAndOpenThemAtDoorHeights) {
    struct Case {
        char const* what;
        int tx, ty;       // the block in room (1, 1), region rooms (1, 1) .. (2, 2)
        int own, across;  // its type and the type across the seam
        int nrx, nry, ntx, nty;  // the block across
        bool copied;
    };
    std::vector<Case> const cases = {
        {"left, open against solid, low", 0, 12, PM_XTT_None, PM_XTT_Solid, 0, 1, 30, 12, true},
        {"left, open against solid, door height", 0, 4, PM_XTT_None, PM_XTT_Solid, 0, 1, 30, 4, false},
        {"left, solid against open, door height", 0, 16, PM_XTT_Solid, PM_XTT_None, 0, 1, 30, 16, true},
        {"left, solid against a ledge, door height", 0, 20, PM_XTT_Solid, PM_XTT_Ledge, 0, 1, 30, 20, true},
        {"left, ice against open, low", 0, 0, PM_XTT_Ice, PM_XTT_None, 0, 1, 30, 0, false},
        {"top corner", 0, 0, PM_XTT_None, PM_XTT_Solid, 0, 1, 30, 0, true},  // the left test comes first
        {"top, inner block", 10, 0, PM_XTT_None, PM_XTT_Solid, 1, 0, 10, 24, false},
        {"bottom row of the region", 10, 24, PM_XTT_None, PM_XTT_Solid, 1, 2, 10, 0, false},  // room (1, 2) is inside
    };
    for (Case const& c : cases) {
        world.rooms.clear();
        for (int x = 0; x <= 3; ++x) {
            for (int y = 0; y <= 3; ++y) Fill(x, y, PM_XTT_Ledge);  // ledges compare as open but are no plain open tile
        }
        Block(1, 1, c.tx, c.ty, c.own);
        Block(c.nrx, c.nry, c.ntx, c.nty, c.across);
        world.GetRoom(c.nrx, c.nry).Tile(0, c.ntx, c.nty) = WorldTile(5, 5, 0, 0, 9);  // a background mark
        WorldTile const before = At(1, 1, c.tx, c.ty);
        RepairRegionSeams(world, One(LayoutRegion(1, 1, 2, 2)));
        if (c.copied) {
            EXPECT_EQ(At(1, 1, c.tx, c.ty), Typed(c.across)) << c.what;
            EXPECT_EQ(At(1, 1, c.tx, c.ty, 0), WorldTile(5, 5, 0, 0, 9)) << c.what << ": all layers";
        } else {
            EXPECT_EQ(At(1, 1, c.tx, c.ty), before) << c.what;
        }
    }
    // The bottom seam repairs every block of the region's last row; the top seam only its corners.
    world.rooms.clear();
    for (int y = 0; y <= 3; ++y) Fill(1, y, PM_XTT_Solid);
    Fill(1, 1, PM_XTT_None);
    RepairRegionSeams(world, One(LayoutRegion(1, 1, 1, 1)));
    for (int tx = 0; tx <= 30; tx += 2) {
        EXPECT_EQ(At(1, 1, tx, 24), Typed(PM_XTT_Solid)) << "bottom " << tx;
        EXPECT_EQ(At(1, 1, tx, 0), Typed(tx == 0 || tx == 30 ? PM_XTT_Solid : PM_XTT_None)) << "top " << tx;
    }
    // Without a room across, the seam is left alone.
    world.rooms.clear();
    Fill(5, 5, PM_XTT_None);
    RepairRegionSeams(world, One(LayoutRegion(5, 5, 1, 1)));
    EXPECT_EQ(At(5, 5, 0, 24), Typed(PM_XTT_None));
}

TEST_F(StitchTest, AnOpenSideBorderIsCarvedOneBlockInwardOverTheEdgeColumnsLongestOpenRun) {
    struct Case {
        char const* what;
        std::vector<int> edge, inner;  // types of the five upper blocks (rows 0..8) at columns 0 and 2
        std::vector<int> after;        // the inner column afterwards
    };
    int const O = PM_XTT_None, S = PM_XTT_Solid, W = PM_XTT_Soft;
    std::vector<Case> const cases = {
        {"open edge against a wall open at the bottom", {O, O, O, O, O}, {S, S, S, S, O}, {O, O, O, O, O}},
        {"two rows open in both columns", {O, O, O, S, S}, {O, O, S, S, S}, {O, O, S, S, S}},
        {"the same in both columns", {O, S, O, S, O}, {O, S, O, S, O}, {O, S, O, S, O}},
        {"the longer run wins", {O, S, O, O, S}, {S, S, S, S, S}, {S, S, O, O, S}},
        {"equal runs: the lower one", {O, S, O, S, S}, {S, S, S, S, S}, {S, S, O, S, S}},
        {"a soft block is a wall between plain regions", {O, O, S, S, S}, {W, W, S, S, S}, {O, O, S, S, S}},
    };
    for (Case const& c : cases) {
        world.rooms.clear();
        Fill(0, 0, PM_XTT_Solid);
        for (int k = 0; k < 5; ++k) {
            Block(0, 0, 0, 2 * k, c.edge[static_cast<size_t>(k)]);
            Block(0, 0, 2, 2 * k, c.inner[static_cast<size_t>(k)]);
        }
        LayoutRegion region(0, 0, 1, 1);
        region.CellAt(0, 0) = CellFlags::OpenLeft;
        NMersenne generator(2u);
        NMersenne twin(2u);
        CarveEdgePassages(world, One(region), generator);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(At(0, 0, 2, 2 * k), Typed(c.after[static_cast<size_t>(k)])) << c.what << " row " << 2 * k;
        twin.RandomInt(1, 0);  // one draw for the one direction, even alone
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << c.what;
    }
    // Beside a side room the soft block does not count as a wall.
    world.rooms.clear();
    Fill(0, 0, PM_XTT_Solid);
    for (int k = 0; k < 5; ++k) {
        Block(0, 0, 0, 2 * k, k < 2 ? PM_XTT_None : PM_XTT_Solid);
        Block(0, 0, 2, 2 * k, k < 2 ? PM_XTT_Soft : PM_XTT_Solid);
    }
    LayoutRegion side(0, 0, 1, 1);
    side.flags = LayoutRegion::SideRoom;
    side.CellAt(0, 0) = CellFlags::OpenLeft;
    NMersenne generator(2u);
    CarveEdgePassages(world, One(side), generator);
    EXPECT_EQ(At(0, 0, 2, 0), Typed(PM_XTT_Soft));
}

TEST(FindLayoutRegionTest, TheFirstRegionHoldingTheRoomOrAnEmptyOne) {
    NUtilVector<LayoutRegion> regions;
    regions.push(LayoutRegion(0, 0, 2, 1));
    LayoutRegion second(1, 0, 2, 2);
    second.kind = RegionKind::Boss;
    regions.push(second);
    EXPECT_EQ(FindLayoutRegionAt(1, 0, regions).kind, RegionKind::Path);
    EXPECT_EQ(FindLayoutRegionAt(2, 1, regions).kind, RegionKind::Boss);
    LayoutRegion const& none = FindLayoutRegionAt(9, 9, regions);
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(none.flags, 0);
    EXPECT_EQ(none.exits.count, 0u);
    EXPECT_FALSE(none.ContainsRoom(0, 0));
}

}  // namespace
