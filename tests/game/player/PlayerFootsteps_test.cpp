// What the player hears of its own walking and where it hears from: footsteps counted off from the ground
// the body really covers, and the listener of positional sound following the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "NAudioComponent.h"
#include "NWalkComponent.h"
#include "PlayerTestSupport.h"

using namespace PlayerTest;

namespace {

// One call the walk component made to its footstep player: the sound's name, which carries the
// foot, and the volume asked for.
struct Footstep {
    std::string name;
    float volume;
};
// Global because footstepPlayer takes a plain function, which can't reach the fixture. It outlives
// a test, so SetUp empties it.
std::vector<Footstep> gFootsteps;
bool RecordFootstep(char const* name, float volume) {
    gFootsteps.push_back(Footstep{name, volume});
    return true;
}

// Floor top at row 20 (y 160), a wall whose left face is at x 200.
std::vector<std::string> const kRoom = OpenRoom({{16, "#........................##....#"},
                                                 {17, "#........................##....#"},
                                                 {18, "#........................##....#"},
                                                 {19, "#........................##....#"}});

class PlayerFootsteps : public Rooms {
protected:
    void SetUp() override {
        Rooms::SetUp();
        gFootsteps.clear();
        NWalkComponent::footstepPlayer = &RecordFootstep;
        NAudioComponent::SetListener(NHandle());
        Tiles(kRoom);
    }
    // The footstep player and the listener are static and outlast the fixture, so both are put
    // back here; otherwise a later test would go on recording into gFootsteps.
    void TearDown() override {
        NAudioComponent::SetListener(NHandle());
        NWalkComponent::footstepPlayer = &NWalkComponent::PlayFootstepThroughAudio;
        Rooms::TearDown();
    }
    // Steps with the input; the player's x at each step that made a footstep.
    std::vector<float> StepsHeard(int n, Input const& input) {
        std::vector<float> at;
        for (int k = 0; k < n; ++k) {
            // Comparing sizes gives one position per step, even if a step made two footsteps; a
            // test that must rule that out also checks gFootsteps.size().
            size_t const before = gFootsteps.size();
            Step(input);
            if (gFootsteps.size() > before) at.push_back(Position().x);
        }
        return at;
    }
};

// "Footstep_Right_3" -> "Right".
std::string Foot(std::string const& name) { return name.substr(9, name.rfind('_') - 9); }

TEST_F(PlayerFootsteps, RunningSoundsAFootstepEachStrideAlternatingFeetAndOneMoreOnStopping) {
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    ASSERT_NE(player->GetComponent<NWalkComponent>(), nullptr);
    float const start = Position().x;
    StepsHeard(20, {});
    EXPECT_TRUE(gFootsteps.empty()) << "standing still is silent";

    std::vector<float> const at = StepsHeard(60, {{"MoveRight", 1.0f}});
    // 80 pixels in 60 steps is 4/3 pixel a step, so a stride of 16 takes 12 steps: the footsteps
    // fall on steps 1, 13, 25, 37 and 49, and the next would need step 61.
    ASSERT_EQ(at.size(), 5u) << "80 pixels of running: the first step, then one each 16 pixels";
    float const perStep = Tuning().FootSpeed * kStep;
    EXPECT_NEAR(at[0] - start, perStep, 1e-3f) << "the first movement sounds at once";
    // Positions are known only at whole steps, so a stride may be off by the ground one step
    // covers.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], PlayerBase::kFootstepPixels, perStep) << "footstep " << i;
    for (size_t i = 0; i < gFootsteps.size(); ++i) {
        EXPECT_EQ(Foot(gFootsteps[i].name), i % 2 == 0 ? "Right" : "Left") << gFootsteps[i].name;
        // Through an unbroken run the volume may fall or hold but not rise, and it stays at or
        // above kLeastVolume; the footstep on stopping is back at full volume.
        if (i > 0) {
            EXPECT_LE(gFootsteps[i].volume, gFootsteps[i - 1].volume);
        }
        EXPECT_GE(gFootsteps[i].volume, NWalkComponent::kLeastVolume);
    }

    EXPECT_EQ(StepsHeard(30, {}).size(), 1u) << "letting go sets the foot down once, then silence";
    // Five from the run and one from the stop: the raw count shows that no single step sounded
    // twice.
    ASSERT_EQ(gFootsteps.size(), 6u);
    EXPECT_EQ(Foot(gFootsteps.back().name), "Left") << "the feet go on alternating";
    EXPECT_FLOAT_EQ(gFootsteps.back().volume, 1.0f);
}

TEST_F(PlayerFootsteps, PushingAgainstAWallAndFlyingThroughTheAirMakeNoFootsteps) {
    ASSERT_NE(Spawn(180.0f, 150.0f), nullptr);
    StepsHeard(40, {{"MoveRight", 1.0f}});
    ASSERT_NEAR(Position().x, 200.0f - HalfWidth() - kMargin, 1e-3f) << "at the wall";
    size_t const atWall = gFootsteps.size();
    // From x 180 to the wall is about 15 pixels, less than a stride, so these two are the first
    // movement and the stop.
    ASSERT_GE(atWall, 2u);
    // Unhindered, 60 steps would cover 80 pixels and sound several times; silence shows that the
    // ground covered counts, not the input.
    EXPECT_TRUE(StepsHeard(60, {{"MoveRight", 1.0f}}).empty()) << "the stop at the wall already sounded; pushing on is silent";

    // A running jump covers far more than a stride in the air, but no foot touches anything until it lands.
    StepsHeard(30, {{"MoveLeft", 1.0f}});
    size_t airborneSteps = 0, heardInAir = 0;
    // The jump needs a step of its own before the loop, which would otherwise end at once with the
    // player still grounded.
    Step({{"MoveLeft", 1.0f}, {"Jump", 1.0f}});
    for (int k = 0; k < 120 && !Grounded(); ++k) {
        size_t const before = gFootsteps.size();
        Step({{"MoveLeft", 1.0f}, {"Jump", 1.0f}});
        // The landing step may sound, so it is left out of both counts.
        if (Grounded()) break;
        ++airborneSteps;
        if (gFootsteps.size() > before) ++heardInAir;
    }
    ASSERT_TRUE(Grounded());
    // Guards against an empty proof: the flight must be longer than two strides, 32 pixels, for
    // silence in it to mean anything.
    EXPECT_GT(airborneSteps * Tuning().FootSpeed * kStep, 2.0f * PlayerBase::kFootstepPixels);
    EXPECT_EQ(heardInAir, 0u);
    EXPECT_FALSE(StepsHeard(30, {{"MoveLeft", 1.0f}}).empty()) << "back on the ground the run sounds again";
}

TEST_F(PlayerFootsteps, PositionalSoundIsHeardFromThePlayerEachFrame) {
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    EXPECT_EQ(NAudioComponent::GetListener().GetObject(), nullptr) << "no frame has run yet";
    player->PostTick(kTickGroupGameFrame, 1.0f / 60.0f);
    ASSERT_EQ(NAudioComponent::GetListener().GetObject(), player);

    // A player built later (a new campaign, a loaded slot) takes over the hearing at its first frame.
    Player* const first = player;
    NEntityFactory::DestroyEntity(first);
    // From here until the next Spawn, player still points at the destroyed entity and must not be
    // used.
    EXPECT_EQ(NAudioComponent::GetListener().GetObject(), nullptr) << "a gone player hears nothing";
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    player->PostTick(kTickGroupGameFrame, 1.0f / 60.0f);
    NEntity* const listener = CastRelated<NEntity>(NAudioComponent::GetListener().GetObject());
    ASSERT_EQ(listener, player);
    Steps(30, {{"MoveRight", 1.0f}});
    player->PostTick(kTickGroupGameFrame, 1.0f / 60.0f);
    // Read through the listener, not the player, to show that what is heard from has moved along:
    // 30 steps of 4/3 pixel take it from x 100 to 140.
    EXPECT_NEAR(listener->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, 100.0f + 30.0f * Tuning().FootSpeed * kStep, 1e-2f);
}

}  // namespace
