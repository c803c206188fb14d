// The physics harness of the collision tests run in real rooms: the same actor and scenarios, with the
// room's tiles met through the world entity's tile-grid collision instead of the harness's text room.
// The harness's slopes have no tile, so those scenarios stay with the harness; what tiles add is tried
// here too: one-way ledges dropped through, ice, water, spikes and crumbling tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "CollisionDynamic.h"
#include "NCollisionComponent.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "WorldTestSupport.h"
#include "engine/collision/PhysicsHarness.h"

using namespace PhysicsHarness;

namespace {

constexpr float kMargin = NCollisionSpace::kMargin;
constexpr float kGravity = 2.0f * kHeight / (kJumpTime * kJumpTime);
constexpr float kTakeOff = 2.0f * kHeight / kJumpTime;

// The harness's room in tiles (its slopes left out, the solid tile between them kept): floor top at y 96,
// a block with its left face at x 216 and its top at y 72, a one-way ledge at y 72 over x 96..128. Row 0
// is the top; the room goes on as stone below and to the right.
std::vector<std::string> const kRoom = {
    "########################################",  // 0
    "#......................................#",  // 1
    "#......................................#",  // 2
    "#......................................#",  // 3
    "#......................................#",  // 4
    "#......................................#",  // 5
    "#......................................#",  // 6
    "#......................................#",  // 7
    "#......................................#",  // 8
    "#...........====...........##..........#",  // 9
    "#..........................##..........#",  // 10
    "#........#.................##..........#",  // 11
    "########################################",  // 12
};
constexpr float kFloorRest = 96.0f - kHalfHeight - kMargin;

// The room's walls, ceiling and floor with nothing between them, but for the rows given.
std::vector<std::string> EmptyRoomWith(std::map<int, std::string> const& rows) {
    std::vector<std::string> room(kRoom.size(), "#......................................#");
    room.front() = room.back() = std::string(40, '#');
    for (auto const& row : rows) room[size_t(row.first)] = row.second;
    return room;
}
constexpr float kBlockTopRest = 72.0f - kHalfHeight - kMargin;

World* theWorld = nullptr;
NEntity* worldEntity = nullptr;
NEntity* player = nullptr;
NEntity* WorldEntityLink() { return worldEntity; }
bool IsPlayerLink(NEntity* entity) { return entity != nullptr && entity == player; }

class RoomPhysics : public Simulation {
protected:
    World world;
    NEntityFactory::GameHooks savedHooks;

    void SetUp() override {
        Simulation::SetUp();
        // The tile edits time their steps by the frame clock: the harness's clock.
        savedHooks = NEntityFactory::GetGameHooks();
        NEntityFactory::GameHooks hooks = savedHooks;
        hooks.getInterpolatedGameTime = &ClockTime;
        NEntityFactory::SetGameHooks(hooks);
        theWorld = &world;
        player = nullptr;
        NEntityFactory::RegisterEntityCreator(&CreateWorldEntityOfClass);
        EntityTest::AddDefinition("World.ndd", "<Renderable/><Camera/><Collision/><Spatial/>");
        worldEntity = NEntityFactory::BuildEntity(EntityTest::Defs({"World.ndd"}), WorldEntity::StaticGetClassName(), NHandle(), kNoGUID);
        ASSERT_NE(Cast<WorldEntity>(worldEntity), nullptr);
        worldEntity->AddComponent<WorldComponent>();
        World::Links links;
        links.getWorldEntity = &WorldEntityLink;
        links.isPlayer = &IsPlayerLink;
        World::SetLinks(links);
        world.swatches.push(WorldTest::TypeSwatch());
        MapRegion region;
        region.reviveDelay = 2.0f;
        world.activeRegions.push(region);
        world.currentRegion = 0;
        Tiles(kRoom);
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        worldEntity = nullptr;
        theWorld = nullptr;
        Simulation::TearDown();
        NEntityFactory::SetGameHooks(savedHooks);
    }
    // The rooms (0, 0) and (1, 0) from the rows (solid beyond them), and the world entity's rebuild.
    void Tiles(std::vector<std::string> rows) {
        for (std::string& row : rows) row.resize(64, '#');
        rows.resize(26, std::string(64, '#'));
        for (int rx = 0; rx < 2; ++rx) {
            std::vector<std::string> part;
            for (std::string const& row : rows) part.push_back(row.substr(size_t(rx) * 32, 32));
            WorldTest::RoomFromText(world, rx, 0, part);
        }
        world.currentRect = RoomRect(0, 0, 2, 1);
        world.rebuildRequested = true;
        world.UpdateTileEdits();
    }
    CollisionDynamic* Grid() {
        NHashedString name(WorldEntity::kCollisionName);
        return Cast<CollisionDynamic>(worldEntity->GetComponent<NCollisionComponent>()->GetPrimitive(name));
    }
    void WalkOffTheBlock() {
        for (int steps = 0; Physics()->bGrounded && steps < 60; ++steps) Step(Move(1.0f));
    }
};

TEST_F(RoomPhysics, TheRoomsTilesAreOneParticipantOfTheCollisionSpace) {
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->GetCollisionFilterType(), 2u);
    EXPECT_EQ(room, nullptr) << "no text room of the harness";
}

TEST_F(RoomPhysics, FallFollowsTheVerletStepAndLandsOnTheFloor) {
    float const y0 = 60.0f;
    ASSERT_NE(Spawn(40.0f, y0), nullptr);
    EXPECT_FALSE(Physics()->bGrounded);
    int k = 0;
    while (!Physics()->bGrounded && k < 60) {
        Step(Move(0.0f));
        ++k;
        if (Physics()->bGrounded) break;
        float const expected = y0 + kGravity * kStep * kStep * static_cast<float>(k * (k - 1)) * 0.5f;
        ASSERT_NEAR(Position().y, expected, 1e-3f) << "step " << k;
    }
    ASSERT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kFloorRest, 1e-4f);
    EXPECT_EQ(Count("landed"), 1);
    Steps(30, Move(0.0f));
    EXPECT_NEAR(Position().y, kFloorRest, 1e-4f) << "standing still stays put";
    EXPECT_EQ(Count("landed"), 1);
}

TEST_F(RoomPhysics, SpawnedNearTheFloorIsPlacedOnIt) {
    ASSERT_NE(Spawn(40.0f, 80.0f), nullptr);
    EXPECT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kFloorRest, 1e-4f);
    EXPECT_EQ(Count("spawned"), 1);
}

TEST_F(RoomPhysics, WalkingMovesAtFootSpeedAndStopsAtAWall) {
    ASSERT_NE(Spawn(180.0f, 86.0f), nullptr);
    float const wallStop = 216.0f - kHalfWidth - kMargin;
    float x = Position().x;
    for (int k = 0; k < 40; ++k) {
        Step(Move(1.0f));
        float const expected = std::min(x + kFootSpeed * kStep, wallStop);
        ASSERT_NEAR(Position().x, expected, 1e-3f) << "step " << k;
        ASSERT_NEAR(Position().y, kFloorRest, 1e-3f) << "stays on the floor";
        x = Position().x;
    }
    EXPECT_NEAR(Position().x, wallStop, 1e-4f);
    EXPECT_GT(Count("wall"), 0);
}

TEST_F(RoomPhysics, FullJumpRisesOnTheParabolaToTheJumpHeight) {
    ASSERT_NE(Spawn(40.0f, 86.0f), nullptr);
    Step(Move(0.0f));
    float const ground = Position().y;
    Step(Jump());
    float highest = ground;
    for (int k = 1; k <= 60; ++k) {
        if (k > 1) Step(Hold());
        float const t = static_cast<float>(k) * kStep;
        if (k <= 30) {
            ASSERT_NEAR(ground - Position().y, kTakeOff * t - 0.5f * kGravity * t * t, 2e-3f) << "step " << k;
        }
        highest = std::min(highest, Position().y);
    }
    EXPECT_NEAR(ground - highest, kHeight, 2e-3f);
    Steps(30, Move(0.0f));
    EXPECT_NEAR(Position().y, kFloorRest, 1e-3f);
}

TEST_F(RoomPhysics, AJumpShortlyAfterWalkingOffALedgeStillJumpsAndTooLongAfterIsBuffered) {
    ASSERT_NE(Spawn(226.0f, 62.0f), nullptr);
    ASSERT_NEAR(Position().y, kBlockTopRest, 1e-3f);
    WalkOffTheBlock();
    ASSERT_FALSE(Physics()->bGrounded);
    Steps(2, Move(1.0f));
    Step(Jump(1.0f));
    EXPECT_EQ(actor->jumps, std::vector<int>{0}) << "within the grace time";
    NEntityFactory::DestroyEntity(actor);
    ASSERT_NE(Spawn(226.0f, 62.0f), nullptr);
    WalkOffTheBlock();
    Steps(7, Move(0.0f));
    Step(Jump());
    EXPECT_TRUE(actor->jumps.empty());
    EXPECT_GT(Physics()->JumpTimers[NPhysicsComponent::kJumpBufferTimer], 0.0f);
}

TEST_F(RoomPhysics, ClingingToAWallSlowsTheFallAndAWallJumpLeavesAtFootSpeed) {
    ASSERT_NE(Spawn(30.0f, 86.0f, "bCanWallJump=\"true\""), nullptr);
    Step(Jump(-1.0f));
    for (int k = 0; k < 60 && !Physics()->bWallHugging; ++k) Step(Hold(-1.0f));
    ASSERT_TRUE(Physics()->bWallHugging);
    EXPECT_NEAR(Position().x, 8.0f + kHalfWidth + kMargin, 1e-3f);
    Step(Jump(0.0f));
    ASSERT_EQ(actor->jumps.size(), 2u);
    EXPECT_NEAR(Velocity().x, kFootSpeed, 1e-3f);
}

TEST_F(RoomPhysics, AOneWayLedgeIsPassedFromBelowStoodOnAndDroppedThrough) {
    ASSERT_NE(Spawn(112.0f, 86.0f), nullptr);
    Step(Move(0.0f));
    Step(Jump());
    Steps(60, Hold());
    ASSERT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kBlockTopRest, 1e-3f) << "on the ledge";
    EXPECT_EQ(Count("landed"), 1);
    Controls drop = Move(0.0f);
    drop.dropThrough = true;
    Step(drop);
    Steps(40, Move(0.0f));
    EXPECT_NEAR(Position().y, kFloorRest, 1e-3f) << "dropped through to the floor";
}

TEST_F(RoomPhysics, RunningJumpCarriesOntoTheHigherBlock) {
    ASSERT_NE(Spawn(175.0f, 86.0f), nullptr);
    Step(Move(1.0f));
    Step(Jump(1.0f));
    int airSteps = 1;
    while (!Physics()->bGrounded && airSteps < 120) {
        Step(Hold(1.0f));
        ++airSteps;
    }
    ASSERT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kBlockTopRest, 1e-3f);
}

TEST_F(RoomPhysics, IceGivesItsOwnGroundFriction) {
    Tiles(EmptyRoomWith({{12, "###iiiiii###############################"}}));
    ASSERT_NE(Spawn(40.0f, 80.0f), nullptr);
    Steps(5, Move(0.0f));
    ASSERT_TRUE(Physics()->bGrounded);
    EXPECT_TRUE(Physics()->bEffHasGroundFriction);
    EXPECT_EQ(Physics()->EffGroundFriction, CollisionDynamic::kIceFriction);
}

TEST_F(RoomPhysics, WaterIsFallenThroughOntoItsBedAndSpikesCarryWhatLandsOnThem) {
    Tiles(EmptyRoomWith({{10, "#....~~~~~............................#"}, {11, "#....~~~~~.......^^^^.................#"}}));
    ASSERT_NE(Spawn(56.0f, 40.0f), nullptr);
    Steps(90, Move(0.0f));
    EXPECT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kFloorRest, 1e-3f) << "on the pool's bed";
    NEntityFactory::DestroyEntity(actor);
    // The spikes' face lies two pixels into their cells; every contact with it blocks (the player is hurt
    // there by its hazards, not let through).
    for (bool isPlayer : {false, true}) {
        ASSERT_NE(Spawn(144.0f, 40.0f), nullptr);
        player = isPlayer ? actor : nullptr;
        Steps(90, Move(0.0f));
        EXPECT_NEAR(Position().y, 90.0f - kHalfHeight - kMargin, 1e-3f) << (isPlayer ? "the player" : "an enemy") << " on the spikes";
        NEntityFactory::DestroyEntity(actor);
    }
    player = nullptr;
}

TEST_F(RoomPhysics, CrumblingTilesGiveWayUnderFootAndComeBack) {
    Tiles(EmptyRoomWith({{9, "#...%%%%...............................#"}, {10, "#...%%%%...............................#"}}));
    // The cells a crumbling tile steps through collide as crumbling too, as a real swatch's do.
    WorldSwatch& swatch = world.swatches[0];
    for (int step = 1; step <= 3; ++step) swatch.collision[uint32_t(PM_XTT_Crumbling + step) * swatch.countA] = PM_XTT_Crumbling;
    world.rebuildRequested = true;
    world.UpdateTileEdits();
    float const onBridge = 72.0f - kHalfHeight - kMargin;
    ASSERT_NE(Spawn(48.0f, 60.0f), nullptr);
    int onIt = 0;
    for (int k = 0; k < 120; ++k) {
        Step(Move(0.0f));
        // What the player does from its tile contacts: crumble what its feet stand on.
        if (Physics()->bGrounded) world.StartCrumbling(Position() + NVec3(0.0f, kHalfHeight + 1.0f, 0.0f), NVec3(kHalfWidth, 1.0f, 0.0f));
        world.UpdateTileEdits();
        if (std::fabs(Position().y - onBridge) < 1e-3f) ++onIt;
    }
    EXPECT_NEAR(onIt, 30, 3) << "stood on the bridge while it crumbled, four steps of just over 0.125 s";
    EXPECT_NEAR(Position().y, kFloorRest, 1e-3f) << "then fell through to the floor";
    EXPECT_FALSE(world.FindTile(0, 0, 5, 9, world.currentRect).HasCell());
    // Three seconds of fixed steps, as the game works the edits off: a tile counts the steps it waits.
    for (int k = 0; k < 180; ++k) {
        Now() += kStep;
        world.UpdateTileEdits();
    }
    EXPECT_TRUE(world.FindTile(0, 0, 5, 9, world.currentRect).HasCell()) << "back after the region's two seconds";
}

}  // namespace
