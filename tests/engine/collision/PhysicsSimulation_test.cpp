// Platformer physics end to end: an actor built from a definition, stepped at 1/60 s with scripted
// controls through rooms drawn as text. Every position is checked against the formulas of the motion:
// take-off speed 2H/T, gravity 2H/T^2, the velocity-Verlet step, contacts 0.015 in front of surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GenericData.h"
#include "NCollisionComponent.h"
#include "NCollisionHooks.h"
#include "NDataComponent.h"
#include "NPusherComponent.h"
#include "PhysicsHarness.h"

using namespace PhysicsHarness;

namespace {

constexpr float kMargin = NCollisionSpace::kMargin;
constexpr float kGravity = 2.0f * kHeight / (kJumpTime * kJumpTime);  // 256
constexpr float kTakeOff = 2.0f * kHeight / kJumpTime;                 // 128

// Floor top at y = 96; a block of three tiles with its left face at x = 216 and its top at y = 72; a
// one-way platform at y = 72 over x 96..128; a slope up to a solid tile at y = 88 and down again.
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
    "#......./#\\................##..........#",  // 11
    "########################################",  // 12
};
constexpr float kFloorRest = 96.0f - kHalfHeight - kMargin;  // where a standing actor's centre is
constexpr float kBlockTopRest = 72.0f - kHalfHeight - kMargin;

class PhysicsSimulation : public Simulation {
protected:
    void SetUp() override {
        Simulation::SetUp();
        Room(kRoom);
    }
    // Walks right off the block's top edge, until the ground is left.
    void WalkOffTheBlock() {
        for (int steps = 0; Physics()->bGrounded && steps < 60; ++steps) Step(Move(1.0f));
    }
};

TEST_F(PhysicsSimulation, ConstantsGiveTakeOffSpeedAndGravityFromHeightAndTime) {
    ASSERT_NE(Spawn(40.0f, 86.0f), nullptr);
    NPhysicsComponent* const physics = Physics();
    EXPECT_FLOAT_EQ(physics->CANON_JUMP_UP, kTakeOff);
    EXPECT_FLOAT_EQ(physics->CANON_GRAV_DOWN, kGravity);
    EXPECT_FLOAT_EQ(physics->CANON_GRAV_DOWN_SHORT, kGravity / kShortScalar);
    EXPECT_FLOAT_EQ(physics->TERMINAL_VELOCITY, kTakeOff);  // one jump: a fall from its own height
    Step(Move(0.0f));
    EXPECT_FLOAT_EQ(actor->Spatial()->Game_Curr.Acceleration.y, kGravity) << "gravity pulls towards +y, away from up";
}

TEST_F(PhysicsSimulation, FallFollowsTheVerletStepAndLandsOnTheFloor) {
    float const y0 = 60.0f;  // nothing within the 12-unit reach of the spawn grounding
    ASSERT_NE(Spawn(40.0f, y0), nullptr);
    EXPECT_FALSE(Physics()->bGrounded);
    // From rest with no earlier acceleration, step k has the entity at g dt^2 k (k - 1) / 2.
    int k = 0;
    while (!Physics()->bGrounded && k < 60) {
        Step(Move(0.0f));
        ++k;
        if (Physics()->bGrounded) break;
        float const expected = y0 + kGravity * kStep * kStep * static_cast<float>(k * (k - 1)) * 0.5f;
        ASSERT_NEAR(Position().y, expected, 1e-3f) << "step " << k;
    }
    ASSERT_TRUE(Physics()->bGrounded);
    // A straight drop ends exactly the margin above the floor and stops there.
    EXPECT_NEAR(Position().y, kFloorRest, 1e-4f);
    EXPECT_FLOAT_EQ(Position().x, 40.0f);
    EXPECT_NEAR(Velocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(Count("landed"), 1);
    Steps(30, Move(0.0f));
    EXPECT_NEAR(Position().y, kFloorRest, 1e-4f) << "standing still stays put";
    EXPECT_EQ(Count("landed"), 1) << "standing is not landing again";
    EXPECT_EQ(Physics()->JumpsRemaining, Physics()->MaxJumps);
}

TEST_F(PhysicsSimulation, SpawnedNearTheFloorIsPlacedOnIt) {
    ASSERT_NE(Spawn(40.0f, 80.0f), nullptr);  // 7.985 above where it stands: within the drop of 12
    EXPECT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kFloorRest, 1e-4f);
    EXPECT_TRUE(Physics()->bSkipInitialGrounding);
    EXPECT_EQ(Count("spawned"), 1);
    EXPECT_EQ(Count("landed"), 0) << "placing is no landing";
}

TEST_F(PhysicsSimulation, ASecondJumpInTheAirTakesTheSecondHeightAtOnce) {
    ASSERT_NE(Spawn(40.0f, 86.0f, "MaxJumps=\"2\" JumpsRemaining=\"2\"",
                    "<Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"60\" JumpTime=\"0.5\"><Jump Height=\"32\"/><Jump Height=\"16\"/></Constants>"),
              nullptr);
    Step(Move(0.0f));
    Step(Jump());
    Steps(30, Hold());  // to the apex of the first
    EXPECT_EQ(Physics()->JumpsRemaining, 1) << "leaving the ground took one";
    EXPECT_EQ(Count("ungrounded"), 1);
    float const apex = Position().y;
    Step(Jump());
    EXPECT_EQ(actor->jumps, (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(Physics()->THIS_JUMP_UP, std::sqrt(2.0f * 16.0f * kGravity)) << "the second height under the same gravity";
    EXPECT_EQ(Physics()->JumpsRemaining, 0) << "an air jump is used at once";
    EXPECT_EQ(Count("ungrounded"), 1) << "no second departure";
    float highest = Position().y;
    for (int k = 0; k < 40; ++k) {
        Step(Hold());
        highest = std::min(highest, Position().y);
    }
    EXPECT_NEAR(apex - highest, 16.0f, 0.05f);
    Step(Jump());
    EXPECT_EQ(actor->jumps.size(), 2u) << "no third jump";
}

TEST_F(PhysicsSimulation, WalkingMovesAtFootSpeedAndStopsAtAWall) {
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
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-4f) << "the wall took the velocity into it";
    EXPECT_TRUE(Physics()->bGrounded);
    EXPECT_FALSE(Physics()->bWallHugging) << "walls do not count while standing";
    EXPECT_GT(Count("wall"), 0);
}

TEST_F(PhysicsSimulation, FullJumpRisesOnTheParabolaToTheJumpHeight) {
    ASSERT_NE(Spawn(40.0f, 86.0f), nullptr);
    Step(Move(0.0f));
    float const ground = Position().y;
    Step(Jump());
    EXPECT_FLOAT_EQ(Physics()->THIS_JUMP_UP, kTakeOff);
    float highest = ground;
    for (int k = 1; k <= 60; ++k) {
        if (k > 1) Step(Hold());
        float const t = static_cast<float>(k) * kStep;
        if (k <= 30) {
            ASSERT_NEAR(ground - Position().y, kTakeOff * t - 0.5f * kGravity * t * t, 2e-3f) << "step " << k;
        }
        highest = std::min(highest, Position().y);
    }
    // 0.5 s is a whole number of steps, so the apex itself is a step.
    EXPECT_NEAR(ground - highest, kHeight, 2e-3f);
    Steps(30, Move(0.0f));
    EXPECT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kFloorRest, 1e-3f);
    EXPECT_EQ(actor->jumps, std::vector<int>{0});
}

// The data component lives above collision and answers through the hooks the engine's components
// install: a "JumpHeightBonus" datum adds to the jump's height, and without the hooks nothing is read.
TEST_F(PhysicsSimulation, AJumpHeightBonusDatumRaisesTheJumpThroughTheInstalledAnswers) {
    struct Case {
        bool installed;
        float height;
    };
    Case const cases[] = {{true, kHeight + 16.0f}, {false, kHeight}};
    for (Case const& c : cases) {
        ASSERT_NE(Spawn(40.0f, 86.0f), nullptr);
        NDataComponent* const data = actor->AddComponent<NDataComponent>();
        NHashedString const bonus("JumpHeightBonus");
        data->CreateDatum(bonus);
        ASSERT_TRUE(data->SetDatum(bonus, GenericData(16.0f)));
        if (!c.installed) NCollisionHooks::Set(NCollisionHooks{});
        Step(Move(0.0f));
        Step(Jump());
        EXPECT_FLOAT_EQ(Physics()->THIS_JUMP_HEIGHT, c.height) << c.installed;
        EXPECT_FLOAT_EQ(Physics()->THIS_JUMP_UP, std::sqrt(2.0f * c.height * kGravity)) << c.installed;
        NEntityFactory::DestroyEntity(actor);
        actor = nullptr;
    }
}

TEST_F(PhysicsSimulation, ReleasedAtOnceTheJumpReachesTheShortHeight) {
    ASSERT_NE(Spawn(40.0f, 86.0f), nullptr);
    Step(Move(0.0f));
    float const ground = Position().y;
    Step(Jump());
    // The first step rises under full gravity g; the release makes the rest short-jump gravity g / s,
    // which the Verlet step blends in over one step (the position still with g, the velocity with the
    // mean of the two); from there the rise is v^2 / 2g'.
    float const gShort = kGravity / kShortScalar;
    float const h1 = kTakeOff * kStep - 0.5f * kGravity * kStep * kStep;
    float const v1 = kTakeOff - kGravity * kStep;
    float const h2 = h1 + v1 * kStep - 0.5f * kGravity * kStep * kStep;
    float const v2 = v1 - 0.5f * (kGravity + gShort) * kStep;
    float const expectedPeak = h2 + v2 * v2 / (2.0f * gShort);
    float highest = ground;
    for (int k = 0; k < 40; ++k) {
        Step(Move(0.0f));
        highest = std::min(highest, Position().y);
    }
    EXPECT_EQ(Physics()->GravityAlpha, 1.0f) << "landed again";
    EXPECT_NEAR(ground - highest, expectedPeak, 0.02f);
    EXPECT_LT(ground - highest, kHeight * kShortScalar + kTakeOff * kStep) << "about half the full height";
}

TEST_F(PhysicsSimulation, HoldingPastTheJumpTimeKeepsTheFullJumpAfterARelease) {
    ASSERT_NE(Spawn(40.0f, 86.0f), nullptr);
    Step(Move(0.0f));
    float const ground = Position().y;
    Step(Jump());
    float highest = Position().y;
    for (int k = 0; k < 31; ++k) {  // past 0.5 s
        Step(Hold());
        highest = std::min(highest, Position().y);
    }
    EXPECT_TRUE(Physics()->bReleasedJump) << "held past the jump time counts as released";
    for (int k = 0; k < 10; ++k) {
        Step(Move(0.0f));
        highest = std::min(highest, Position().y);
    }
    EXPECT_NEAR(ground - highest, kHeight, 0.02f);
    EXPECT_EQ(Physics()->GravityAlpha, 1.0f);
}

// How long a jump has been held is counted in the steps it took, not read off the game clock: a clock far
// into a session has coarser floats, and a jump time of a whole number of steps (0.3 s at 60 steps a
// second) would end the hold a step sooner or later depending on when the jump began. A replay made at
// another time of a session than its recording must jump, and come down, the same way.
TEST_F(PhysicsSimulation, AHeldJumpRisesAndFallsAlikeWhenItBeginsEarlyOrLateInASession) {
    char const* const constants = "<Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"60\" JumpTime=\"0.3\" ShortJumpScalar=\"0.5\"><Jump Height=\"32\"/></Constants>";
    float const sessionTimes[] = {0.0f, 1.0f, 10.0f, 55.0f, 100.0f, 300.0f, 1000.0f};
    std::vector<float> first;
    for (float const sessionTime : sessionTimes) {
        // The clock as a session's steps leave it.
        Now() = 0.0f;
        while (Now() < sessionTime) Now() += kStep;
        ASSERT_NE(Spawn(40.0f, 86.0f, "", constants), nullptr);
        Step(Move(0.0f));
        float const ground = Position().y;
        std::vector<float> heights;  // above the ground, step by step
        Step(Jump());
        for (int k = 0; k < 18; ++k) {  // held for the jump time, then let go
            Step(Hold());
            heights.push_back(ground - Position().y);
        }
        for (int k = 0; k < 30; ++k) {
            Step(Move(0.0f));
            heights.push_back(ground - Position().y);
        }
        if (first.empty()) first = heights;
        EXPECT_EQ(heights, first) << "a jump begun " << sessionTime << " s into the session";
        NEntityFactory::DestroyEntity(actor);
        actor = nullptr;
    }
}

TEST_F(PhysicsSimulation, AJumpShortlyAfterWalkingOffALedgeStillJumps) {
    ASSERT_NE(Spawn(226.0f, 62.0f), nullptr);
    ASSERT_NEAR(Position().y, kBlockTopRest, 1e-3f);
    WalkOffTheBlock();
    ASSERT_FALSE(Physics()->bGrounded);
    EXPECT_EQ(Count("ungrounded"), 1);
    EXPECT_EQ(Physics()->JumpsRemaining, 0);
    EXPECT_GT(Physics()->JumpTimers[NPhysicsComponent::kGraceTimer], 0.0f);
    Steps(2, Move(1.0f));
    float const before = Position().y;
    Step(Jump(1.0f));  // 3 steps, 0.05 s, after leaving
    EXPECT_EQ(actor->jumps, std::vector<int>{0}) << "jump number 0: the lost jump came back";
    EXPECT_NEAR(Velocity().y, -kTakeOff + kGravity * kStep, 1e-2f);
    EXPECT_LT(Position().y, before);
}

TEST_F(PhysicsSimulation, AJumpTooLongAfterWalkingOffIsOnlyBuffered) {
    ASSERT_NE(Spawn(226.0f, 62.0f), nullptr);
    WalkOffTheBlock();
    Steps(7, Move(0.0f));  // 0.117 s: the grace time is over
    Step(Jump());
    EXPECT_TRUE(actor->jumps.empty());
    EXPECT_GT(Velocity().y, 0.0f) << "still falling";
    EXPECT_GT(Physics()->JumpTimers[NPhysicsComponent::kJumpBufferTimer], 0.0f);
}

TEST_F(PhysicsSimulation, AJumpPressedJustBeforeLandingFiresOnTheStepAfter) {
    // A dry run finds the landing step; the second run presses three steps (0.05 s) before it.
    ASSERT_NE(Spawn(226.0f, 62.0f), nullptr);
    WalkOffTheBlock();
    int fall = 0;
    while (!Physics()->bGrounded && fall < 120) {
        Step(Move(0.0f));
        ++fall;
    }
    ASSERT_TRUE(Physics()->bGrounded);
    NEntityFactory::DestroyEntity(actor);

    ASSERT_NE(Spawn(226.0f, 62.0f), nullptr);
    WalkOffTheBlock();
    Steps(fall - 3, Move(0.0f));
    ASSERT_FALSE(Physics()->bGrounded);
    Step(Jump());
    EXPECT_TRUE(actor->jumps.empty()) << "no jumps left in the air";
    Steps(2, Move(0.0f));
    ASSERT_TRUE(Physics()->bGrounded) << "landed";
    EXPECT_TRUE(actor->jumps.empty());
    Step(Move(0.0f));
    EXPECT_EQ(actor->jumps, std::vector<int>{0}) << "the buffered jump, without a new press";
    EXPECT_NEAR(Velocity().y, -kTakeOff + kGravity * kStep, 1e-2f);
}

TEST_F(PhysicsSimulation, ClingingToAWallSlowsTheFallAndGripsAfterTheInputLetsGo) {
    ASSERT_NE(Spawn(30.0f, 86.0f, "bCanWallJump=\"true\""), nullptr);
    Step(Jump(-1.0f));
    for (int k = 0; k < 60 && !Physics()->bWallHugging; ++k) Step(Hold(-1.0f));
    ASSERT_TRUE(Physics()->bWallHugging);
    EXPECT_NEAR(Position().x, 8.0f + kHalfWidth + kMargin, 1e-3f);
    EXPECT_EQ(Physics()->WallJumpNormal, NVec3(1.0f, 0.0f, 0.0f));
    EXPECT_GT(Physics()->JumpTimers[NPhysicsComponent::kWallJumpTimer], 0.0f);
    // Falling along the wall: no faster than a fifth of the terminal velocity.
    for (int k = 0; k < 20 && Velocity().y <= 0.0f; ++k) Step(Move(-1.0f));
    Steps(10, Move(-1.0f));
    ASSERT_FALSE(Physics()->bGrounded);
    EXPECT_LE(Velocity().y, 0.2f * Physics()->TERMINAL_VELOCITY + 1e-3f);
    // Let go: the grip keeps pushing into the wall for 0.15 s, then the entity leaves it.
    Steps(8, Move(0.0f));
    EXPECT_TRUE(Physics()->bWallHugging) << "still gripping after 0.133 s";
    Steps(4, Move(0.0f));
    EXPECT_FALSE(Physics()->bWallHugging) << "let go after 0.15 s";
}

TEST_F(PhysicsSimulation, AWallJumpLeavesAtFootSpeedAndThePushFadesOverAFewTenths) {
    ASSERT_NE(Spawn(30.0f, 86.0f, "bCanWallJump=\"true\""), nullptr);
    Step(Jump(-1.0f));
    for (int k = 0; k < 60 && !Physics()->bWallHugging; ++k) Step(Hold(-1.0f));
    ASSERT_TRUE(Physics()->bWallHugging);
    EXPECT_EQ(Physics()->JumpsRemaining, 0) << "the wall leaves MaxJumps - 1";
    Step(Jump(0.0f));
    ASSERT_EQ(actor->jumps.size(), 2u);
    EXPECT_NEAR(Velocity().x, kFootSpeed, 1e-3f);
    EXPECT_NEAR(Velocity().y, -kTakeOff + kGravity * kStep, 1e-2f) << "the wall refilled the jumps";
    // Without input the push fades linearly over 0.4 s: k steps after the jump, S (0.4 - k dt) / 0.4.
    for (int k = 2; k <= 20; ++k) {
        Step(Hold(0.0f));
        ASSERT_NEAR(Velocity().x, kFootSpeed * (0.4f - static_cast<float>(k) * kStep) / 0.4f, 1e-2f) << "step " << k;
    }
}

TEST_F(PhysicsSimulation, WalkingUpASlopeFollowsItsSurface) {
    ASSERT_NE(Spawn(40.0f, 86.0f), nullptr);
    bool onSlope = false;
    for (int k = 0; k < 120 && Position().x < 78.0f; ++k) {
        Step(Move(1.0f));
        float const x = Position().x;
        // Over the crest the slide up the slope carries the walker a little into the air.
        if (x < 75.0f) {
            ASSERT_TRUE(Physics()->bGrounded) << "step " << k;
        }
        if (x > 69.0f && x < 75.0f) {
            onSlope = true;
            // The slope's surface for the centre runs from (68, 88) to (76, 80); the margin is measured
            // along its normal.
            ASSERT_NEAR(Position().y, 88.0f - (x - 68.0f) - kMargin * std::sqrt(2.0f), 0.01f) << "x " << x;
        }
    }
    EXPECT_TRUE(onSlope);
    EXPECT_GT(Position().x, 76.0f);
    Steps(10, Move(0.0f));
    EXPECT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, 88.0f - kHalfHeight - kMargin, 1e-3f) << "on top of the tile behind the slope";
}

TEST_F(PhysicsSimulation, OneWayPlatformIsPassedFromBelowAndStoodOnFromAbove) {
    ASSERT_NE(Spawn(112.0f, 86.0f), nullptr);  // under the one-way platform at y 72
    Step(Move(0.0f));
    Step(Jump());
    Steps(60, Hold());
    EXPECT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kBlockTopRest, 1e-3f) << "on the platform";
    EXPECT_EQ(Count("landed"), 1);
}

TEST_F(PhysicsSimulation, ShallowLedgeEntityIsJumpedThroughStoodOnAndDroppedThrough) {
    EntityTest::AddDefinition("ledge.ndd",
                              "<Spatial><Position><Vector X=\"280\" Y=\"70\"/></Position></Spatial>"
                              "<Collision ShallowLedge=\"True\"><Primitive Name=\"Top\" Type=\"Box\" Default=\"true\">"
                              "<Extents><Vector X=\"16\" Y=\"2\"/></Extents></Primitive></Collision>");
    NEntity* const ledge = NEntityFactory::BuildEntity(EntityTest::Defs({"ledge.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(ledge, nullptr);
    ASSERT_NE(Spawn(280.0f, 86.0f), nullptr);
    float const onLedge = 68.0f - kHalfHeight - kMargin;
    Step(Move(0.0f));
    Step(Jump());
    float highest = Position().y;
    for (int k = 0; k < 60; ++k) {
        Step(Hold());
        highest = std::min(highest, Position().y);
    }
    EXPECT_LT(highest, onLedge) << "rose through the ledge from below";
    ASSERT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, onLedge, 1e-3f) << "stands on it";
    EXPECT_TRUE(Physics()->bCanDownJump);
    Controls drop = Move(0.0f);
    drop.dropThrough = true;
    Step(drop);
    EXPECT_TRUE(Physics()->IsDownJumping());
    Steps(40, Move(0.0f));
    EXPECT_NEAR(Position().y, kFloorRest, 1e-3f) << "dropped through to the floor";
}

TEST_F(PhysicsSimulation, RunningJumpCarriesOntoTheHigherBlock) {
    ASSERT_NE(Spawn(175.0f, 86.0f), nullptr);
    Step(Move(1.0f));
    float const startX = Position().x;
    Step(Jump(1.0f));
    int airSteps = 1;
    while (!Physics()->bGrounded && airSteps < 120) {
        Step(Hold(1.0f));
        ++airSteps;
    }
    ASSERT_TRUE(Physics()->bGrounded);
    EXPECT_NEAR(Position().y, kBlockTopRest, 1e-3f);
    // Up the full 32 and down the 8 to the block's top: T + sqrt(2 * 8 / g) = 0.75 s, at foot speed all along.
    float const airTime = kJumpTime + std::sqrt(2.0f * (kHeight - (96.0f - 72.0f)) / kGravity);
    EXPECT_NEAR(static_cast<float>(airSteps) * kStep, airTime, 2.0f * kStep);
    EXPECT_NEAR(Position().x - startX, kFootSpeed * kStep * static_cast<float>(airSteps), 1e-2f);
    EXPECT_EQ(Physics()->JumpsRemaining, Physics()->MaxJumps);
    EXPECT_EQ(Count("landed"), 1) << "placing at the spawn is no landing";
}

}  // namespace

namespace {

// A walker that may push runs into a crate that may be pushed (one that does not block): each touch
// pushes the crate on by what was left of the walker's step, (1 - f) * step * speed, away from the
// walker; the crate's next frame blend starts from where it stood before.
TEST_F(PhysicsSimulation, AWalkerPushesACrateByTheRestOfItsStep) {
    EntityTest::AddDefinition("crate.ndd",
                              "<Spatial><Position><Vector X=\"60\" Y=\"88\"/></Position></Spatial>"
                              "<Collision><Primitive Name=\"C\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>"
                              "<Pusher CanBePushed=\"true\"/>");
    NEntity* const crate = NEntityFactory::BuildEntity(EntityTest::Defs({"crate.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(crate, nullptr);
    NSpatialComponent* const crateSpatial = crate->GetComponent<NSpatialComponent>();
    for (int pushes = 0; pushes < 2; ++pushes) {
        bool const canPush = pushes == 1;
        crateSpatial->Game_Curr.Position = NVec3(60.0f, 88.0f, 0.0f);
        crateSpatial->ResetInterpolation();
        crateSpatial->ExternalOffsets.setSize(0);
        ASSERT_NE(Spawn(40.0f, 86.0f, "", ""), nullptr);
        NPusherComponent* const pusher = actor->AddComponent<NPusherComponent>();
        pusher->canPush = canPush;
        float moved = 0.0f;
        for (int k = 0; k < 30; ++k) {
            float const before = crateSpatial->Game_Curr.Position.x;
            Step(Move(1.0f));
            float const step = crateSpatial->Game_Curr.Position.x - before;
            ASSERT_GE(step, 0.0f) << "pushed away from the walker, never towards it";
            ASSERT_LE(step, kFootSpeed * kStep + 1e-4f) << "at most the rest of one step";
            moved += step;
        }
        if (!canPush) {
            EXPECT_EQ(moved, 0.0f) << "a walker that may not push leaves the crate";
        } else {
            EXPECT_GT(moved, 0.0f);
            EXPECT_TRUE(pusher->pushAttempts.count == 0) << "carried out in the same step";
            ASSERT_GT(crateSpatial->ExternalOffsets.count, 0u);
            float offsets = 0.0f;
            for (uint32_t i = 0; i < crateSpatial->ExternalOffsets.count; ++i) offsets += crateSpatial->ExternalOffsets[i].x;
            EXPECT_NEAR(offsets, moved, 1e-3f) << "every push is kept for the crate's next blend";
        }
        NEntityFactory::DestroyEntity(actor);
    }
}

float QuarterFraction() { return 0.25f; }

TEST(SpatialBlend, FramesBlendTheLastTwoStepsByTheInterpolationFraction) {
    NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, &QuarterFraction});
    NSpatialComponent s;
    s.Game_Curr.Position = NVec3(0, 0, 0);
    s.Game_Curr.Velocity = NVec3(60, 0, 0);
    s.ResetInterpolation();
    s.Integrate(1.0f / 60.0f);
    s.PostTick(kTickGroupFixedStep, 1.0f / 60.0f);
    EXPECT_EQ(s.Render_Curr.Position, NVec3(0, 0, 0)) << "only the per-frame tick blends";
    s.PostTick(kTickGroupGameFrame, 1.0f / 60.0f);
    EXPECT_NEAR(s.Render_Curr.Position.x, 0.25f, 1e-6f);
    s.PostTick(kTickGroupGameFrame, 1.0f / 60.0f);
    EXPECT_NEAR(s.Render_Prev.Position.x, 0.25f, 1e-6f);
    NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
}

}  // namespace

namespace {

std::vector<bool>& LandingEffects() {
    static std::vector<bool> effects;
    return effects;
}
void RecordLanding(NEntity*, NCollisionResult const&, bool effects) { LandingEffects().push_back(effects); }

// Walking off the block drops 24 units and lands at sqrt(2 g 24), about 111 units a second: effects play
// when that is faster than the threshold, a fraction of the take-off speed of 128.
TEST_F(PhysicsSimulation, LandingEffectsPlayForFallsFasterThanTheThreshold) {
    struct Case {
        char const* threshold;
        bool effects;
    } const cases[] = {{"0.5", true}, {"-0.5", true}, {"0.9", false}};
    for (Case const& c : cases) {
        LandingEffects().clear();
        std::string const constants = std::string("<Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"60\" JumpTime=\"0.5\" EffectsThreshold=\"") +
                                      c.threshold + "\"><Jump Height=\"32\"/></Constants>";
        ASSERT_NE(Spawn(226.0f, 62.0f, "", constants), nullptr);
        Physics()->OnLandHooks.functions.push(&RecordLanding);
        WalkOffTheBlock();
        for (int k = 0; k < 60 && !Physics()->bGrounded; ++k) Step(Move(0.0f));
        ASSERT_EQ(LandingEffects().size(), 1u) << c.threshold;
        EXPECT_EQ(LandingEffects()[0], c.effects) << c.threshold;
        NEntityFactory::DestroyEntity(actor);
    }
}

}  // namespace
