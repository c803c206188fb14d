/*
 * Grows region chains from seeded generators and checks the layouts that come out. A door-option
 * tree and a campaign map go into BuildRegionChain with a generator, and it fills the region list,
 * the door list and the end cell that the checks then read. The side-room test skips the chain and
 * calls AddSideRoom on two regions placed by hand. The generator, the map and the lists are made
 * anew for each build, so no result depends on an earlier one.
 */
#include "RegionChain.h"

#include <gtest/gtest.h>


namespace {

// Builds the option tree in memory: a Doors node with one Door child per room type. The first
// option's SideA is DoorOut and later ones get DoorOut2, so a test passing a single type knows
// exactly which names its doors must carry.
NDefFileNode DoorOptions(std::initializer_list<char const*> roomTypes) {
    NDefFileNode root;
    NDefFileNode& doors = root.GetChildForOutput(NHashedString("Doors"));
    int i = 0;
    for (char const* type : roomTypes) {
        NDefFileNode option;
        option.name = NHashedString("Door");
        option.SetKeyValueText(NHashedString("SideA"), i == 0 ? "DoorOut" : "DoorOut2");
        option.SetKeyValueText(NHashedString("SideB"), "DoorIn");
        option.SetKeyValueText(NHashedString("RoomType"), type);
        doors.children.push(option);
        ++i;
    }
    return root;
}

// The flag switches the intro, middle and outro areas together. Their sizes are filled in either
// way, and the two arenas have a size in both variants, so only the has-flags tell a narrative map
// from a plain one.
CampaignMap ThemeMap(bool narrativeAreas) {
    CampaignMap map;
    map.hasIntroArea = map.hasMiddleArea = map.hasOutroArea = narrativeAreas;
    map.introAreaSize = {3, 1};
    map.middleAreaSize = {2, 1};
    map.outroAreaSize = {2, 1};
    map.minibossAreaSize = {2, 2};
    map.bossAreaSize = {3, 2};
    return map;
}

// Looks at the kind alone. A door room can itself be of kind Path or Side, so a caller counting
// regions along the path must rule out the DoorRoom flag as well.
bool TakesDoor(int kind) { return kind == RegionKind::Path || kind == RegionKind::Connector || kind == RegionKind::Side; }

TEST(RegionChain, ChainsOfManySeedsKeepTheirShape) {
    NDefFileNode const options = DoorOptions({"Challenge", "Shop", "Plain"});
    for (unsigned int seed = 1; seed <= 200; ++seed) {
        for (bool narrative : {true, false}) {
            CampaignMap map = ThemeMap(narrative);
            NUtilVector<LayoutRegion> regions;
            NUtilVector<DoorPair> doors;
            RoomCell end;
            NMersenne g(seed);
            // The assertion ends the test at the first chain that fails, because the checks below
            // index regions[0]. It prints the seed itself, as the trace that names seed and
            // variant is only set up afterwards.
            ASSERT_TRUE(BuildRegionChain(map, regions, doors, g, options, end)) << seed;
            SCOPED_TRACE(testing::Message() << "seed " << seed << (narrative ? " narrative" : " plain"));

            EXPECT_EQ(map.startRoom, MakeRoomCoord(0, 0));
            LayoutRegion const& start = regions[0];
            EXPECT_EQ(start.bounds.minX, 0);
            EXPECT_EQ(start.bounds.minY, 0);
            // Bounds are half-open, the maximum lying one past the last room, so minY 0 with maxY
            // 1 means a single row.
            EXPECT_EQ(start.bounds.maxY, 1) << "the start area is one room tall";
            EXPECT_EQ(start.kind, narrative ? RegionKind::Intro : RegionKind::Connector);

            // No room belongs to two regions; both arenas are entered from the left; the end room ends the path.
            int arenas = 0, pathRegions = 0, doorRooms = 0;
            for (uint32_t i = 0; i < regions.count; ++i) {
                LayoutRegion const& r = regions[i];
                for (uint32_t j = i + 1; j < regions.count; ++j) {
                    RoomRect const& a = r.bounds;
                    RoomRect const& b = regions[j].bounds;
                    // Two half-open rectangles overlap only if they do so on both axes. Regions
                    // that merely touch, such as x from 0 to 3 beside x from 3 to 5, pass because
                    // 3 < 3 is false.
                    EXPECT_FALSE(a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY) << i << " overlaps " << j;
                }
                // The exit count is asserted before exits[0] is read. Only the first exit is
                // pinned to the left, so the order in which an arena's exits are added matters
                // here.
                if (r.kind == RegionKind::Miniboss || r.kind == RegionKind::Boss) {
                    ++arenas;
                    ASSERT_GE(r.exits.count, 1u);
                    EXPECT_EQ(r.exits[0].dir, Direction::Left);
                }
                // A door room has no exits, being joined to the path by its door pair alone. Its
                // stage follows from its width: 1 for a room one wide, 0 for a wider one.
                if (r.flags & LayoutRegion::DoorRoom) {
                    ++doorRooms;
                    EXPECT_EQ(r.exits.count, 0u);
                    EXPECT_EQ(r.stage, r.bounds.maxX - r.bounds.minX == 1 ? 1 : 0);
                } else if (TakesDoor(r.kind)) {
                    ++pathRegions;
                }
                // Every exit names a room of its own region.
                for (uint32_t e = 0; e < r.exits.count; ++e) EXPECT_TRUE(r.ContainsRoom(r.exits[e].x, r.exits[e].y)) << i;
            }
            EXPECT_EQ(arenas, 2);
            // One door for every two path regions, rounded down: seven path regions give three
            // doors. Door rooms are not in that count, since the branch above takes them first.
            EXPECT_EQ(static_cast<int>(doors.count), pathRegions / 2);
            EXPECT_EQ(doorRooms, static_cast<int>(doors.count));
            bool endInEndArea = false;
            for (uint32_t i = 0; i < regions.count; ++i) {
                LayoutRegion const& r = regions[i];
                // In a plain map the start area is a Connector too, so a connector only counts as
                // the end area when it lies to the right of column 0.
                bool const endArea = r.kind == RegionKind::Outro || (r.kind == RegionKind::Connector && r.bounds.minX > 0);
                // The end room has to be in the area's last column. For bounds running from x 10
                // to 12 that is x 11, since maxX is exclusive.
                if (endArea && r.ContainsRoom(end.x, end.y) && r.bounds.maxX == end.x + 1) endInEndArea = true;
            }
            EXPECT_TRUE(endInEndArea);

            // Door rooms sit on their grid far below the path, and no two doors share room A.
            for (uint32_t i = 0; i < doors.count; ++i) {
                // Door rooms stand 25 to a row, ten rooms apart both ways: door 0 at (-120, 30),
                // door 24 at (120, 30), and door 25 starts the next row at (-120, 40).
                EXPECT_EQ(doors[i].roomB.x, static_cast<int>(i % 25) * 10 - 120);
                EXPECT_EQ(doors[i].roomB.y, static_cast<int>(i / 25) * 10 + 30);
                for (uint32_t j = i + 1; j < doors.count; ++j) {
                    EXPECT_FALSE(doors[i].roomA.x == doors[j].roomA.x && doors[i].roomA.y == doors[j].roomA.y);
                }
                bool inPath = false;
                for (uint32_t r = 0; r < regions.count; ++r) {
                    if (TakesDoor(regions[r].kind) && !(regions[r].flags & LayoutRegion::DoorRoom) && regions[r].ContainsRoom(doors[i].roomA.x, doors[i].roomA.y)) inPath = true;
                }
                EXPECT_TRUE(inPath) << "door " << i;
            }
        }
    }
}

TEST(RegionChain, TheSameSeedGivesTheSameChain) {
    NDefFileNode const options = DoorOptions({"Challenge", "Plain"});
    CampaignMap mapA = ThemeMap(true), mapB = ThemeMap(true);
    NUtilVector<LayoutRegion> a, b;
    NUtilVector<DoorPair> da, db;
    RoomCell ea, eb;
    NMersenne ga(4242), gb(4242);
    ASSERT_TRUE(BuildRegionChain(mapA, a, da, ga, options, ea));
    ASSERT_TRUE(BuildRegionChain(mapB, b, db, gb, options, eb));
    ASSERT_EQ(a.count, b.count);
    for (uint32_t i = 0; i < a.count; ++i) {
        EXPECT_EQ(a[i].bounds.minX, b[i].bounds.minX);
        EXPECT_EQ(a[i].bounds.minY, b[i].bounds.minY);
        EXPECT_EQ(a[i].bounds.maxX, b[i].bounds.maxX);
        EXPECT_EQ(a[i].bounds.maxY, b[i].bounds.maxY);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].exits.count, b[i].exits.count);
    }
    // Equal next numbers show that both builds left their generators at the same point. A build
    // that drew once more or less would shift everything generated after the chain.
    EXPECT_EQ(ga.GetUInt32(), gb.GetUInt32());
}

// With a single option on offer each door room must come from it, so one wrong kind among the
// flagged regions is enough to fail. Challenge and Shop have kinds of their own, and the unknown
// name falls back to Path.
TEST(RegionChain, DoorRoomKindsFollowTheirRoomType) {
    struct Case {
        char const* roomType;
        int kind;
    } const cases[] = {{"Challenge", RegionKind::Challenge}, {"Shop", RegionKind::Side}, {"Anything", RegionKind::Path}};
    for (Case const& k : cases) {
        CampaignMap map = ThemeMap(true);  // no connectors, so a challenge door may go anywhere
        NUtilVector<LayoutRegion> regions;
        NUtilVector<DoorPair> doors;
        RoomCell end;
        NMersenne g(11);
        ASSERT_TRUE(BuildRegionChain(map, regions, doors, g, DoorOptions({k.roomType}), end));
        ASSERT_GT(doors.count, 0u);
        for (uint32_t i = 0; i < regions.count; ++i) {
            if (regions[i].flags & LayoutRegion::DoorRoom) EXPECT_EQ(regions[i].kind, k.kind) << k.roomType;
        }
        EXPECT_EQ(doors[0].sideA, NHashedString("DoorOut"));
        EXPECT_EQ(doors[0].sideB, NHashedString("DoorIn"));
    }
}

// Covers two ways the options can fall short. An empty tree must fail for each seed and report it
// on stderr, while challenge doors alone fail for some seeds and must respect the connectors in
// the others.
TEST(RegionChain, DoorOptionsThatCannotFurnishTheDoorsFailTheChainAndSaySo) {
    int failedWithConnector = 0;
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        // No options at all: every map has doors, so every chain fails.
        {
            CampaignMap map = ThemeMap(true);
            NUtilVector<LayoutRegion> regions;
            NUtilVector<DoorPair> doors;
            RoomCell end;
            NMersenne g(seed);
            // Capturing starts just before the call and ends where the text is fetched below, so
            // the expected error message stays out of the test log.
            testing::internal::CaptureStderr();
            EXPECT_FALSE(BuildRegionChain(map, regions, doors, g, NDefFileNode(), end)) << seed;
            EXPECT_NE(testing::internal::GetCapturedStderr().find("Level generation failed"), std::string::npos);
        }
        // Only challenge doors while connectors may receive a door: fails exactly when one does.
        CampaignMap map = ThemeMap(false);
        NUtilVector<LayoutRegion> regions;
        NUtilVector<DoorPair> doors;
        RoomCell end;
        NMersenne g(seed);
        bool const ok = BuildRegionChain(map, regions, doors, g, DoorOptions({"Challenge"}), end);
        if (!ok) {
            ++failedWithConnector;
            continue;
        }
        for (uint32_t i = 0; i < doors.count; ++i) {
            for (uint32_t r = 0; r < regions.count; ++r) {
                // A chain that succeeded may have no challenge door leaving from a connector, so
                // the region that holds room A is looked up for each door.
                if (regions[r].ContainsRoom(doors[i].roomA.x, doors[i].roomA.y)) EXPECT_NE(regions[r].kind, RegionKind::Connector) << seed;
            }
        }
    }
    // Without one failing seed the loop above would never have met the case it is about, and would
    // pass without showing anything.
    EXPECT_GT(failedWithConnector, 0) << "some seed puts a door into a connector";
}

// The direction passed in points from the existing room to the new one. Adding (3, 0) toward the
// right therefore gives the side room an exit to the left and room (2, 0) an exit to the right.
// The second region covers (2, -2) and (2, -1) only, so it gains no exit.
TEST(RegionChain, SideRoomsHangOffTheRoomBesideThemOnce) {
    NUtilVector<LayoutRegion> regions;
    regions.push(LayoutRegion(0, 0, 3, 1));
    regions.push(LayoutRegion(2, -2, 1, 2));
    EXPECT_TRUE(AddSideRoom(3, 0, Direction::Right, regions));
    ASSERT_EQ(regions.count, 3u);
    LayoutRegion const& side = regions[2];
    EXPECT_EQ(side.kind, RegionKind::Side);
    EXPECT_EQ(side.flags, LayoutRegion::SideRoom);
    ASSERT_EQ(side.exits.count, 1u);
    EXPECT_EQ(side.exits[0].dir, Direction::Left);
    ASSERT_EQ(regions[0].exits.count, 1u) << "the path room beside it opens toward it";
    EXPECT_EQ(regions[0].exits[0].x, 2);
    EXPECT_EQ(regions[0].exits[0].dir, Direction::Right);
    EXPECT_EQ(regions[1].exits.count, 0u);

    EXPECT_FALSE(AddSideRoom(3, 0, Direction::Right, regions)) << "taken";
    EXPECT_FALSE(AddSideRoom(2, -1, Direction::Left, regions)) << "taken by the shaft";
    // A refused side room must leave the list as it was, with no region added.
    EXPECT_EQ(regions.count, 3u);
    EXPECT_TRUE(AddSideRoom(-1, 0, Direction::Left, regions));
    EXPECT_EQ(regions[0].exits[1].x, 0);
    EXPECT_EQ(regions[0].exits[1].dir, Direction::Left);
    EXPECT_TRUE(IsRoomFree(5, 5, regions));
    EXPECT_FALSE(IsRoomFree(2, -2, regions));
}

}  // namespace
