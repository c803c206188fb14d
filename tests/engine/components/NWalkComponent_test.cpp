// Footsteps from walking, the step sway, and the pusher's flags and push list.
#include "NWalkComponent.h"

#include <cmath>
#include <limits>

#include "engine/entity/EntityTestSupport.h"
#include "NPhysicsComponent.h"
#include "NPusherComponent.h"

using namespace EntityTest;

namespace {

// One recorded call of the footstep player. The name is kept as a std::string, so it stays
// readable after the caller's buffer is gone.
struct Played {
    std::string name;
    float volume;
};
// Shared by the recorder and the tests because the player is a plain function with no fixture to
// write to. Both globals outlive a test, so SetUp resets them.
std::vector<Played> gPlayed;
bool gSoundsExist = true;
// Stands in for the audio player. Returning false reports that no sound was played, which the walk
// component uses to decide whether to change feet.
bool RecordFootstep(char const* name, float volume) {
    if (!gSoundsExist) return false;
    gPlayed.push_back(Played{name, volume});
    return true;
}

class WalkTest : public Fixture {
protected:
    NEntity* walker = nullptr;
    NWalkComponent* walk = nullptr;
    NPhysicsComponent* physics = nullptr;

    void SetUp() override {
        Fixture::SetUp();
        gPlayed.clear();
        gSoundsExist = true;
        NWalkComponent::footstepPlayer = &RecordFootstep;
        AddDefinition("walker.ndd", "<Walk/><Physics/>");
        walker = NEntityFactory::BuildEntity(Defs({"walker.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so it
        // must not rely on walker being set.
        ASSERT_NE(walker, nullptr);
        walk = walker->GetComponent<NWalkComponent>();
        physics = walker->GetComponent<NPhysicsComponent>();
        // Footsteps sound only on the ground, so the tests start grounded and the airborne test
        // clears this itself.
        physics->bGrounded = true;
    }
    void TearDown() override {
        // The player is a static member shared by every walk component; left in place, the
        // recorder would go on catching footsteps after this fixture ends.
        NWalkComponent::footstepPlayer = &NWalkComponent::PlayFootstepThroughAudio;
        Fixture::TearDown();
    }
};

// "Footstep_Right_3" -> "Right".
std::string Foot(std::string const& name) { return name.substr(9, name.rfind('_') - 9); }

// The first movement steps at once and each later step comes three units on, hence 1, 4, 7 and 10.
// Each step is 0.95 times as loud as the one before: 0.95, then 0.95 * 0.95 = 0.9025, and so on.
TEST_F(WalkTest, TenUnitsFromRestStepAtTheFirstFourthSeventhAndTenth) {
    std::vector<int> stepsAt;
    for (int unit = 1; unit <= 10; ++unit) {
        size_t const before = gPlayed.size();
        walk->Step(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
        if (gPlayed.size() > before) stepsAt.push_back(unit);
    }
    EXPECT_EQ(stepsAt, (std::vector<int>{1, 4, 7, 10}));
    float const volumes[] = {0.95f, 0.9025f, 0.857375f, 0.81450625f};
    ASSERT_EQ(gPlayed.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(gPlayed[i].volume, volumes[i], 1e-6f);
        EXPECT_EQ(Foot(gPlayed[i].name), i % 2 == 0 ? "Right" : "Left");
        // The name ends in a one-digit variant; only its range is checked, not which one was
        // picked.
        int const n = gPlayed[i].name.back() - '0';
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 4);
    }
    // Three hundred more units give about a hundred steps, enough for the fading to reach its
    // floor. Moving along y shows that the direction does not matter.
    for (int unit = 0; unit < 300; ++unit) walk->Step(NVec3(0.0f, 1.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(walk->volume, NWalkComponent::kLeastVolume);
}

TEST_F(WalkTest, StoppingStepsOnceAtFullVolumeAndTheNextMovementStepsAtOnce) {
    walk->Step(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
    walk->Step(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
    size_t const walking = gPlayed.size();
    walk->Step(NVec3(0.0f, 0.0f, 0.0f), 1.0f);  // the stop
    ASSERT_EQ(gPlayed.size(), walking + 1);
    EXPECT_FLOAT_EQ(gPlayed.back().volume, 1.0f);
    EXPECT_EQ(walk->phase, 0.0f);
    walk->Step(NVec3(0.0f, 0.0f, 0.0f), 1.0f);  // standing still: no more
    EXPECT_EQ(gPlayed.size(), walking + 1);
    // Half a unit is enough, because stopping cleared the wait for the next step.
    walk->Step(NVec3(0.5f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(gPlayed.size(), walking + 2);
    // A call with dt 0 while moving is no stop.
    walk->Step(NVec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(gPlayed.size(), walking + 2);
}

TEST_F(WalkTest, AirborneWalkersStaySilentButKeepCounting) {
    // The first unit restarts the countdown at 3 though nothing sounds, and the second brings it
    // down to 2. The phase advances by the distance, 1 + 1 = 2.
    physics->bGrounded = false;
    walk->Step(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
    walk->Step(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_TRUE(gPlayed.empty());
    EXPECT_FLOAT_EQ(walk->stepCountdown, 2.0f);
    EXPECT_FLOAT_EQ(walk->phase, 2.0f);
}

TEST_F(WalkTest, FeetAlternateOnlyWhileTheSoundsExist) {
    gSoundsExist = false;
    walk->Step(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(walk->foot, 0);
    gSoundsExist = true;
    // After a reset the next unit steps at once, so exactly one sound is expected below.
    walk->Reset();
    walk->Step(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(walk->foot, 1);
    ASSERT_EQ(gPlayed.size(), 1u);
    EXPECT_EQ(Foot(gPlayed[0].name), "Right");
}

TEST_F(WalkTest, PhaseStaysInItsPeriodWhateverTheStep) {
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        NVec3 velocity;
        float dt;
    } const cases[] = {
        {NVec3(1e30f, 0.0f, 0.0f), 1e8f},  // overflows to infinity
        {NVec3(inf, 0.0f, 0.0f), 1.0f},
        {NVec3(nan, 0.0f, 0.0f), 1.0f},
        {NVec3(1.0f, 0.0f, 0.0f), inf},
        {NVec3(1.0f, 0.0f, 0.0f), nan},
        {NVec3(3e7f, 0.0f, 0.0f), 1.0f},  // far beyond the period: one step, not ten million
    };
    for (Case const& c : cases) {
        walk->Step(c.velocity, c.dt);  // returns: no endless subtraction
        // Comparisons with NaN are false, so these two checks also reject a NaN phase. The cases
        // share one walker, so a bad phase would carry over into the next case.
        EXPECT_GE(walk->phase, 0.0f);
        EXPECT_LT(walk->phase, NWalkComponent::kPhasePeriod);
    }
}

TEST_F(WalkTest, StepWaveFollowsThePhase) {
    // The wave is a sine of period 6 and height pi / 2: a quarter period, 1.5, gives the peak and
    // 4.5 the trough.
    struct Case {
        float phase, wave;
    } const cases[] = {{0.0f, 0.0f}, {1.5f, 1.5707964f}, {3.0f, 0.0f}, {4.5f, -1.5707964f}};
    for (Case const& c : cases) {
        walk->phase = c.phase;
        EXPECT_NEAR(walk->GetStepWave(), c.wave, 1e-4f);
    }
    walk->phase = 0.75f;  // between table entries the sine is interpolated
    EXPECT_NEAR(walk->GetStepWave(), 1.5707964f * std::sin(6.2831853f * 0.75f / 6.0f), 1e-3f);
    // The factor is 1.5 / pi, which scales the peak of pi / 2 to 0.75.
    EXPECT_FLOAT_EQ(NWalkComponent::GetStepWaveFactor(), 0.4774648f);
}

TEST(PusherTest, FlagsAcceptOnlyTrueAndThePushListIsBounded) {
    // Letter case is ignored, but other affirmative words such as "1" and "yes" read as false.
    struct Case {
        char const* xml;
        bool canPush, canBePushed;
    } const cases[] = {
        {"<Pusher CanPush=\"TRUE\" CanBePushed=\"true\"/>", true, true},
        {"<Pusher CanPush=\"1\" CanBePushed=\"yes\"/>", false, false},
        {"<Pusher CanPush=\"true\"/>", true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        NDefFile file;
        file.LoadXMLFromText(c.xml, static_cast<int>(std::strlen(c.xml)));
        NPusherComponent pusher;
        // Set beforehand so that the row without CanBePushed can tell a kept value from one
        // overwritten with false.
        pusher.canBePushed = true;
        pusher.ReadDefinition(file.children[0], false);
        EXPECT_EQ(pusher.canPush, c.canPush);
        // A key that is absent keeps the earlier value.
        EXPECT_EQ(pusher.canBePushed, std::strstr(c.xml, "CanBePushed") != nullptr ? c.canBePushed : true);
    }
    NPusherComponent pusher;
    NHandle const someone(pusher.GetHandle());
    // The same handle and direction are added every time: duplicates are not merged, and each
    // takes a place until the list is full. The next attempt is then refused and the count stays
    // at the limit.
    for (uint32_t i = 0; i < NPusherComponent::kMaxPushAttempts; ++i) EXPECT_TRUE(pusher.AddPushAttempt(someone, NVec3(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(pusher.AddPushAttempt(someone, NVec3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(pusher.pushAttempts.count, NPusherComponent::kMaxPushAttempts);
    pusher.ClearPushAttempts();
    EXPECT_EQ(pusher.pushAttempts.count, 0u);
}

}  // namespace
