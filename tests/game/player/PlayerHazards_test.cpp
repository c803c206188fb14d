// The player of the game's data meeting the room's tiles: ladders climbed up and down, water that slows
// it, spikes that kill it until it is respawned at its entry, and crumbling floors that give way under
// its feet and come back. Each steers the player by its controls at 1/60 s and checks the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClimbComponent.h"
#include "NBasingComponent.h"
#include "NDataComponent.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NSubroutine.h"
#include "NSubroutineMgr.h"
#include "PlayerTestSupport.h"
#include "SwimComponent.h"

using namespace PlayerTest;

namespace {

class PlayerHazards : public Rooms {
protected:
    float foot = 0.0f;
    bool Climbing() { return player->GetComponent<ClimbComponent>()->IsClimbing(); }
    SwimComponent* Swim() { return player->GetComponent<SwimComponent>(); }
    NHealthComponent* Health() { return player->GetComponent<NHealthComponent>(); }
};

// A ladder two tiles wide (x 80..96) from the floor (row 20) up through a platform at row 12.
std::vector<std::string> const kLadderRoom = {
    "################################", "#..............................#", "#..............................#",
    "#..............................#", "#..............................#", "#..............................#",
    "#..............................#", "#..............................#", "#..............................#",
    "#..............................#", "#..............................#", "#..............................#",
    "#.....####HH####...............#",  // 12
    "#.........HH...................#", "#.........HH...................#", "#.........HH...................#",
    "#.........HH...................#", "#.........HH...................#", "#.........HH...................#",
    "#.........HH...................#",  // 19
    "################################",  // 20
};

TEST_F(PlayerHazards, UpClimbsTheLadderOntoThePlatformAndDownClimbsBackToTheFloor) {
    Tiles(kLadderRoom);
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    ASSERT_NEAR(Position().y, RestOn(20), 1e-3f);
    EXPECT_FALSE(Climbing());
    Step({{"Enter", 1.0f}});
    ASSERT_TRUE(Climbing()) << "up at a ladder grabs it";
    float y = Position().y;
    Step({{"Enter", 1.0f}});
    EXPECT_NEAR(y - Position().y, Tuning().FootSpeed * kStep, 1e-3f) << "climbs at foot speed";
    EXPECT_GT(Position().x, 86.0f) << "pulled towards the ladder's column";
    int k = 0;
    while (Climbing() && k++ < 120) Step({{"Enter", 1.0f}});
    Steps(20);
    EXPECT_FALSE(Climbing());
    EXPECT_TRUE(Grounded());
    EXPECT_NEAR(Position().y, RestOn(12), 1e-3f) << "stands on the ladder's top";
    EXPECT_NEAR(Position().x, 88.0f, 0.5f) << "on the ladder's column";
    // Stood on the top, the ladder carries the player like a floor until down grabs it.
    Step({{"JumpDown", 1.0f}});
    ASSERT_TRUE(Climbing()) << "down on the ladder's top grabs it";
    y = Position().y;
    Steps(10, {{"JumpDown", 1.0f}});
    EXPECT_GT(Position().y, y + 9.0f * Tuning().FootSpeed * kStep) << "climbs down";
    Steps(120, {{"JumpDown", 1.0f}});
    EXPECT_FALSE(Climbing());
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f) << "down on the floor";
}

// Up takes hold wherever the body (10 pixels wide) overlaps the ladder, as far on its left as on its
// right: less than 13 pixels from its middle (x 88) on either side; a body that only touches it (13 pixels
// off) does not take hold, from either side.
TEST_F(PlayerHazards, UpTakesHoldOfALadderAsFarFromItsMiddleOnEitherSide) {
    struct Case {
        float offset;
        bool holds;
    };
    Case const cases[] = {{0.0f, true}, {8.0f, true}, {12.5f, true}, {12.98f, true}, {13.0f, false}, {13.5f, false}, {20.0f, false}};
    for (Case const& c : cases) {
        for (float const side : {-1.0f, 1.0f}) {
            float const x = 88.0f + side * c.offset;
            SCOPED_TRACE(testing::Message() << "at x " << x);
            Tiles(kLadderRoom);
            ASSERT_NE(Spawn(x, 150.0f), nullptr);
            ASSERT_NEAR(Position().y, RestOn(20), 1e-3f);
            ASSERT_EQ(Position().x, x);
            Step({{"Enter", 1.0f}});
            EXPECT_EQ(Climbing(), c.holds);
            NEntityFactory::DestroyEntity(player);
        }
    }
}

TEST_F(PlayerHazards, JumpingOffALadderLetsGoAndJumps) {
    Tiles(kLadderRoom);
    ASSERT_NE(Spawn(88.0f, 150.0f), nullptr);
    Steps(20, {{"Enter", 1.0f}});
    ASSERT_TRUE(Climbing());
    float const y = Position().y;
    Step({{"Jump", 1.0f}});
    EXPECT_FALSE(Climbing());
    Steps(5, {{"Jump", 1.0f}});
    EXPECT_LT(Position().y, y - 8.0f) << "a jump off the ladder";
}

TEST_F(PlayerHazards, WaterHalvesTheFootSpeedUntilThePlayerLeavesIt) {
    // A pool three tiles deep over x 64..160, entered from its open top.
    std::string const pool = "#.......~~~~~~~~~~~~...........#";
    Tiles(OpenRoom({{17, pool}, {18, pool}, {19, pool}}));
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    EXPECT_FALSE(Swim()->bInWater);
    float const full = Tuning().FootSpeed;
    int k = 0;
    while (!Swim()->bInWater && k++ < 60) Step({{"MoveRight", 1.0f}});
    ASSERT_TRUE(Swim()->bInWater) << "walked into the pool";
    EXPECT_LT(Position().x, 72.0f);
    Steps(2, {{"MoveRight", 1.0f}});
    float const x = Position().x;
    Step({{"MoveRight", 1.0f}});
    EXPECT_NEAR(Position().x - x, 0.5f * full * kStep, 1e-3f) << "half speed in water";
    EXPECT_EQ(Physics()->DefConstants.FootSpeed, full) << "the definition's tuning kept";
    k = 0;
    while (Swim()->bInWater && k++ < 240) Step({{"MoveRight", 1.0f}});
    EXPECT_FALSE(Swim()->bInWater) << "out at the pool's far side";
    float const out = Position().x;
    Step({{"MoveRight", 1.0f}});
    EXPECT_NEAR(Position().x - out, full * kStep, 1e-3f) << "full speed again";
}

// Under water the body moves as through something thick: a jump with the button held rises as high as on
// land but takes twice the time to its top. Toxic water keeps costing health, a point each time the
// invulnerability after the last one runs out; plain water costs none.
TEST_F(PlayerHazards, UnderWaterAJumpRisesAsHighInTwiceTheTimeAndToxicWaterKeepsHurting) {
    struct Case {
        char const* name;
        char tile;  // of a pool eight tiles deep over x 64..160; '.' for none
        bool inWater, toxic;
    } const cases[] = {
        {"dry land", '.', false, false},
        {"a pool", '~', true, false},
        {"a toxic pool", 't', true, true},
    };
    int landApex = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, std::string> rows;
        for (int row = 12; row < 20; ++row) rows[row] = "#......." + std::string(12, c.tile) + "............#";
        Tiles(OpenRoom(rows));
        ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
        Steps(3);
        ASSERT_TRUE(Grounded()) << "on the pool's floor";
        EXPECT_EQ(Swim()->bInWater, c.inWater);
        float const health = Health()->Health;
        if (c.toxic) {
            Steps(130);  // a little over twice the invulnerability
            EXPECT_LE(Health()->Health, health - 2.0f);
        } else {
            float const ground = Position().y;
            float height = 0.0f;
            int apex = 0;
            for (int k = 1; k <= 120; ++k) {
                Step({{"Jump", 1.0f}});
                if (ground - Position().y > height) {
                    height = ground - Position().y;
                    apex = k;
                }
            }
            EXPECT_NEAR(height, Tuning().JumpHeights[0], 1.5f) << "the full height";
            if (!c.inWater) landApex = apex;
            else EXPECT_NEAR(apex, SwimComponent::kWaterJumpTimeScale * landApex, 2.0f) << "twice as long to the top";
            EXPECT_EQ(Health()->Health, health);
        }
        NEntityFactory::DestroyEntity(player);
        player = nullptr;
        ThePlayer() = nullptr;
    }
}

TEST_F(PlayerHazards, SpikesKillThePlayerWhoStaysStillUntilRespawnedAtTheEntry) {
    Tiles(OpenRoom({{19, "#...........^^^^...............#"}}));
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    float const full = Health()->Health;
    ASSERT_GT(full, 0.0f);
    int k = 0;
    while (!player->IsDying() && k++ < 120) Step({{"MoveRight", 1.0f}});
    ASSERT_TRUE(player->IsDying()) << "walked onto the spikes";
    EXPECT_GT(Position().x, 96.0f - HalfWidth() - 1.0f);
    EXPECT_TRUE(player->IsPlayBlocked());
    NVec3 const where = Position();
    Steps(30, {{"MoveLeft", 1.0f}, {"Jump", 1.0f}});
    EXPECT_NEAR(Position().x, where.x, 1e-3f) << "a dead player does not move";
    Player::InstaKill(player, NHandle(), NHashedString("InstaKill"));
    EXPECT_TRUE(player->IsDying()) << "a second kill changes nothing";
    Steps(60);
    EXPECT_FALSE(player->IsDying()) << "the dying time ran out: the death sequence takes over";
    EXPECT_LE(Health()->Health, 0.0f);

    NEntity* const entry = NEntityFactory::BuildEntity(EntityTest::Defs({"World.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    entry->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(40.0f, 150.0f, 0.0f);
    NUtilVector<NHandle> candidates;
    candidates.push(entry->GetHandle());
    PlayerBase::PlaceAtEntryPoint(player, candidates, NHashedString());
    player->Respawn(true, -1.0f);
    EXPECT_FALSE(player->IsDying());
    EXPECT_EQ(Health()->Health, full) << "refilled";
    EXPECT_NEAR(Position().x, 40.0f, 1e-3f);
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f) << "set down on the floor";
    Step({{"MoveLeft", 1.0f}});
    EXPECT_NEAR(Position().x, 40.0f - Tuning().FootSpeed * kStep, 1e-3f) << "steered again";
}

TEST_F(PlayerHazards, ACrumblingBridgeGivesWayUnderTheFeetAndComesBack) {
    Tiles(OpenRoom({{16, "#...%%%%.......................#"}, {17, "#...%%%%.......................#"}}));
    ASSERT_NE(Spawn(48.0f, 120.0f), nullptr);
    ASSERT_NEAR(Position().y, RestOn(16), 1e-3f) << "on the bridge";
    int onIt = 0;
    for (int k = 0; k < 120; ++k) {
        Step();
        if (std::fabs(Position().y - RestOn(16)) < 1e-3f) ++onIt;
    }
    EXPECT_NEAR(onIt, 30, 3) << "stood on it while it crumbled, four steps of just over 0.125 s";
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f) << "then fell through to the floor";
    EXPECT_FALSE(world.FindTile(0, 0, 5, 16, world.currentRect).HasCell());
    // Three seconds of fixed steps, as the game works the edits off: a tile counts the steps it waits.
    for (int k = 0; k < 180; ++k) {
        PhysicsHarness::Now() += kStep;
        world.UpdateTileEdits();
    }
    EXPECT_TRUE(world.FindTile(0, 0, 5, 16, world.currentRect).HasCell()) << "back after the region's two seconds";
}

TEST_F(PlayerHazards, TouchedFromTheSideACrumblingBlockStaysWhole) {
    Tiles(OpenRoom({{18, "#.......%%.....................#"}, {19, "#.......%%.....................#"}}));
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    Steps(120, {{"MoveRight", 1.0f}});
    EXPECT_NEAR(Position().x, 64.0f - HalfWidth() - kMargin, 1e-3f) << "held by the block";
    EXPECT_TRUE(world.FindTile(0, 0, 8, 18, world.currentRect).HasCell());
}

TEST(PlayerResources, CountersAreKeptWithinZeroAndTheirCaps) {
    NDataComponent data;
    data.data[NHashedString("KeysCap")] = GenericData(static_cast<int32_t>(99));
    data.data[NHashedString("CoinsCap")] = GenericData(static_cast<int32_t>(500));
    struct Case {
        char const* name;
        int32_t in, out;
    } const cases[] = {
        {"Coins", -5, 0}, {"Coins", 600, 500}, {"Keys", 150, 99}, {"Keys", 42, 42},
        {"Bombs", 100, 99},  // no cap datum: the default cap
        {"Lives", -5, -5},   // not a counter: left alone
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GenericData value(c.in);
        PlayerBase::ClampResourceDatum(&data, NHashedString(c.name), value);
        EXPECT_EQ(value.GetInt(), c.out);
    }
    GenericData coins(static_cast<int32_t>(12000));
    PlayerBase::ClampResourceDatum(nullptr, NHashedString("Coins"), coins);
    EXPECT_EQ(coins.GetInt(), 9999) << "without data, the default caps";
}

}  // namespace

namespace {

class PlayerContact : public PlayerHazards {
protected:
    // An enemy body standing at (x, y), half as wide as given and 16 tall, with health of its own and the
    // extra components' text; it has no physics and never moves.
    static NEntity* StillFoe(char const* name, float x, float y, float halfWidth, char const* extra = "") {
        std::string const xml = "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
                                "\"/></Position></Spatial><Sprite/><Allegiance Name=\"Enemy\"/><Health Default=\"2\" Max=\"2\"/>"
                                "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" +
                                std::to_string(halfWidth) + "\" Y=\"8\"/></Extents></Primitive></Collision>" + extra;
        EntityTest::AddDefinition(name, xml.c_str());
        return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
};

TEST_F(PlayerContact, TouchingAnEnemyCostsOnePointAndPushesThePlayerAway) {
    Tiles(OpenRoom());
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    EntityTest::AddDefinition("Enemy.ndd",
                              "<Spatial><Position><Vector X=\"120\" Y=\"150\"/></Position></Spatial><Sprite/><Allegiance Name=\"Enemy\"/><Health Default=\"2\" Max=\"2\"/>"
                              "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>");
    NEntity* const enemy = NEntityFactory::BuildEntity(EntityTest::Defs({"Enemy.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(enemy, nullptr);
    float const full = Health()->Health;
    NCollisionComponent* const mine = player->GetComponent<NCollisionComponent>();
    NCollisionComponent* const theirs = enemy->GetComponent<NCollisionComponent>();
    NCollisionResult contact;
    PlayerBase::OnCollisionTouch(player, mine->GetPrimaryPrimitive(), theirs->GetPrimaryPrimitive(), contact);
    EXPECT_EQ(Health()->Health, full - 1.0f);
    EXPECT_LT(Health()->KnockbackSpeed, 0.0f) << "pushed away from the enemy on its right";
    PlayerBase::OnCollisionTouch(player, mine->GetPrimaryPrimitive(), theirs->GetPrimaryPrimitive(), contact);
    EXPECT_EQ(Health()->Health, full - 1.0f) << "no second point while invulnerable";
    // A hazard still kills through that invulnerability.
    Player::InstaKill(player, NHandle(), NHashedString("InstaKill"));
    EXPECT_LE(Health()->Health, 0.0f);
    // A used-up enemy hurts no one.
    Steps(90);
    player->Respawn(true, -1.0f);
    Steps(90);
    enemy->GetComponent<NHealthComponent>()->Health = 0.0f;
    float const refilled = Health()->Health;
    PlayerBase::OnCollisionTouch(player, mine->GetPrimaryPrimitive(), theirs->GetPrimaryPrimitive(), contact);
    EXPECT_EQ(Health()->Health, refilled);
}

// A foe the player stands in hurts him though neither moves: at once, with a push away from it, and
// again on each step his invulnerability has run out while he is still inside it. A sweep meets only
// what it comes into, so such a touch was never met and the player stood in the foe unharmed.
TEST_F(PlayerContact, AFoeThePlayerStandsInHurtsHimAtOnceAndAgainEachTimeHisInvulnerabilityEnds) {
    Tiles(OpenRoom());
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    Steps(10);
    ASSERT_TRUE(Grounded());
    float const x = Position().x, y = Position().y;
    // Wide enough to reach past the room's left wall, so that the pushes pin the player against the wall
    // inside it.
    NEntity* const foe = StillFoe("Slab.ndd", x + 8.0f, y, 120.0f);
    ASSERT_NE(foe, nullptr);
    float const full = Health()->Health;
    float const window = Health()->MyInvDuration;
    ASSERT_GT(window, 0.0f);
    Step();
    EXPECT_EQ(Health()->Health, full - 1.0f) << "standing in a foe hurts at once";
    EXPECT_LT(Health()->KnockbackSpeed, 0.0f) << "pushed away from the foe's middle on its right";
    // Three more windows while he stays inside: one point at the end of each, none within one.
    std::vector<int> blows;
    float last = Health()->Health;
    int const steps = static_cast<int>(std::lround((3.0f * window + 0.5f) / kStep));
    for (int i = 1; i <= steps; ++i) {
        Step();
        if (Health()->Health < last) blows.push_back(i);
        last = Health()->Health;
        float const left = foe->GetComponent<NSpatialComponent>()->Game_Curr.Position.x - 120.0f;
        ASSERT_GT(Position().x - HalfWidth(), left) << "still inside the foe";
    }
    ASSERT_EQ(blows.size(), 3u);
    EXPECT_EQ(Health()->Health, full - 4.0f);
    int previous = 0;
    for (int at : blows) {
        float const gap = static_cast<float>(at - previous) * kStep;
        EXPECT_GE(gap, window - 1e-4f) << "not within the invulnerable window";
        EXPECT_LE(gap, window + 2.0f * kStep) << "on the step the window ends";
        previous = at;
    }
}

// A body without health of its own hurts through the first attachment it carries, and only while that
// attachment lives; what merely rides it does not count.
TEST_F(PlayerContact, ABodyWithoutHealthHurtsThroughItsFirstAttachment) {
    Tiles(OpenRoom());
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    EntityTest::AddDefinition("Shell.ndd",
                              "<Spatial><Position><Vector X=\"120\" Y=\"150\"/></Position></Spatial><Basing Role=\"parent\"/><Allegiance Name=\"Enemy\"/>"
                              "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>");
    EntityTest::AddDefinition("Rider.ndd", "<Spatial/><Basing Role=\"child\"/><Health Default=\"2\" Max=\"2\"/>");
    EntityTest::AddDefinition("Horn.ndd", "<Spatial/><Basing/><Attachment/><Health Default=\"1\" Max=\"1\"/>");
    auto build = [](char const* name) { return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID); };
    NEntity* const shell = build("Shell.ndd");
    NEntity* const rider = build("Rider.ndd");
    NEntity* const first = build("Horn.ndd");
    NEntity* const second = build("Horn.ndd");
    ASSERT_TRUE(shell != nullptr && rider != nullptr && first != nullptr && second != nullptr);
    NCollisionComponent* const mine = player->GetComponent<NCollisionComponent>();
    NCollisionComponent* const theirs = shell->GetComponent<NCollisionComponent>();
    NCollisionResult contact;
    auto touch = [&] { PlayerBase::OnCollisionTouch(player, mine->GetPrimaryPrimitive(), theirs->GetPrimaryPrimitive(), contact); };
    float const full = Health()->Health;

    rider->GetComponent<NBasingComponent>()->BaseOn(shell->GetHandle());
    touch();
    EXPECT_EQ(Health()->Health, full) << "a rider is no attachment: nothing answers for the shell";

    first->GetComponent<NBasingComponent>()->BaseOn(shell->GetHandle());
    second->GetComponent<NBasingComponent>()->BaseOn(shell->GetHandle());
    ASSERT_EQ(shell->GetComponent<NBasingComponent>()->BasedChildren.count, 3u);
    touch();
    EXPECT_EQ(Health()->Health, full - 1.0f) << "the living attachment makes the shell hurt";
    EXPECT_LT(Health()->KnockbackSpeed, 0.0f) << "pushed away from the shell on its right";

    Steps(90);
    ASSERT_EQ(Health()->Health, full - 1.0f);
    first->GetComponent<NHealthComponent>()->Health = 0.0f;
    touch();
    EXPECT_EQ(Health()->Health, full - 1.0f) << "the first attachment is used up, whatever the second's health";
}

// A foe's touch at a wall, where the wall stops the push: the player standing with his back to the room's
// left or right wall, against it or a hair off it (a short tap of a key away from it leaves him a pixel or
// two off), is touched by a foe at his side. A foe at his side on the room's side, or on his very spot
// whichever way he faces, would leave him standing in it, pressed into the wall, to be struck again as each
// safe second ends; a watchman walking on into him would come to stand on his spot: he is thrown back off
// the wall through it, however far the push carried him before the wall stopped it, and lands clear of it.
// A push into the wall with no foe at his side (the foe that struck stands far off), or with only a shot
// there (which flies on and goes), is stopped there as before.
TEST_F(PlayerContact, AFoesTouchAtAWallThrowsThePlayerBackThroughTheFoeAndClearOfIt) {
    constexpr float kWalkSpeed = 24.0f;  // a watchman's foot speed, in pixels a second
    struct Case {
        char const* name;
        float foeOff, halfWidth;  // the foe's middle from his, toward the room, and its half width
        bool facesWall;
        char const* extra;
        bool walks;  // on toward the wall at a watchman's foot speed, up to its face
        bool thrownBack;
    } const cases[] = {
        {"a foe against his side", 10.0f, 5.0f, true, "", false, true},
        {"a watchman walking into his side", 10.0f, 5.0f, true, "", true, true},
        {"a watchman walking into his side, he facing it", 10.0f, 5.0f, false, "", true, true},
        {"a foe on his very spot, he facing the room", 0.0f, 5.0f, false, "", false, true},
        {"a foe on his very spot, he facing the wall", 0.0f, 5.0f, true, "", false, true},
        {"a foe far off", 60.0f, 5.0f, true, "", false, false},
        {"a shot against his side", 7.0f, 2.0f, true, "<Lifetime Lifetime=\"10\"/>", false, false},
    };
    struct Wall {
        char const* name;
        float face, toRoom;  // the wall's face, and the way from it into the room
    } const walls[] = {{"the left wall", 8.0f, 1.0f}, {"the right wall", 248.0f, -1.0f}};
    float const offsets[] = {0.0f, 1.0f, 1.3f, 2.0f, 2.7f, 4.0f};  // pixels between his back and the wall
    Tiles(OpenRoom());
    for (Wall const& wall : walls) {
        for (float const off : offsets) {
            for (Case const& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << off << " px off " << wall.name);
                float const atWall = wall.face + wall.toRoom * 5.0f;  // the middle of his body 10 wide against the wall
                float const start = atWall + wall.toRoom * off;
                ASSERT_NE(Spawn(start, 150.0f), nullptr);
                Steps(10);
                ASSERT_NEAR(Position().x, start, 0.1f);
                player->GetComponent<NFacingComponent>()->facing = (wall.toRoom > 0.0f) == c.facesWall ? NFacingComponent::kLeft : NFacingComponent::kRight;
                float foeX = start + wall.toRoom * c.foeOff;
                NEntity* const foe = StillFoe("Still.ndd", foeX, Position().y + 2.0f, c.halfWidth, c.extra);
                ASSERT_NE(foe, nullptr);
                NSpatialComponent* const them = foe->GetComponent<NSpatialComponent>();
                float const full = Health()->Health;
                NCollisionResult contact;
                PlayerBase::OnCollisionTouch(player, player->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive(), foe->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive(), contact);
                ASSERT_EQ(Health()->Health, full - 1.0f);
                float deepest = 0.0f;  // how far past his place against the wall he went
                for (int i = 0; i < 90; ++i) {
                    Step();
                    deepest = std::fmax(deepest, (atWall - Position().x) * wall.toRoom);
                    if (!c.walks) continue;
                    // It walked into him in the step before his; from here on it walks on toward the wall,
                    // through him, until it stands against the wall's face.
                    float const stop = wall.face + wall.toRoom * c.halfWidth;
                    foeX = (foeX - stop) * wall.toRoom > kWalkSpeed * kStep ? foeX - wall.toRoom * kWalkSpeed * kStep : stop;
                    them->Game_Curr.Position.x = foeX;
                    them->ResetInterpolation();
                    them->NotifyPrimitivesMoved();
                }
                EXPECT_LE(deepest, 0.1f) << "never into the wall";
                EXPECT_FALSE(Health()->IsKnockedBack()) << "the push has run out";
                if (c.thrownBack) {
                    EXPECT_GT(std::fabs(Position().x - foeX) - 5.0f - c.halfWidth, 8.0f) << "clear of the foe at " << foeX << ", at " << Position().x;
                    EXPECT_EQ(Health()->Health, full - 1.0f) << "one point: not struck again as the safe second ends";
                } else {
                    EXPECT_NEAR(Position().x, atWall, 0.1f) << "stopped by the wall";
                }
                NEntityFactory::DestroyEntity(foe);
                NEntityFactory::DestroyEntity(player);
                player = nullptr;
                ThePlayer() = nullptr;
            }
        }
    }
}

// A demonstration replays recorded controls; the player's outright death ends the replay, so that the
// demonstration fades back to the title rather than playing on into the death sequence. Outside one, a
// kill leaves a replay alone.
TEST_F(PlayerHazards, AKillDuringADemonstrationStopsTheReplayAndOnlyThen) {
    Tiles(OpenRoom());
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    // The player asks the game to stop the replay; here the link stops the recorder as the game does.
    PlayerGameLinks const saved = GetPlayerGameLinks();
    PlayerGameLinks links = saved;
    links.stopInputPlayback = [] { NInputRecorder::GetInstance()->ClearPlaying(); };
    SetPlayerGameLinks(links);
    for (bool demonstration : {false, true}) {
        SCOPED_TRACE(demonstration ? "during a demonstration" : "outside one");
        ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
        recorder->Reset();
        recorder->TogglePlayback();
        ASSERT_TRUE(recorder->playing);
        if (demonstration) subroutines->AddSubroutine(new NSubroutine(), NHashedString("The Attract Mode"), 0);
        Player::InstaKill(player, NHandle(), NHashedString("InstaKill"));
        EXPECT_TRUE(player->IsDying());
        EXPECT_EQ(recorder->playing, !demonstration);
        subroutines->StopAllSubroutinesNow();
        recorder->Reset();
        if (!demonstration) {
            NEntityFactory::DestroyEntity(player);
            ThePlayer() = nullptr;
            player = nullptr;
        }
    }
    SetPlayerGameLinks(saved);
}

}  // namespace
