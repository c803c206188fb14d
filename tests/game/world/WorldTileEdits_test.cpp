#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFixedStepClock.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldTestSupport.h"

using WorldTest::TypeSwatch;
using WorldTest::TypeTile;

namespace {

// The fixed step's clock, and the clock of the frame being drawn, which a slow frame's several steps all
// share (it moves once the frame's steps are over).
float now = 0.0f;
float Clock() { return now; }
float StepLength() { return 1.0f / 60.0f; }
float frameNow = 0.0f;
float FrameClock() { return frameNow; }
NEntity* worldEntity = nullptr;
NEntity* WorldEntity() { return worldEntity; }
std::vector<std::pair<NHashedString, NVec3> > loot;
void SpawnLoot(NHashedString roll, NVec3 position) { loot.push_back({roll, position}); }

class WorldTileEdits : public ::testing::Test {
protected:
    World world;
    WorldComponent* component = nullptr;
    NEntityFactory::GameHooks savedHooks;

    void SetUp() override {
        now = 0.0f;
        frameNow = 0.0f;
        loot.clear();
        savedHooks = NEntityFactory::GetGameHooks();
        NEntityFactory::GameHooks hooks = savedHooks;
        hooks.getInterpolatedGameTime = &FrameClock;
        NEntityFactory::SetGameHooks(hooks);
        NFixedStepClock::Set(NFixedStepClock{&Clock, &StepLength, nullptr});
        worldEntity = new NEntity(kEnforce);
        component = worldEntity->AddComponent<WorldComponent>();
        component->CurLoc.Map = NHashedString("Trial");
        World::Links links;
        links.getWorldEntity = &WorldEntity;
        links.spawnLoot = &SpawnLoot;
        World::SetLinks(links);
        world.swatches.push(TypeSwatch());
        world.currentRect = RoomRect(-1, 0, 3, 1);
        MapRegion region;
        world.activeRegions.push(region);
        world.currentRegion = 0;
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        NEntityFactory::SetGameHooks(savedHooks);
        NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
        delete worldEntity;
        worldEntity = nullptr;
    }
    void Fill(int rx, int ry, int x0, int y0, int x1, int y1, int type) {
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) world.GetRoom(rx, ry).Tile(1, x, y) = TypeTile(type);
        }
    }
    WorldTile const& At(int rx, int ry, int x, int y) { return world.FindRoom(rx, ry).Tile(1, x, y); }
    // Runs the fixed steps (1/60 s each) up to the time, a frame a step.
    void RunUntil(float t) {
        while (now + 1.0f / 60.0f <= t + 1e-4f) {
            now += 1.0f / 60.0f;
            world.UpdateTileEdits();
            frameNow = now;
        }
    }
};

TEST_F(WorldTileEdits, ABoxBreaksTheBlocksItCoversWithLootFromEachBlocksTopLeftTile) {
    Fill(0, 0, 0, 0, 31, 25, PM_XTT_Soft);
    world.BreakTilesInBox(NVec3(23.5f, 23.5f, 0.0f), NVec3(6.5f, 6.5f, 0.0f), false);
    ASSERT_EQ(world.removalQueue.count, 4u);
    EXPECT_EQ(world.removalQueue[0].tileX, 2);
    EXPECT_EQ(world.removalQueue[0].tileY, 2);
    EXPECT_EQ(world.removalQueue[3].tileX, 3);
    EXPECT_EQ(world.removalQueue[3].tileY, 3);
    ASSERT_EQ(loot.size(), 1u);
    EXPECT_EQ(loot[0].first, NHashedString("Soft"));
    EXPECT_EQ(loot[0].second.x, 24.0f);
    EXPECT_EQ(loot[0].second.y, 24.0f);
    world.UpdateTileEdits();
    EXPECT_EQ(world.removalQueue.count, 0u);
    EXPECT_EQ(At(0, 0, 2, 3), WorldTile(-1, -1, WorldTile::kEmpty, 0, 0));
    EXPECT_EQ(At(0, 0, 4, 3), TypeTile(PM_XTT_Soft));
    EXPECT_TRUE(component->IsTileDestroyed(NHashedString("Trial"), 0, 0, 3, 3)) << "the world component remembers it";
}

TEST_F(WorldTileEdits, HardBlocksNeedAStrongBlow) {
    Fill(0, 0, 4, 4, 5, 5, PM_XTT_Hard);
    world.BreakTilesInBox(NVec3(40.0f, 40.0f, 0.0f), NVec3(4.0f, 4.0f, 0.0f), false);
    EXPECT_EQ(world.removalQueue.count, 0u);
    world.BreakTilesInRadius(NVec3(40.0f, 40.0f, 0.0f), true, 4.0f);
    EXPECT_EQ(world.removalQueue.count, 4u);
    ASSERT_EQ(loot.size(), 1u);
    EXPECT_EQ(loot[0].first, NHashedString("Hard"));
}

TEST_F(WorldTileEdits, ABlockInTheRectsFirstColumnTakesTheBlockBeyondTheEdge) {
    world.currentRect = RoomRect(0, 0, 1, 1);
    Fill(0, 0, 0, 10, 1, 11, PM_XTT_Soft);
    Fill(-1, 0, 30, 10, 31, 11, PM_XTT_Soft);  // beyond the edge, outside the rooms in play
    world.BreakTilesInBox(NVec3(8.0f, 88.0f, 0.0f), NVec3(4.0f, 4.0f, 0.0f), false);
    world.UpdateTileEdits();
    EXPECT_FALSE(At(0, 0, 0, 10).HasCell());
    EXPECT_FALSE(At(-1, 0, 30, 10).HasCell()) << "tile -2 of room 0 is tile 30 of room -1";
    EXPECT_FALSE(At(-1, 0, 31, 11).HasCell());
    // The same through the radius: the block at the edge inserts the one beyond it.
    Fill(0, 0, 0, 14, 1, 15, PM_XTT_Soft);
    Fill(-1, 0, 30, 14, 31, 15, PM_XTT_Soft);
    world.BreakTilesInRadius(NVec3(8.0f, 120.0f, 0.0f), false, 2.0f);
    world.UpdateTileEdits();
    EXPECT_FALSE(At(0, 0, 1, 15).HasCell());
    EXPECT_FALSE(At(-1, 0, 30, 14).HasCell());
}

TEST_F(WorldTileEdits, ARemovalOffTheRoomsLeftSideClearsTheNeighboursTile) {
    component->CurLoc.RoomX = 2;
    Fill(1, 0, 31, 4, 31, 4, PM_XTT_Soft);
    world.BreakTile(component, -1, 4, false);
    world.UpdateTileEdits();
    EXPECT_FALSE(At(1, 0, 31, 4).HasCell());
    EXPECT_TRUE(component->IsTileDestroyed(NHashedString("Trial"), 1, 0, 31, 4)) << "recorded where it lies";
}

TEST_F(WorldTileEdits, RemovalsInMissingRoomsMakeNoRooms) {
    TileRemoval removal;
    removal.roomX = 7;
    world.removalQueue.push(removal);
    world.UpdateTileEdits();
    EXPECT_FALSE(world.HasRoom(MakeRoomCoord(7, 0)));
}

TEST_F(WorldTileEdits, StandingOnACrumblingTileQueuesItOnce) {
    Fill(0, 0, 10, 20, 11, 21, PM_XTT_Crumbling);
    for (int i = 0; i < 20; ++i) world.StartCrumbling(NVec3(84.0f, 160.0f, 0.0f), NVec3(3.0f, 0.5f, 0.0f));
    EXPECT_EQ(world.crumbleQueue.count, 4u) << "the 2 by 2 block under the feet, each tile once";
    EXPECT_EQ(world.crumbleQueue[0].stepsLeft, 3);
}

TEST_F(WorldTileEdits, ACrumbledTileStepsThroughItsCellsAndComesBackAfterTheReviveDelay) {
    WorldTile const crumbling(PM_XTT_Crumbling, 0, WorldTile::kPlain, 0, 7);
    world.GetRoom(0, 0).Tile(1, 10, 20) = crumbling;
    world.StartCrumbling(NVec3(84.0f, 164.0f, 0.0f), NVec3(1.0f, 1.0f, 0.0f));
    ASSERT_EQ(world.crumbleQueue.count, 1u);
    std::vector<int> columns;
    float gone = -1.0f, back = -1.0f;
    while (now < 14.0f) {
        RunUntil(now + 1.0f / 60.0f);
        WorldTile const& tile = At(0, 0, 10, 20);
        if (tile.HasCell() && (columns.empty() || columns.back() != tile.column)) columns.push_back(tile.column);
        if (!tile.HasCell() && gone < 0.0f) gone = now;
        if (gone >= 0.0f && tile.HasCell() && back < 0.0f) back = now;
    }
    EXPECT_EQ(columns, (std::vector<int>{PM_XTT_Crumbling, 15, 16, 17, PM_XTT_Crumbling}));
    EXPECT_NEAR(gone, 4 * 0.125f, 4.5f / 60.0f) << "four steps of just over 0.125 s";
    EXPECT_NEAR(back, 12.5f, 5.5f / 60.0f) << "then just over 12 s away";
    EXPECT_EQ(At(0, 0, 10, 20), crumbling) << "comes back as it was, sub-palette and all";
    EXPECT_EQ(world.reviveQueue.count, 0u);
}

// Crumbling is timed by the fixed steps: a slow frame runs several steps under one frame time, and each
// of its steps moves the tile on as a frame of one step would. With steps of 1/60 s a stage lasts 8 steps
// (just over 0.125 s), and a revive delay of 1.125 s brings the tile back 68 steps after it went.
TEST_F(WorldTileEdits, ACrumblingTileKeepsToTheFixedStepsHoweverManyAFrameRuns) {
    world.activeRegions[0].reviveDelay = 1.125f;
    WorldTile const crumbling(PM_XTT_Crumbling, 0, WorldTile::kPlain, 0, 7);
    for (int stepsPerFrame : {1, 6}) {
        SCOPED_TRACE(testing::Message() << stepsPerFrame << " fixed steps a frame");
        world.GetRoom(0, 0).Tile(1, 10, 20) = crumbling;
        world.StartCrumbling(NVec3(84.0f, 164.0f, 0.0f), NVec3(1.0f, 1.0f, 0.0f));
        ASSERT_EQ(world.crumbleQueue.count, 1u);
        std::vector<int> changes;  // the steps after which the tile looked different
        WorldTile last = crumbling;
        int step = 0;
        while (step < 120) {
            for (int i = 0; i < stepsPerFrame; ++i) {
                ++step;
                now += 1.0f / 60.0f;
                world.UpdateTileEdits();
                WorldTile const& tile = At(0, 0, 10, 20);
                if (!(tile == last)) changes.push_back(step);
                last = tile;
            }
            frameNow = now;
        }
        EXPECT_EQ(changes, (std::vector<int>{8, 16, 24, 32, 100})) << "three stages, gone, back";
        EXPECT_EQ(At(0, 0, 10, 20), crumbling);
    }
}

// The same play crumbles and brings back a tile at the same steps whenever in the program it happens: a
// replay started after other play reads a clock far from the one its recording read. A clock run for a
// long while moves on by coarser steps (at 4096 s, 1/60 s is counted as 34 of its 1/2048 s), so times taken
// from it came out a few steps apart (the revival after 753 steps from the program's start, 755 an hour and
// more into it).
TEST_F(WorldTileEdits, ACrumbledTileComesBackAtTheSameStepWhateverTheProgramsClockReads) {
    WorldTile const crumbling(PM_XTT_Crumbling, 0, WorldTile::kPlain, 0, 7);
    std::vector<int> first;
    for (float start : {0.0f, 37.9f, 1000.3f, 4096.0f, 9000.5f}) {
        SCOPED_TRACE(testing::Message() << "the clock at " << start << " s");
        now = start;
        world.GetRoom(0, 0).Tile(1, 10, 20) = crumbling;
        world.StartCrumbling(NVec3(84.0f, 164.0f, 0.0f), NVec3(1.0f, 1.0f, 0.0f));
        ASSERT_EQ(world.crumbleQueue.count, 1u);
        std::vector<int> changes;  // the steps after which the tile looked different
        WorldTile last = crumbling;
        for (int step = 1; step <= 800; ++step) {
            now += 1.0f / 60.0f;
            world.UpdateTileEdits();
            WorldTile const& tile = At(0, 0, 10, 20);
            if (!(tile == last)) changes.push_back(step);
            last = tile;
        }
        ASSERT_EQ(changes.size(), 5u) << "three stages, gone, back";
        if (first.empty()) first = changes;
        EXPECT_EQ(changes, first) << "the steps at which it changed, against those from the program's start";
        EXPECT_EQ(At(0, 0, 10, 20), crumbling);
    }
}

TEST_F(WorldTileEdits, ARegionsReviveDelayCountsAndARoomWithoutARegionRefusesCrumbling) {
    world.activeRegions[0].reviveDelay = 2.0f;
    Fill(0, 0, 10, 20, 10, 20, PM_XTT_Crumbling);
    world.StartCrumbling(NVec3(84.0f, 164.0f, 0.0f), NVec3(1.0f, 1.0f, 0.0f));
    RunUntil(2.4f);
    EXPECT_FALSE(At(0, 0, 10, 20).HasCell());
    RunUntil(2.7f);
    EXPECT_TRUE(At(0, 0, 10, 20).HasCell());
    world.currentRegion = -1;
    world.StartCrumbling(NVec3(84.0f, 164.0f, 0.0f), NVec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(world.crumbleQueue.count, 0u) << "no region, no time to come back after: refused";
}

TEST_F(WorldTileEdits, CrumblingInRoomsOutsideTheRectWaitsUntilTheyAreBack) {
    Fill(2, 0, 0, 0, 0, 0, PM_XTT_Crumbling);
    CrumblingTile tile;
    tile.roomX = 2;
    tile.stepsLeft = 0;
    world.crumbleQueue.push(tile);
    world.currentRect = RoomRect(0, 0, 1, 1);
    RunUntil(1.0f);
    EXPECT_EQ(world.crumbleQueue.count, 1u);
    EXPECT_TRUE(At(2, 0, 0, 0).HasCell());
    world.currentRect = RoomRect(2, 0, 3, 1);
    RunUntil(1.1f);
    EXPECT_EQ(world.crumbleQueue.count, 0u);
    EXPECT_FALSE(At(2, 0, 0, 0).HasCell());
}

TEST_F(WorldTileEdits, BoxesThatAreNotNumbersOrReachFarEndAtOnce) {
    Fill(0, 0, 0, 0, 31, 25, PM_XTT_Soft);
    float const nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    world.BreakTilesInBox(NVec3(nan, 10.0f, 0.0f), NVec3(4.0f, 4.0f, 0.0f), true);
    world.BreakTilesInBox(NVec3(10.0f, 10.0f, 0.0f), NVec3(inf, 4.0f, 0.0f), true);
    world.BreakTilesInRadius(NVec3(10.0f, 10.0f, 0.0f), true, nan);
    world.StartCrumbling(NVec3(10.0f, nan, 0.0f), NVec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(world.removalQueue.count, 0u);
    // These walk only the rooms around the rect (a walk of the whole range would not end in the test's time).
    world.BreakTilesInBox(NVec3(0.0f, 0.0f, 0.0f), NVec3(3e7f, 3e7f, 0.0f), false);
    world.BreakTilesInRadius(NVec3(0.0f, 0.0f, 0.0f), false, 3e7f);
    world.UpdateTileEdits();
    EXPECT_FALSE(At(0, 0, 31, 25).HasCell()) << "a huge box still breaks what it covers";
}

}  // namespace
