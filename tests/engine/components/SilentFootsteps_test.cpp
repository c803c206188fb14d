// Footsteps on a machine without a sound device: the game runs silent, no mixing callback and no music
// thread run beside it, and walking must still leave the audio manager holding no more than it held before
// the first step: every footstep's instance and its copy of the samples end once the footstep has played.
#include <SDL.h>

#include <string>

#include "../audio/AudioTestSupport.h"
#include "NAudioMgr.h"
#include "NPhysicsComponent.h"
#include "NSound.h"
#include "NSoundGroup.h"
#include "NWalkComponent.h"
#include "ZLTMAudioBuffer.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/SoundsHeld.h"

using namespace EntityTest;

namespace {

// A footstep of the game's kind: about a ninth of a second of 44,100 Hz mono 16-bit samples.
constexpr size_t kFootstepFrames = 4851;
constexpr float kFixedStep = 1.0f / 60.0f;
// The hero's foot speed, 80 pixels a second, in the walk's units as the player hands it over (16 pixels a
// footstep): five footsteps a second.
constexpr float kWalkSpeed = 80.0f * NWalkComponent::kStepDistance / 16.0f;
constexpr int kStepsPerMinute = 3600;
constexpr int kMinutes = 60;
// One walk to and fro: right, a stop, left, a stop (in fixed steps).
constexpr int kWalkSteps = 240;
constexpr int kStandSteps = 30;
constexpr int kCycleSteps = 2 * (kWalkSteps + kStandSteps);
// Footsteps come a fifth of a second apart and last a ninth: a stop's footstep, a start's and the one
// before may overlap, never more.
constexpr uint32_t kMostPlayingAtOnce = 3;

// A thump that dies away.
std::string FootstepSamples() {
    std::string samples;
    for (size_t i = 0; i < kFootstepFrames; ++i) {
        int const level = static_cast<int>(12000.0 * (1.0 - static_cast<double>(i) / kFootstepFrames)) * ((i / 40) % 2 == 0 ? 1 : -1);
        audiotest::Put16(samples, static_cast<uint16_t>(static_cast<int16_t>(level)));
    }
    return samples;
}

// The game's footsteps loaded as its scene loads them, into the sound-effects group, on a manager that
// found no device; a grounded walker whose footsteps are counted.
class SilentFootsteps : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // No sound device: SDL's audio is not running in this process, as on a machine without one.
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        NAudioMgr* const manager = NAudioMgr::GetInstance();
        NUtilVector<NHashedString> warnings;
        ASSERT_FALSE(manager->OpenDevice(nullptr, warnings));
        ASSERT_EQ(manager->device, 0u);
        manager->StartMusicThread();
        manager->CreateSoundGroup(kEffects);
        std::string const wave = audiotest::MakeWave(audiotest::WaveRecipe(1, 16, 44100, FootstepSamples()));
        for (char const* foot : {"Right", "Left"}) {
            for (int n = 1; n <= NWalkComponent::kFootstepVariants; ++n) {
                std::string const name = std::string("Footstep_") + foot + "_" + std::to_string(n);
                ASSERT_TRUE(WriteFileBytes(folder.Join(name + ".wav"), wave));
            }
        }
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
        for (char const* foot : {"Right", "Left"}) {
            for (int n = 1; n <= NWalkComponent::kFootstepVariants; ++n) {
                std::string const name = std::string("Footstep_") + foot + "_" + std::to_string(n);
                ASSERT_NE(manager->LoadSound((name + ".wav").c_str(), NHashedString(name.c_str()), kEffects, false), nullptr) << name;
            }
        }
        AddDefinition("Walker", "<Walk/><Physics/>");
        walker = NEntityFactory::BuildEntity(Defs({"Walker"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_NE(walker, nullptr);
        walk = walker->GetComponent<NWalkComponent>();
        walker->GetComponent<NPhysicsComponent>()->bGrounded = true;
        test_support::FootstepsPlayed() = 0;
        NWalkComponent::footstepPlayer = &test_support::CountedFootstep;
    }
    void TearDown() override {
        NWalkComponent::footstepPlayer = &NWalkComponent::PlayFootstepThroughAudio;
        Fixture::TearDown();
        NAudioMgr::DestroyInstance();
        NStreamMgr::GetInstance()->RemoveAllSources();
    }

    // One frame as the game runs it: the clock moves on, the frame's services update the sounds, then the
    // fixed step moves the walker.
    void Frame(float velocity) {
        timer.Advance(kFixedStep);
        NAudioMgr::GetInstance()->UpdateSounds();
        walk->Step(NVec3(velocity, 0.0f, 0.0f), kFixedStep);
    }

    static float VelocityAt(int step) {
        int const at = step % kCycleSteps;
        if (at < kWalkSteps) return kWalkSpeed;
        if (at < kWalkSteps + kStandSteps) return 0.0f;
        if (at < 2 * kWalkSteps + kStandSteps) return -kWalkSpeed;
        return 0.0f;
    }

    NHashedString const kEffects{"__VORK_AudioGroup_SFX"};
    TempFolder folder{"vork_silent_footsteps"};
    audiotest::DrivenTimer timer;
    NEntity* walker = nullptr;
    NWalkComponent* walk = nullptr;
};

TEST_F(SilentFootsteps, AnHourOfWalkingWithoutADeviceKeepsNothingOfItsFootsteps) {
    test_support::SoundsHeld const before = test_support::WhatTheAudioHolds();
    EXPECT_EQ(before.instances, 0u);
    uint64_t const footstepBytes = kFootstepFrames * 2;
    int step = 0;
    for (int minute = 1; minute <= kMinutes; ++minute) {
        for (int i = 0; i < kStepsPerMinute; ++i, ++step) Frame(VelocityAt(step));
        // Only the footsteps still sounding are held, whatever the minutes walked before.
        test_support::SoundsHeld const now = test_support::WhatTheAudioHolds();
        ASSERT_LE(now.instances, kMostPlayingAtOnce) << "after " << minute << " minutes of walking, " << test_support::FootstepsPlayed() << " footsteps";
        ASSERT_LE(now.buffers, before.buffers + kMostPlayingAtOnce) << "after " << minute << " minutes";
        ASSERT_LE(now.bytes, before.bytes + kMostPlayingAtOnce * footstepBytes) << "after " << minute << " minutes";
    }
    // The walk really played an hour of footsteps: five a second for the eight of every nine seconds walked.
    EXPECT_GT(test_support::FootstepsPlayed(), 4 * 60 * kMinutes);
    // Standing still a second: the last footsteps have played, and everything they held is given back.
    for (int i = 0; i < 60; ++i) Frame(0.0f);
    test_support::SoundsHeld const after = test_support::WhatTheAudioHolds();
    EXPECT_EQ(after.instances, before.instances);
    EXPECT_EQ(after.buffers, before.buffers);
    EXPECT_EQ(after.bytes, before.bytes);
}

}  // namespace
