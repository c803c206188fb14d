#include "NAudioMgr.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "NSoundGroup.h"
#include "support/TestFiles.h"

namespace {

TEST(AudioMgrTest, SoundGroupsAreCreatedAtFullVolumeAndFoundByName) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    EXPECT_EQ(audio->FindSoundGroup("__VORK_AudioGroup_SFX"), nullptr);
    NSoundGroup* const sfx = audio->CreateSoundGroup("__VORK_AudioGroup_SFX");
    EXPECT_EQ(sfx->volume, 1.0f);
    EXPECT_EQ(audio->FindSoundGroup("__vork_audiogroup_sfx"), sfx);  // names ignore case
    sfx->SetVolume(0.25f);
    // A second group of the name replaces the first (the first is freed, not leaked).
    NSoundGroup* const again = audio->CreateSoundGroup("__VORK_AudioGroup_SFX");
    EXPECT_EQ(audio->FindSoundGroup("__VORK_AudioGroup_SFX"), again);
    EXPECT_EQ(again->volume, 1.0f);
    EXPECT_EQ(audio->soundGroups.count, 1u);
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::GetInstance()->soundGroups.count, 0u);
    NAudioMgr::DestroyInstance();
}

TEST(AudioMgrDevice, AMachineWithoutSoundRunsSilentWithAWarning) {
    // SDL's audio subsystem is not running: no device, one warning, and the rest does nothing.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NUtilVector<NHashedString> warnings;
    EXPECT_FALSE(audio->OpenDevice(nullptr, warnings));
    ASSERT_EQ(warnings.count, 1u);
    EXPECT_EQ(warnings[0], NHashedString(NAudioMgr::kWarningNoDevice));
    EXPECT_EQ(audio->device, 0u);
    audio->Start();
    EXPECT_FALSE(audio->started);
    audio->CloseDevice();
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::PeekInstance(), nullptr);
}

TEST(AudioMgrDevice, TheDeviceOpensStartsAndClosesOnce) {
    ScopedEnvVar driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NUtilVector<NHashedString> warnings;
    EXPECT_TRUE(audio->OpenDevice(nullptr, warnings));
    EXPECT_EQ(warnings.count, 0u);
    EXPECT_NE(audio->device, 0u);
    EXPECT_TRUE(audio->OpenDevice(nullptr, warnings));  // already open: the same device
    audio->Start();
    EXPECT_TRUE(audio->started);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio->device), SDL_AUDIO_PLAYING);
    audio->CloseDevice();
    EXPECT_EQ(audio->device, 0u);
    EXPECT_FALSE(audio->started);
    audio->CloseDevice();  // twice is harmless
    NAudioMgr::DestroyInstance();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
