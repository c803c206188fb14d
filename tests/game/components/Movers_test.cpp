// The movers' paths over time against their formulas: bullet streams firing on their period, the sine
// wave, the orbit, the flyer's pursuit and bob, the homing turn and the boomerang arc; what each keeps
// over a save and a rebuild; and the definitions that would divide by zero or loop for ever.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MoverTestSupport.h"
#include "NCamera.h"
#include "NDataComponent.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NRNGComponent.h"
#include "NSerialResource.h"
#include "NSpawnComponent.h"

namespace {

using namespace MoverTest;

constexpr unsigned int kGUID = 0x1234u;

class Movers : public Fixture {};

// ---- Bullet streams ----

TEST_F(Movers, EachStreamFiresAtItsPhaseThenEveryRateSeconds) {
    EntityTest::AddDefinition("Bullet.ndd", "<Spatial/>");
    struct Case {
        char const* stream;
        std::vector<float> shots;  // times in seconds within the first 3 s
    } const cases[] = {
        {"<Stream Phase=\"0.5\" Rate=\"1\"/>", {0.5f, 1.5f, 2.5f}},
        {"<Stream Phase=\"0\" Rate=\"1.25\"/>", {kStep, 1.25f, 2.5f}},  // phase 0 fires in the first step
        {"<Stream Rate=\"2\" Phase=\"1\"/><Stream Rate=\"3\" Phase=\"0.25\"/>", {0.25f, 1.0f}},
        {"<Stream Rate=\"0\" Phase=\"0.5\"/>", {0.5f}},     // no period: one shot, then silence
        {"<Stream Rate=\"-1\" Phase=\"1\"/>", {1.0f}},
        {"<Stream Rate=\"nan\" Phase=\"0.1\"/>", {0.1f}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.stream);
        Now() = 0.0f;
        GameEntities().clear();
        NEntity* const turret = Build(At(40.0f, 60.0f) + "<Bullet>" + std::string(c.stream) + "</Bullet>");
        std::vector<float> fired;
        while (Now() < 3.0f - kStep * 0.5f) {
            size_t const before = GameEntities().size();
            Step();
            for (size_t i = before; i < GameEntities().size(); ++i) fired.push_back(Now());
        }
        ASSERT_EQ(fired.size(), c.shots.size());
        // Each shot falls in the fixed step that reaches its time.
        for (size_t i = 0; i < fired.size(); ++i) {
            EXPECT_GE(fired[i], c.shots[i] - 1e-4f) << i;
            EXPECT_LT(fired[i], c.shots[i] + kStep * 1.01f) << i;
        }
        NEntityFactory::DestroyEntity(turret);
        for (NEntity* bullet : GameEntities()) NEntityFactory::DestroyEntity(bullet);
    }
}

TEST_F(Movers, ABulletLeavesFromTheTurretAtItsAngleSpeedAndGravity) {
    EntityTest::AddDefinition("Bullet.ndd", "<Spatial><Position><Vector Z=\"3\"/></Position><Velocity><Vector Z=\"1\"/></Velocity></Spatial>");
    struct Case {
        float angle, speed, gravity;
        int bounces;
        NVec3 velocity;
    } const cases[] = {
        {0.0f, 100.0f, 0.0f, 0, NVec3(100.0f, 0.0f, 100.0f)},
        {90.0f, 50.0f, 0.0f, 2, NVec3(0.0f, -50.0f, 50.0f)},  // up is -y
        {180.0f, 80.0f, 200.0f, 1, NVec3(-80.0f, 0.0f, 80.0f)},
        {45.0f, 10.0f, -5.0f, 3, NVec3(7.0710678f, -7.0710678f, 10.0f)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.angle);
        GameEntities().clear();
        std::string const stream = "<Stream Phase=\"0\" Rate=\"10\" Angle=\"" + std::to_string(c.angle) + "\" Speed=\"" + std::to_string(c.speed) +
                                   "\" Gravity=\"" + std::to_string(c.gravity) + "\" Bounces=\"" + std::to_string(c.bounces) + "\"/>";
        NEntity* const turret = Build(At(40.0f, 60.0f) + "<Bullet>" + stream + "</Bullet>");
        Step();
        ASSERT_EQ(GameEntities().size(), 1u);
        NEntity* const bullet = GameEntities()[0];
        EXPECT_NEAR(Position(bullet).x, 40.0f, 1e-4f);
        EXPECT_NEAR(Position(bullet).y, 60.0f, 1e-4f);
        EXPECT_EQ(Position(bullet).z, 3.0f);  // the bullet's own depth
        EXPECT_NEAR(Velocity(bullet).x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(Velocity(bullet).y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(Velocity(bullet).z, c.velocity.z, 1e-3f);
        EXPECT_EQ(Acceleration(bullet).y, c.gravity);
        EXPECT_EQ(Spatial(bullet)->Render_Curr.Position.x, Position(bullet).x);  // no slide from the origin
        GenericData bounces;
        ASSERT_TRUE(bullet->GetComponent<NDataComponent>()->GetDatum(NHashedString("Bounces"), bounces));
        EXPECT_EQ(bounces.data.intValue, c.bounces);
        NEntityFactory::DestroyEntity(turret);
        NEntityFactory::DestroyEntity(bullet);
    }
}

TEST_F(Movers, AStepLongerThanTheRateFiresSeveralBulletsAndAMissingBulletOnlyAdvancesTheTimer) {
    NEntity* const turret = Build(At(0.0f, 0.0f) + "<Bullet><Stream Phase=\"0.1\" Rate=\"0.1\"/></Bullet>");
    BulletComponent* const bullets = turret->GetComponent<BulletComponent>();
    bullets->Tick(kTickGroupFixedStep, 0.5f);  // no "Bullet.ndd": nothing built
    EXPECT_TRUE(GameEntities().empty());
    EXPECT_NEAR(bullets->streams[0].Timer, 0.1f, 1e-5f);
    EntityTest::AddDefinition("Bullet.ndd", "<Spatial/>");
    bullets->Tick(kTickGroupFixedStep, 0.35f);
    EXPECT_EQ(GameEntities().size(), 3u);
    bullets->Tick(kTickGroupGameFrame, 5.0f);  // only the fixed step fires
    EXPECT_EQ(GameEntities().size(), 3u);
}

// A turret shoots only at a player who can see it: out of the view the fixed steps keep (one screen round
// the step eye) or while a boss is introduced its streams wait, and they go on from where they stood once it
// is seen again. The camera as drawn follows the hero between steps as each frame falls and decides nothing
// here: it is left far off, as a frame might leave it.
TEST_F(Movers, ATurretHoldsItsFireOutOfTheStepsViewAndDuringABossIntro) {
    EntityTest::AddDefinition("Bullet.ndd", "<Spatial/>");
    static NCamera camera{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    static NVec3 eye;
    static bool introducing = false, eyeKnown = true;
    camera.SetPosition(NVec3(1000.0f, 1000.0f, -17.0f));
    introducing = false;
    GameServices services = GetGameServices();
    services.getCamera = [] { return &camera; };
    services.getStepViewEye = [](NVec3& out) {
        out = eye;
        return eyeKnown;
    };
    services.bossIntroHoldsFire = [] { return introducing; };
    SetGameServices(services);
    struct Case {
        char const* name;
        NVec3 at;
        bool known;  // the steps keep an eye yet
        bool intro;
        bool fires;
    } const cases[] = {
        {"in view", {200.0f, 100.0f, 0.0f}, true, false, true},
        {"at the view's edge", {256.0f, 208.0f, 0.0f}, true, false, true},
        {"right of the view", {300.0f, 100.0f, 0.0f}, true, false, false},
        {"below the view", {128.0f, 300.0f, 0.0f}, true, false, false},
        {"in view during an intro", {200.0f, 100.0f, 0.0f}, true, true, false},
        // Before the player's first step nothing holds it, as without a camera before.
        {"far off before the steps keep a view", {900.0f, 900.0f, 0.0f}, false, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntities().clear();
        introducing = c.intro;
        eyeKnown = c.known;
        eye = NVec3(128.0f, 104.0f, -17.0f);  // the screen 0..256 by 0..208
        NEntity* const turret = Build(At(c.at.x, c.at.y) + "<Bullet><Stream Phase=\"0.5\" Rate=\"1\"/></Bullet>");
        BulletComponent* const bullets = turret->GetComponent<BulletComponent>();
        bullets->Tick(kTickGroupFixedStep, 2.0f);
        EXPECT_EQ(GameEntities().size(), c.fires ? 2u : 0u);
        // Two shots at 0.5 and 1.5 s leave half a period; a held stream still waits its whole phase.
        EXPECT_NEAR(bullets->streams[0].Timer, 0.5f, 1e-5f);
        // Seen again (the step view over it, the intro over): the stream goes on from its phase.
        eye = NVec3(c.at.x, c.at.y, -17.0f);
        introducing = false;
        bullets->Tick(kTickGroupFixedStep, 0.5f);
        EXPECT_EQ(GameEntities().size(), c.fires ? 3u : 1u);
        NEntityFactory::DestroyEntity(turret);
        for (NEntity* bullet : GameEntities()) NEntityFactory::DestroyEntity(bullet);
    }
    eyeKnown = true;
}

TEST_F(Movers, ARebuiltTurretStartsEveryStreamAgainFromItsPhase) {
    EntityTest::AddDefinition("Bullet.ndd", "<Spatial/>");
    NEntity* turret = Build(At(0.0f, 0.0f) + "<GUID/><Bullet><Stream Phase=\"0.5\" Rate=\"1\"/></Bullet>", NHandle(), kGUID, "turret.ndd");
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_NE(turret->GetComponent<BulletComponent>()->streams[0].Timer, 0.5f);
    NEntityFactory::DestroyEntity(turret);
    turret = Build("", NHandle(), kGUID, "turret.ndd");
    BulletComponent* const rebuilt = turret->GetComponent<BulletComponent>();
    ASSERT_EQ(rebuilt->streams.count, 1);
    EXPECT_EQ(rebuilt->streams[0].Timer, 0.5f);
}

TEST_F(Movers, TheGamesTurretFiresItsTwoStreamsOfTheGamesBullet) {
    std::string const turret = WorldTest::ReadDataFile("game/entities/Turret.ndd.xml"), bullet = WorldTest::ReadDataFile("game/entities/Bullet.ndd.xml");
    ASSERT_FALSE(turret.empty());
    ASSERT_FALSE(bullet.empty());
    EntityTest::AddDefinition("Bullet.ndd", bullet.c_str());
    EntityTest::AddDefinition("Turret.ndd", turret.c_str());
    NEntity* const gun = NEntityFactory::BuildEntity(EntityTest::Defs({"Turret.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(gun, nullptr);
    Spatial(gun)->Game_Curr.Position = NVec3(200.0f, 100.0f, 0.0f);
    StepTo(1.0f);
    ASSERT_EQ(GameEntities().size(), 1u);
    EXPECT_LT(Velocity(GameEntities()[0]).x, 0.0f);  // straight left
    EXPECT_NEAR(Velocity(GameEntities()[0]).y, 0.0f, 1e-4f);
    StepTo(2.0f);
    ASSERT_EQ(GameEntities().size(), 2u);
    NEntity* const lob = GameEntities()[1];
    EXPECT_LT(Velocity(lob).x, 0.0f);
    EXPECT_LT(Velocity(lob).y, 0.0f);  // up and to the left
    EXPECT_GT(Acceleration(lob).y, 0.0f);  // then falling back
    GenericData bounces;
    ASSERT_TRUE(lob->GetComponent<NDataComponent>()->GetDatum(NHashedString("Bounces"), bounces));
    EXPECT_EQ(bounces.data.intValue, 1);
    StepTo(4.0f);
    EXPECT_EQ(GameEntities().size(), 4u);
}

// ---- Sine wave ----

// The wave A sin(w t + phase), w = 2 pi / wavelength x speed: each step sets its derivatives for the wave
// time reached, and the integrated path rises and falls by the wave's height once per wavelength.
TEST_F(Movers, APlacedWaveFollowsItsSineAtItsSpeedAndWavelength) {
    struct Case {
        char const* keys;
        float speed, height, wavelength, phase;
        int facing;
    } const cases[] = {
        {"", 64.0f, 80.0f, 96.0f, 0.0f, NFacingComponent::kRight},  // the defaults: a cycle of 1.5 s
        {"XSpeed=\"32\" WaveMag=\"20\" WaveFreq=\"64\"", 32.0f, 20.0f, 64.0f, 0.0f, NFacingComponent::kLeft},
        {"WavePhase=\"1.5707963\"", 64.0f, 80.0f, 96.0f, kPi / 2.0f, NFacingComponent::kRight},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.keys);
        Now() = 0.0f;
        std::string const facing = c.facing == NFacingComponent::kLeft ? "Left" : "Right";
        std::string const xml = At(128.0f, 100.0f) + "<Facing Facing=\"" + facing + "\"/><SineWave " + c.keys + "/>";
        float const w = 2.0f * kPi / c.wavelength * c.speed, a = c.height * 0.5f, dir = c.facing == NFacingComponent::kLeft ? -1.0f : 1.0f;
        // The derivatives the steps set, unmoved by an integration.
        NEntity* const still = Build(xml);
        for (float t : {0.25f, 0.375f, 0.75f, 1.125f, 1.5f, 2.0f}) {
            StepTo(t);
            float const wt = w * Now() + c.phase;
            EXPECT_EQ(Velocity(still).x, dir * c.speed) << t;
            EXPECT_NEAR(Velocity(still).y, a * w * std::cos(wt), a * w * 1e-3f) << t;
            EXPECT_NEAR(Acceleration(still).y, -a * w * w * std::sin(wt), a * w * w * 1e-3f) << t;
        }
        NEntityFactory::DestroyEntity(still);
        // The path: its height from crest to trough and the distance between crests.
        Now() = 0.0f;
        NEntity* const wave = Mover(xml);
        float top = 1e9f, bottom = -1e9f, previousY = Position(wave).y, previousDy = 0.0f;
        std::vector<float> crests;  // x where the path turns from rising to falling on screen (its top)
        while (Now() < 4.0f) {
            Step();
            float const y = Position(wave).y, dy = y - previousY;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (previousDy < 0.0f && dy >= 0.0f) crests.push_back(Position(wave).x);
            previousY = y;
            previousDy = dy;
        }
        EXPECT_NEAR(Position(wave).x, 128.0f + dir * c.speed * Now(), 0.05f);
        EXPECT_NEAR(bottom - top, c.height, c.height * 0.02f);
        ASSERT_GE(crests.size(), 2u);
        for (size_t i = 1; i < crests.size(); ++i) EXPECT_NEAR(std::fabs(crests[i] - crests[i - 1]), c.wavelength, c.speed * kStep * 1.01f);
        integrated.clear();
        NEntityFactory::DestroyEntity(wave);
    }
}

TEST_F(Movers, AWaveAtAQuarterPhaseStartsAtItsLowestPointWithAnUpwardPull) {
    NEntity* const wave = Mover(At(10.0f, 10.0f) + "<Facing Facing=\"Right\"/><SineWave WavePhase=\"1.5707963\"/>");
    wave->GetComponent<SineWaveComponent>()->Tick(kTickGroupFixedStep, 0.0f);
    EXPECT_NEAR(Velocity(wave).y, 0.0f, 1e-3f);
    EXPECT_LT(Acceleration(wave).y, 0.0f);
    float const w = 2.0f * kPi / 96.0f * 64.0f;
    EXPECT_NEAR(Acceleration(wave).y, -40.0f * w * w, 0.01f);
}

TEST_F(Movers, AStunnedWaveStopsDeadAndResumesTheSameWave) {
    NEntity* const wave = Mover(At(0.0f, 50.0f) + "<Facing Facing=\"Right\"/><Health Max=\"3\" Default=\"3\"/><SineWave/>");
    SineWaveComponent* const sine = wave->GetComponent<SineWaveComponent>();
    StepTo(0.5f);
    float const time = sine->WaveTime;
    NVec3 const at = Position(wave);
    wave->GetComponent<NHealthComponent>()->RemStunTime = 1.0f;
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(sine->WaveTime, time);
    EXPECT_EQ(Velocity(wave).x, 0.0f);
    EXPECT_EQ(Velocity(wave).y, 0.0f);
    EXPECT_EQ(Acceleration(wave).y, 0.0f);
    EXPECT_NEAR(Position(wave).x, at.x, 0.01f);
    wave->GetComponent<NHealthComponent>()->RemStunTime = 0.0f;
    Step();
    EXPECT_NEAR(sine->WaveTime, time + kStep, 1e-5f);
    EXPECT_EQ(Velocity(wave).x, 64.0f);
}

TEST_F(Movers, AWaveWithoutSpeedOrWavelengthFliesFlatInsteadOfDividingByZero) {
    for (char const* keys : {"WaveFreq=\"0\" WavePhase=\"1\"", "XSpeed=\"0\" WavePhase=\"1\"", "XSpeed=\"0\" WaveFreq=\"0\" WavePhase=\"2\""}) {
        SCOPED_TRACE(keys);
        NEntity* const wave = Mover(At(20.0f, 40.0f) + "<Facing Facing=\"Right\"/><SineWave " + std::string(keys) + "/>");
        SineWaveComponent* const sine = wave->GetComponent<SineWaveComponent>();
        EXPECT_EQ(sine->WaveTime, 0.0f);
        for (int i = 0; i < 30; ++i) Step();
        EXPECT_TRUE(std::isfinite(Position(wave).x));
        EXPECT_EQ(Position(wave).y, 40.0f);
        EXPECT_EQ(Velocity(wave).y, 0.0f);
        EXPECT_EQ(Acceleration(wave).y, 0.0f);
        integrated.clear();
        NEntityFactory::DestroyEntity(wave);
    }
}

bool RoomArea(float bounds[4]) {
    float const area[4] = {0.0f, 208.0f, 0.0f, 256.0f};
    for (int i = 0; i < 4; ++i) bounds[i] = area[i];
    return true;
}

TEST_F(Movers, ASpawnedWaveEntersFromTheSideAwayFromThePlayerInsideTheBand) {
    GameServices services = GetGameServices();
    services.getRoomAreaBounds = &RoomArea;
    SetGameServices(services);
    NEntity* const spawner = Build("<Spawn RNG=\"Waves\"/>");
    struct Case {
        float playerX, playerY;
        char const* keys;
        float startX;
        int facing;
        float lo, hi;  // the band the start lies in
    } const cases[] = {
        {30.0f, 100.0f, "", 256.0f + 16.0f, NFacingComponent::kLeft, 40.0f, 168.0f},   // player near the left edge
        {230.0f, 100.0f, "", -16.0f, NFacingComponent::kRight, 40.0f, 168.0f},         // near the right edge
        {30.0f, 100.0f, "StartNearPlayerY=\"true\" NearPlayerYRange=\"20\" NearPlayerYOffset=\"5\"", 272.0f, NFacingComponent::kLeft, 95.0f, 115.0f},
        // Clamped below the top, the band turns over: the start lies between its ends as the formula gives.
        {30.0f, 10.0f, "StartNearPlayerY=\"true\" NearPlayerYRange=\"20\"", 272.0f, NFacingComponent::kLeft, 20.0f, 40.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.keys);
        ThePlayer() = Build(At(c.playerX, c.playerY));
        NEntity* const wave = Build(At(0.0f, 0.0f) + "<Facing/><SineWave " + std::string(c.keys) + "/>", spawner->GetHandle());
        EXPECT_EQ(Position(wave).x, c.startX);
        EXPECT_EQ(wave->GetComponent<NFacingComponent>()->facing, c.facing);
        EXPECT_GE(Position(wave).y, c.lo - 1e-3f);
        EXPECT_LE(Position(wave).y, c.hi + 1e-3f);
        // Already moving inward, with the wave's derivatives for its random start.
        EXPECT_EQ(Velocity(wave).x, c.facing == NFacingComponent::kLeft ? -64.0f : 64.0f);
        NEntityFactory::DestroyEntity(wave);
        NEntityFactory::DestroyEntity(ThePlayer());
    }
}

// ---- Radial orbit ----

TEST_F(Movers, AnOrbitCirclesItsPlacePointOpeningOutOverItsFirstFifthOfASecond) {
    struct Case {
        char const* keys;
        char const* facing;
        float grow, spin, phase, radius;
        float sx;
    } const cases[] = {
        {"InitRadius=\"32\" Spin=\"1\"", "Right", 0.0f, 1.0f, 0.0f, 32.0f, 1.0f},
        {"InitRadius=\"32\" Spin=\"1\"", "Left", 0.0f, 1.0f, 0.0f, 32.0f, -1.0f},  // mirrored: counterclockwise
        {"InitRadius=\"8\" Grow=\"16\" Spin=\"0.5\" Phase=\"0.25\"", "Right", 16.0f, 0.5f, 0.25f, 8.0f, 1.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.keys);
        Now() = 0.0f;
        NEntity* const orbiter = Mover(At(100.0f, 80.0f) + "<Facing Facing=\"" + c.facing + "\"/><Radial " + c.keys + "/>");
        EXPECT_EQ(Position(orbiter).x, 100.0f);  // at time 0 it sits on its centre
        EXPECT_EQ(Position(orbiter).y, 80.0f);
        for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.6f}) {
            StepTo(t);
            float const time = Now();
            float const ramp = time < 0.2f ? time / 0.2f : 1.0f;
            float const r = ramp * (c.grow * time + c.radius), a = 2.0f * kPi * (c.spin * time + c.phase);
            // Placed on the circle by the step, then moved along it by the integration of that step.
            float const w = 2.0f * kPi * c.spin;
            float const nx = std::cos(a) * r * c.sx - std::sin(a) * r * w * c.sx * kStep, ny = std::sin(a) * r + std::cos(a) * r * w * kStep;
            EXPECT_NEAR(Position(orbiter).x, 100.0f + nx, 0.3f) << t;
            EXPECT_NEAR(Position(orbiter).y, 80.0f + ny, 0.3f) << t;
        }
        integrated.clear();
        NEntityFactory::DestroyEntity(orbiter);
    }
}

TEST_F(Movers, AnOrbitWaitsAtTheOriginUntilItsOwnerIsPlaced) {
    NEntity* const orbiter = Build("<Spatial/><Facing Facing=\"Right\"/><Radial InitRadius=\"10\" Spin=\"1\"/>");
    RadialComponent* const radial = orbiter->GetComponent<RadialComponent>();
    for (int i = 0; i < 6; ++i) Step();
    EXPECT_FALSE(radial->Anchored);
    EXPECT_EQ(Position(orbiter).x, 0.0f);
    Spatial(orbiter)->Game_Curr.Position = NVec3(50.0f, 60.0f, 0.0f);
    Step();
    EXPECT_TRUE(radial->Anchored);
    EXPECT_EQ(radial->Centre.x, 50.0f);
    EXPECT_NEAR(radial->Time, 7.0f * kStep, 1e-5f);  // time ran while it waited
    Spatial(orbiter)->Game_Curr.Position = NVec3(500.0f, 500.0f, 0.0f);  // pushed away: put back on its circle
    Step();
    EXPECT_LT(std::fabs(Position(orbiter).x - 50.0f), 11.0f);
}

// ---- Flying pursuer ----

TEST_F(Movers, AFlyerAcceleratesTowardThePlayerUpToItsCapAndKeepsItsPullNearHim) {
    ThePlayer() = Build(At(400.0f, 50.0f));
    NEntity* const flyer = Mover(At(0.0f, 50.0f) + "<Facing Facing=\"Left\"/><Flying/><Event Name=\"x\"/>");
    struct Check {
        float t, vx;
    } const checks[] = {{0.5f, 64.0f}, {0.75f, 96.0f}, {1.0f, 128.0f}, {1.5f, 128.0f}};
    for (Check const& c : checks) {
        StepTo(c.t);
        // The cap applies before each step's integration, which may add one step of pull.
        EXPECT_NEAR(Velocity(flyer).x, std::min(c.vx, 128.0f + 128.0f * kStep), 128.0f * kStep * 1.01f) << c.t;
        EXPECT_EQ(Acceleration(flyer).x, 128.0f);
    }
    // Within MinDist of the player the pull is kept: the flyer overshoots, then turns back beyond it.
    Spatial(flyer)->Game_Curr.Position.x = 380.0f;
    Step();
    EXPECT_EQ(Acceleration(flyer).x, 128.0f);
    Spatial(flyer)->Game_Curr.Position.x = 460.0f;
    Step();
    EXPECT_EQ(Acceleration(flyer).x, -128.0f);
}

// A flyer placed within MinDist of the player has no pull to keep: it takes up a course (on along its
// travel, else toward the player, else the way it faces) and then swings to and fro around him.
TEST_F(Movers, AFlyerThatStartsBesideThePlayerTakesACourseAndSwingsAroundHim) {
    constexpr float kPlayerX = 400.0f;
    ThePlayer() = Build(At(kPlayerX, 50.0f));
    struct Case {
        char const* what;
        float x, vx;
        char const* facing;
        float pull;
        NEntity* flyer;
        float minX, maxX;
    } cases[] = {
        {"at rest left of him", 380.0f, 0.0f, "", 128.0f},
        {"at rest right of him", 430.0f, 0.0f, "", -128.0f},
        {"at rest on him facing right", kPlayerX, 0.0f, "<Facing Facing=\"Right\"/>", 128.0f},
        {"at rest on him facing left", kPlayerX, 0.0f, "<Facing Facing=\"Left\"/>", -128.0f},
        {"at rest on him with no facing", kPlayerX, 0.0f, "", -128.0f},
        {"drifting away from him", 390.0f, -10.0f, "", -128.0f},
        {"at rest just outside his reach", kPlayerX - 49.0f, 0.0f, "", 128.0f},
    };
    for (Case& c : cases) {
        c.flyer = Mover(At(c.x, 50.0f, c.vx) + c.facing + "<Flying/>");
        ASSERT_NE(c.flyer, nullptr) << c.what;
        c.minX = c.maxX = c.x;
    }
    Step();
    for (Case const& c : cases) EXPECT_EQ(Acceleration(c.flyer).x, c.pull) << c.what;
    // Over a few seconds each one leaves its place and passes the player on both sides, never faster
    // than its cap.
    while (Now() < 6.0f) {
        Step();
        for (Case& c : cases) {
            c.minX = std::min(c.minX, Position(c.flyer).x);
            c.maxX = std::max(c.maxX, Position(c.flyer).x);
            EXPECT_LE(std::fabs(Velocity(c.flyer).x), 128.0f + 128.0f * kStep * 1.01f) << c.what;
        }
    }
    for (Case const& c : cases) {
        EXPECT_LT(c.minX, kPlayerX - 48.0f) << c.what;
        EXPECT_GT(c.maxX, kPlayerX + 48.0f) << c.what;
    }
}

TEST_F(Movers, AFlyerBobsByItsOwnClockAndTurnsItsFacingOnceEachChange) {
    ThePlayer() = Build(At(0.0f, 50.0f));
    NEntity* const flyer = Mover(At(200.0f, 50.0f, 30.0f) +
                                 "<Facing Facing=\"Right\"/><Flying><Event Name=\"OnSetFacing\"><Action Text=\"turned\"/></Event></Flying>");
    FlyingComponent* const flying = flyer->GetComponent<FlyingComponent>();
    EXPECT_EQ(flying->PhaseShift, 0.0f);  // no random stream: phase 0
    EXPECT_FALSE(flying->bNeedsPhaseShiftInit);
    // In open air a flyer rides its bob about the level it took at its first step: its vertical speed is
    // the bob's, and its height the bob's above that level, but for what a step's integration loses (the
    // pull back to its bob makes up for that).
    // Its clock counts the steps since it was made.
    NEntity* const bobber = Mover(At(0.0f, 90.0f) + "<Flying/>");
    FlyingComponent const* const bob = bobber->GetComponent<FlyingComponent>();
    EXPECT_EQ(bob->BobClock(), 0.0f);
    Step();
    float const level = Position(bobber).y - std::sin(3.0f * bob->BobClock()) * 12.0f;
    for (float t : {0.1f, 0.5f, 1.0f, 2.0f}) {
        float const madeAt = Now() - bob->BobClock();
        StepTo(t);
        EXPECT_NEAR(bob->BobClock(), Now() - madeAt, 1e-4f) << t;
        EXPECT_NEAR(Velocity(bobber).y, std::cos(3.0f * bob->BobClock()) * 36.0f, 4.0f) << t;
        EXPECT_NEAR(Acceleration(bobber).y, -std::sin(3.0f * bob->BobClock()) * 108.0f, 1e-3f) << t;
        EXPECT_NEAR(Position(bobber).y, level + std::sin(3.0f * bob->BobClock()) * 12.0f, 1.5f) << t;
    }
    int turns = 0;
    for (std::string const& s : EntityTest::Ran()) turns += s == "turned" ? 1 : 0;
    EXPECT_EQ(turns, 1);  // right to left once, as it started moving right away from the player
    EXPECT_EQ(flyer->GetComponent<NFacingComponent>()->facing, NFacingComponent::kLeft);
}

TEST_F(Movers, ARestoredFlyerKeepsItsPhaseAndPlaceAndAnInactiveOneIsLeftAlone) {
    EntityTest::AddDefinition("flyer.ndd", "<GUID/><Spatial><Position><Vector X=\"10\" Y=\"100\"/></Position></Spatial>"
                                           "<RNG/><Flying RNG=\"Bob\"/>");
    NEntity* flyer = Build("", NHandle(), kGUID, "flyer.ndd");
    FlyingComponent* flying = flyer->GetComponent<FlyingComponent>();
    float const phase = flying->PhaseShift;
    EXPECT_GT(phase, 0.0f);
    EXPECT_NEAR(Position(flyer).y, 100.0f + 12.0f * std::sin(phase), 1e-3f);
    flying->bActive = false;
    Spatial(flyer)->Game_Curr.Velocity = NVec3(5.0f, 6.0f, 0.0f);
    float const y = Position(flyer).y;
    NEntityFactory::DestroyEntity(flyer);
    flyer = Build("", NHandle(), kGUID, "flyer.ndd");
    flying = flyer->GetComponent<FlyingComponent>();
    EXPECT_NEAR(flying->PhaseShift, phase, 1e-5f);
    EXPECT_FALSE(flying->bActive);
    EXPECT_FALSE(flying->bNeedsPhaseShiftInit);
    EXPECT_NEAR(Position(flyer).y, y, 1e-3f);  // not shifted again
    ThePlayer() = Build(At(300.0f, 0.0f));
    Step();
    EXPECT_EQ(Velocity(flyer).x, 5.0f);
    EXPECT_EQ(Velocity(flyer).y, 6.0f);
}

// A flyer's bob is its own: made, or restored from a save, it goes on step for step alike whatever the
// program's clock reads then, at once or after other play (a replay started later in the program than its
// recording, whose saved state it starts from, and the flyers made while it runs). Before, the bob followed
// the program's clock since its start, which neither a save nor a recording holds: a drone recorded at
// 148.41 px was replayed at 148.87 and 149.06, and one made at step 278 of a recording bobbed from 584.8 s
// recorded and from 819.6 s replayed.
TEST_F(Movers, ARestoredFlyerBobsOnAlikeWhateverTheProgramsClockReads) {
    EntityTest::AddDefinition("flyer.ndd", "<GUID/><Spatial><Position><Vector X=\"10\" Y=\"100\"/></Position></Spatial>"
                                           "<RNG/><Flying RNG=\"Bob\"/>");
    struct Case {
        char const* what;
        float madeAt;      // the program's clock when it is made
        float restoredAt;  // the program's clock when it is restored
    } const cases[] = {{"restored at once", 0.0f, 0.5f},
                       {"restored after other play", 0.0f, 1000.25f},
                       {"restored in a new program", 0.0f, 0.0f},
                       {"made later in the program, as during a recording or its replay", 517.75f, 518.25f}};
    std::vector<std::vector<float>> heights;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NSerialResource::DestroyInstance();  // a session of its own: no flyer saved yet
        Now() = c.madeAt;
        ThePlayer() = Build(At(300.0f, 100.0f));
        NEntity* flyer = Build("", NHandle(), kGUID, "flyer.ndd");
        integrated = {flyer};
        for (int i = 0; i < 30; ++i) Step();
        NEntityFactory::DestroyEntity(flyer);  // saved
        Now() = c.restoredAt;
        flyer = Build("", NHandle(), kGUID, "flyer.ndd");
        integrated = {flyer};
        heights.emplace_back();
        for (int i = 0; i < 90; ++i) {
            Step();
            heights.back().push_back(Position(flyer).y);
        }
        integrated.clear();
        NEntityFactory::DestroyEntity(flyer);
        NEntityFactory::DestroyEntity(ThePlayer());
        ThePlayer() = nullptr;
        EXPECT_EQ(heights.back(), heights.front()) << "its heights in the 90 steps after the restore, against those restored at once";
    }
    float const lowest = *std::min_element(heights[0].begin(), heights[0].end()), highest = *std::max_element(heights[0].begin(), heights[0].end());
    EXPECT_GT(highest - lowest, 12.0f) << "the flyer bobbed in the steps compared";
}

// ---- Homing ----

TEST_F(Movers, AHomingShotTurnsTowardItsTargetAtItsRateKeepingItsSpeed) {
    ThePlayer() = Build(At(100.0f, 0.0f));
    struct Case {
        char const* speed;
        float k;  // the part of the turn taken in one step
    } const cases[] = {{"", 1.0f}, {"Speed=\"2\"", 2.0f / 60.0f}, {"Speed=\"-3\"", 0.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.speed);
        NEntity* const shot = Build(At(0.0f, 0.0f, 0.0f, 50.0f) + "<Homing Target=\"Mark\" " + c.speed + "/>");
        ASSERT_EQ(shot->GetComponent<HomingComponent>()->Target.GetObject(), nullptr);  // tags need the logic core's tokens
        shot->GetComponent<HomingComponent>()->Target = ThePlayer()->GetHandle();
        Step();
        NVec3 const b = NVec3(0.0f, 50.0f, 0.0f) + (NVec3(50.0f, 0.0f, 0.0f) - NVec3(0.0f, 50.0f, 0.0f)) * c.k;
        NVec3 const expected = b * (50.0f / b.Length());
        EXPECT_NEAR(Velocity(shot).x, expected.x, 1e-3f);
        EXPECT_NEAR(Velocity(shot).y, expected.y, 1e-3f);
        EXPECT_NEAR(Velocity(shot).Length(), 50.0f, 1e-3f);
        NEntityFactory::DestroyEntity(shot);
    }
}

NEntity* TheTarget(NHashedString token, NHandle, NHandle) { return token == NHashedString("Player") ? ThePlayer() : nullptr; }

TEST_F(Movers, AHomingShotFliesStraightAtItsTargetInThePlaneAndOnOnceItIsGone) {
    NDefinedComponent::LogicHooks logic = NDefinedComponent::GetLogicHooks();
    logic.resolveEntityToken = &TheTarget;
    NDefinedComponent::SetLogicHooks(logic);
    ThePlayer() = Build(At(300.0f, 400.0f) + "");
    Spatial(ThePlayer())->Game_Curr.Position.z = 90.0f;  // depth is ignored
    NEntity* const shot = Mover(At(0.0f, 0.0f, 100.0f, 0.0f) + "<Homing Target=\"player\"/>");
    NEntity* const resting = Mover(At(10.0f, 0.0f) + "<Homing Target=\"Player\"/>");
    for (int i = 0; i < 30; ++i) Step();
    NVec3 const to = Position(ThePlayer()) - Position(shot);
    EXPECT_NEAR(Velocity(shot).x / 100.0f, to.x / std::sqrt(to.x * to.x + to.y * to.y), 1e-3f);
    EXPECT_EQ(Velocity(shot).z, 0.0f);
    EXPECT_EQ(Velocity(resting).Length(), 0.0f);  // homing never starts motion
    NVec3 const heading = Velocity(shot);
    NEntityFactory::DestroyEntity(ThePlayer());
    ThePlayer() = nullptr;
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(Velocity(shot).x, heading.x);
    EXPECT_EQ(Velocity(shot).y, heading.y);
}

TEST_F(Movers, AHomingShotOnItsTargetStopsOnlyWhenItTurnsFully) {
    ThePlayer() = Build(At(5.0f, 5.0f));
    for (char const* speed : {"", "Speed=\"6\""}) {
        NEntity* const shot = Build(At(5.0f, 5.0f, 30.0f, 40.0f) + "<Homing " + speed + "/>");
        shot->GetComponent<HomingComponent>()->Target = ThePlayer()->GetHandle();
        shot->GetComponent<HomingComponent>()->Tick(kTickGroupFixedStep, kStep);
        if (speed[0] == '\0') {
            EXPECT_EQ(Velocity(shot).Length(), 0.0f);
        } else {
            EXPECT_NEAR(Velocity(shot).x, 30.0f, 1e-3f);  // shrunk, then rescaled: the same direction
            EXPECT_NEAR(Velocity(shot).y, 40.0f, 1e-3f);
        }
    }
}

// ---- Boomerang ----

TEST_F(Movers, ABoomerangThrownAgainstItsPullStopsAndComesBackThroughItsStart) {
    NEntity* const boomerang = Mover(At(0.0f, 20.0f, 200.0f) + "<Facing Facing=\"Right\"/><Boomerang Acc=\"-400\"/>");
    EXPECT_EQ(Acceleration(boomerang).x, -400.0f);  // set at the build: the first step curves
    // x(t) = 200 t - 200 t^2
    for (float t : {0.25f, 0.5f, 0.75f, 1.0f, 1.25f}) {
        StepTo(t);
        EXPECT_NEAR(Position(boomerang).x, 200.0f * Now() - 200.0f * Now() * Now(), 0.05f) << t;
        EXPECT_NEAR(Velocity(boomerang).x, 200.0f - 400.0f * Now(), 0.05f) << t;
    }
    boomerang->GetComponent<NFacingComponent>()->facing = NFacingComponent::kUp;
    Step();
    EXPECT_EQ(Acceleration(boomerang).x, 0.0f);
    EXPECT_EQ(Acceleration(boomerang).y, 400.0f);
    NEntity* const straight = Mover(At(0.0f, 0.0f, 50.0f) + "<Facing/><Boomerang Acc=\"-400\"/>");
    Step();
    EXPECT_EQ(Acceleration(straight).Length(), 0.0f);
    EXPECT_EQ(Velocity(straight).x, 50.0f);
}

// ---- Saving ----

// The movers that keep nothing start afresh from their definition when the saved entity is built again;
// none of them leaves a block in the save.
TEST_F(Movers, AMoverThatKeepsNothingStartsAfreshWhenItsEntityIsBuiltAgain) {
    struct Case {
        char const* name;
        char const* blocks;
        NHashedString tag;
        void (*change)(NEntity*);
        void (*check)(NEntity*);
    } const cases[] = {
        {"wave.ndd", "<Facing Facing=\"Right\"/><SineWave WavePhase=\"0.5\"/>", NHashedString("SineWave"),
         [](NEntity* e) { e->GetComponent<SineWaveComponent>()->XSpeed = 5.0f; },
         [](NEntity* e) {
             SineWaveComponent const* const c = e->GetComponent<SineWaveComponent>();
             EXPECT_EQ(c->XSpeed, 64.0f);
             EXPECT_NEAR(c->WaveTime, 0.5f / c->AngularFrequency(64.0f), 1e-5f);
         }},
        {"orbit.ndd", "<Facing Facing=\"Right\"/><Radial InitRadius=\"10\" Spin=\"1\"/>", NHashedString("Radial"), nullptr,
         [](NEntity* e) {
             RadialComponent const* const c = e->GetComponent<RadialComponent>();
             EXPECT_EQ(c->Time, 0.0f);
             EXPECT_TRUE(c->Anchored);
             EXPECT_EQ(c->Centre.x, Position(e).x);  // a new centre where it stood
         }},
        {"homing.ndd", "<Homing Speed=\"3\"/>", NHashedString("Homing"), [](NEntity* e) { e->GetComponent<HomingComponent>()->Speed = 9.0f; },
         [](NEntity* e) { EXPECT_EQ(e->GetComponent<HomingComponent>()->Speed, 3.0f); }},
        {"boomerang.ndd", "<Facing Facing=\"Left\"/><Boomerang Acc=\"-50\"/>", NHashedString("Boomerang"),
         [](NEntity* e) { e->GetComponent<BoomerangComponent>()->Acc = 7.0f; },
         [](NEntity* e) {
             EXPECT_EQ(e->GetComponent<BoomerangComponent>()->Acc, -50.0f);
             EXPECT_EQ(Acceleration(e).x, 50.0f);
         }},
        {"walker.ndd", "<Overworld/>", NHashedString("Overworld"),
         [](NEntity* e) {
             OverworldComponent* const w = e->GetComponent<OverworldComponent>();
             w->inputHoldOff = 0.0f;
             w->Step(kStep, NVec2(1.0f, 0.0f));
         },
         [](NEntity* e) {
             OverworldComponent const* const w = e->GetComponent<OverworldComponent>();
             EXPECT_EQ(w->state, OverworldComponent::kStanding);
             EXPECT_EQ(w->inputHoldOff, OverworldComponent::kInputHoldOff);
         }},
    };
    unsigned int guid = 0x500u;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NEntity* entity = Build(At(30.0f, 40.0f) + "<GUID/>" + c.blocks, NHandle(), ++guid, c.name);
        ASSERT_NE(entity, nullptr);
        for (int i = 0; i < 10; ++i) Step();
        if (c.change != nullptr) c.change(entity);
        NEntityFactory::DestroyEntity(entity);
        bool found = false;
        NSerialDataPackage const& package = NSerialResource::GetInstance()->GetPackage(guid, &found, NHashedString());
        ASSERT_TRUE(found);
        EXPECT_TRUE(package.GetChildByName(c.tag)->dummy != 0);
        entity = Build("", NHandle(), guid, c.name);
        ASSERT_NE(entity, nullptr);
        c.check(entity);
        NEntityFactory::DestroyEntity(entity);
    }
}

}  // namespace
