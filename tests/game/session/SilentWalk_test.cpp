// The game started on a machine without a sound device, as a player starts it by hand there: SDL opens no
// device, the log says the game runs silent, and neither a mixing callback nor the music thread runs. The
// hero walks by pushed keys through the whole loop, and every footstep he makes is given back once it has
// played: walking on keeps nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "NAudioMgr.h"
#include "NWalkComponent.h"
#include "NewGameStart.h"
#include "support/PushedKeys.h"
#include "support/SoundsHeld.h"
#include "support/TestFiles.h"

namespace {

class SilentWalk : public NewGamePlayTest {
protected:
    void TearDown() override {
        NWalkComponent::footstepPlayer = &NWalkComponent::PlayFootstepThroughAudio;
        NewGamePlayTest::TearDown();
    }
    // Passes of the whole loop for that long on the wall clock, as the program runs them.
    void Play(double seconds) {
        uint64_t const end = SDL_GetTicks64() + static_cast<uint64_t>(seconds * 1000.0);
        while (SDL_GetTicks64() < end) game->RunPass();
    }
    // The fixture puts the driver back; the ALSA configuration goes back with the test.
    ScopedEnvVar alsaConfiguration{"ALSA_CONFIG_PATH"};
};

TEST_F(SilentWalk, FootstepsWalkedWithoutASoundDeviceAreGivenBackOnceTheyHavePlayed) {
    // A driver that opens no device: ALSA without its configuration has no default device to open.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    alsaConfiguration.Set("/dev/null");
    // A new game as the fixture starts one, with the log written.
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: true\r\nFixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    Frames(30);
    test_support::WatchPushedKeys();
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    ASSERT_EQ(audio->device, 0u) << "no sound device is open";
    EXPECT_NE(ReadFileBytes(userDir.Join("Halvane/Ferrowyn/Logs/Log.txt")).find("the game runs silent"), std::string::npos);
    ASSERT_NE(audio->FindSound(NHashedString("Footstep_Right_1")), nullptr) << "the footsteps are loaded";
    Play(0.5);  // what the start played has played
    test_support::SoundsHeld const before = test_support::WhatTheAudioHolds();

    test_support::FootstepsPlayed() = 0;
    NWalkComponent::footstepPlayer = &test_support::CountedFootstep;
    for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}) {
        ASSERT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        Play(1.5);
        ASSERT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        Play(0.25);
    }
    Play(0.5);  // the last footstep has played
    ASSERT_GE(test_support::FootstepsPlayed(), 8) << "the hero walked to and fro";

    test_support::SoundsHeld const after = test_support::WhatTheAudioHolds();
    EXPECT_LE(after.instances, before.instances) << test_support::FootstepsPlayed() << " footsteps";
    EXPECT_LE(after.buffers, before.buffers) << test_support::FootstepsPlayed() << " footsteps";
    EXPECT_LE(after.bytes, before.bytes) << test_support::FootstepsPlayed() << " footsteps";
}

}  // namespace
