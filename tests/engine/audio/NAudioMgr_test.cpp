#include "NAudioMgr.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NSound.h"
#include "NSoundAsset.h"
#include "NSoundGroup.h"
#include "NStreamingAudio.h"
#include "NStreamingAudio_NMS.h"
#include "NStreamingAudio_PCS.h"
#include "ZLTMAudioBuffer.h"

namespace {

using audiotest::AudioTest;
using audiotest::ConstantSamples16;
using audiotest::MakeWave;
using audiotest::WaveRecipe;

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
    audio->DestroySoundGroup("__VORK_AudioGroup_SFX");
    EXPECT_EQ(audio->FindSoundGroup("__VORK_AudioGroup_SFX"), nullptr);
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::GetInstance()->soundGroups.count, 0u);
    NAudioMgr::DestroyInstance();
}

TEST(AudioMgrDevice, AMachineWithoutSoundRunsSilentWithAWarning) {
    // SDL's audio subsystem is not running: no device, one warning, and no music thread.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NUtilVector<NHashedString> warnings;
    EXPECT_FALSE(audio->OpenDevice(nullptr, warnings));
    ASSERT_EQ(warnings.count, 1u);
    EXPECT_EQ(warnings[0], NHashedString(NAudioMgr::kWarningNoDevice));
    EXPECT_EQ(audio->device, 0u);
    audio->StartMusicThread();
    EXPECT_FALSE(audio->IsMusicThreadRunning());
    MusicThreadStats stats;
    stats.frames = 7;
    audio->GetThreadStats(stats);  // no thread: untouched
    EXPECT_EQ(stats.frames, 7);
    audio->StopMusicThread();
    audio->CloseDevice();
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::PeekInstance(), nullptr);
}

TEST(AudioMgrDevice, TheDeviceOpensWithItsMusicThreadAndClosesOnce) {
    ScopedEnvVar driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NUtilVector<NHashedString> warnings;
    EXPECT_TRUE(audio->OpenDevice(nullptr, warnings));
    EXPECT_EQ(warnings.count, 0u);
    EXPECT_NE(audio->device, 0u);
    EXPECT_TRUE(audio->OpenDevice(nullptr, warnings));  // already open: the same device
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio->device), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(audio->IsMusicThreadRunning());
    audio->StartMusicThread();
    audio->StopMusicThread();
    EXPECT_FALSE(audio->IsMusicThreadRunning());
    audio->CloseDevice();
    EXPECT_EQ(audio->device, 0u);
    audio->CloseDevice();  // twice is harmless
    NAudioMgr::DestroyInstance();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(AudioMgrDevice, AThreadNeverReleasedStillStops) {
    ScopedEnvVar driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NUtilVector<NHashedString> warnings;
    ASSERT_TRUE(NAudioMgr::GetInstance()->OpenDevice(nullptr, warnings));
    NAudioMgr::DestroyInstance();  // without StartMusicThread: no deadlock
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

using AudioMgrLoadTest = AudioTest;

TEST_F(AudioMgrLoadTest, LoadingByNameCountsReferences) {
    AddFolder({{"beep.wav", MakeWave(WaveRecipe{1, 16, 44100, ConstantSamples16(100, 2000)})}});
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NAudioInterface* const first = audio->LoadSound("beep.wav", "Beep", "Effects", false);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<NSound*>(first), nullptr);
    EXPECT_EQ(first->asset->buffer->size, 4000u);
    NSoundGroup* const group = audio->FindSoundGroup("Effects");  // made for the sound
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(first->group, group);
    // The name decides: the other arguments are not consulted.
    EXPECT_EQ(audio->LoadSound("other.ogg", "Beep", NHashedString(), true), first);
    EXPECT_EQ(first->asset->refCount, 2);
    audio->ReleaseSound("Beep");
    EXPECT_EQ(audio->FindSound("Beep"), first);
    audio->ReleaseSound("Beep");
    EXPECT_EQ(audio->FindSound("Beep"), nullptr);
    EXPECT_EQ(group->members.count, 0u);
    audio->ReleaseSound("Beep");  // nothing left: nothing happens
}

TEST_F(AudioMgrLoadTest, RequestsWithoutAPlayableSourceRegisterNothing) {
    AddFolder({{"upper.WAV", MakeWave(WaveRecipe{1, 16, 44100, ConstantSamples16(1, 100)})}});
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    uint32_t const buffers = GetAudioBufferCount();
    struct Case {
        char const* path;
        char const* name;
        bool streamed;
    };
    Case const cases[] = {
        {"upper.WAV", "Upper", false},     // the extension is compared exactly
        {"missing.wav", "Missing", false},  // no file
        {"song.mp3", "Song", true},          // no asset for it
        {nullptr, "Kazoo", true},            // no such synthesizer
        {nullptr, "MultiSynth", false},      // a synthesizer held whole would have an empty buffer
        {nullptr, "PCSpeaker", false},
    };
    for (Case const& c : cases) EXPECT_EQ(audio->LoadSound(c.path, c.name, NHashedString(), c.streamed), nullptr) << c.name;
    EXPECT_EQ(audio->sounds.count, 0u);
    EXPECT_EQ(GetAudioBufferCount(), buffers);
}

TEST_F(AudioMgrLoadTest, TheSynthesizersLoadAsSilentMonoStreams) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    for (char const* name : {"PCSpeaker", "MultiSynth"}) {
        NAudioInterface* const sound = audio->LoadSound(nullptr, name, NHashedString(), true);
        ASSERT_NE(sound, nullptr) << name;
        ASSERT_NE(sound->GetStreamingSound(), nullptr);
        ZLTMAudioBuffer* const buffer = sound->asset->buffer;
        EXPECT_EQ(buffer->channels, 1);
        EXPECT_EQ(buffer->bits, 16);
        EXPECT_EQ(buffer->rate, 44100);
        EXPECT_EQ(buffer->size, 44100u);  // half a second of mono 16-bit
        EXPECT_FALSE(buffer->playing);
        bool silent = true;
        for (uint32_t i = 0; i < buffer->size; ++i) silent = silent && buffer->data[i] == 0;
        EXPECT_TRUE(silent);
    }
}

TEST_F(AudioMgrLoadTest, VolumesMultiplyThroughGroupAndMaster) {
    audiotest::DrivenTimer timer;
    AddFolder({{"beep.wav", MakeWave(WaveRecipe{1, 16, 44100, ConstantSamples16(1000, 4000)})}});
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NAudioInterface* const sound = audio->LoadSound("beep.wav", "Beep", "Effects", false);
    audio->FindSoundGroup("Effects")->SetVolume(0.5f);
    NAudioInterface* const instance = audio->PlaySound("Beep", false);
    ASSERT_NE(instance, nullptr);
    instance->SetVolume(0.5f);
    ZLTMAudioBuffer* const buffer = static_cast<NSoundInst*>(instance)->buffer;
    EXPECT_FLOAT_EQ(buffer->volume, 0.25f);
    audio->SetMasterVolume(0.0f);
    EXPECT_EQ(buffer->volume, 0.0f);
    audio->SetMasterVolume(1.0f);
    sound->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(buffer->volume, 0.125f);
    std::vector<int16_t> out(8);
    MixAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), 16);
    EXPECT_EQ(out[0], 125);
}

TEST_F(AudioMgrLoadTest, ThirtyTwoOneShotsAndThreeStreamsMixTogether) {
    audiotest::DrivenTimer timer;
    AddFolder({{"hit.wav", MakeWave(WaveRecipe{1, 16, 44100, ConstantSamples16(100, 44100)})},
               {"hum.wav", MakeWave(WaveRecipe{1, 16, 44100, ConstantSamples16(7, 44100)})}});
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    ASSERT_NE(audio->LoadSound("hit.wav", "Hit", NHashedString(), false), nullptr);
    NAudioInterface* const hum = audio->LoadSound("hum.wav", "Hum", NHashedString(), true);
    NAudioInterface* const speaker = audio->LoadSound(nullptr, "PCSpeaker", NHashedString(), true);
    NAudioInterface* const synth = audio->LoadSound(nullptr, "MultiSynth", NHashedString(), true);
    ASSERT_TRUE(hum != nullptr && speaker != nullptr && synth != nullptr);
    for (NAudioInterface* s : {hum, speaker, synth}) s->Play(true);
    for (int i = 0; i < 32; ++i) {
        timer.Advance(0.06);
        ASSERT_NE(audio->PlaySound("Hit", false), nullptr) << i;
    }
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(20000);
    // Every one-shot (32 x 100), the WAV stream (7), the silent PC speaker (0) and the silent multi-synth,
    // which converts its zero mix to -1 once it has rendered.
    int16_t const value = renderer.left[15000];
    EXPECT_TRUE(value == 3207 || value == 3206) << value;
    EXPECT_EQ(renderer.right[15000], value);
    audio->UpdateSounds();
    EXPECT_EQ(static_cast<NSound*>(audio->FindSound("Hit"))->instances.count, 32u);
    renderer.StepUntil(50000);  // the one-shots end after 44,100 frames
    audio->UpdateSounds();
    EXPECT_EQ(static_cast<NSound*>(audio->FindSound("Hit"))->instances.count, 0u);
    EXPECT_LE(renderer.left[49000], 7);
    EXPECT_GE(renderer.left[49000], 6);
    audio->StopAllSounds();
    audio->ReleaseAllSounds();
    EXPECT_EQ(audio->sounds.count, 0u);
    renderer.RunMusicPass();  // the streams go with the next pass
    EXPECT_EQ(audio->GetMusicThread()->GetActiveCount(), 0u);
}

}  // namespace
