#include "NAudioMgr.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NM2Tune.h"
#include "NMusicThread.h"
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
    EXPECT_TRUE(audio->IsRunningSilent());
    audio->StartMusicThread();
    EXPECT_FALSE(audio->IsMusicThreadRunning());
    MusicThreadStats stats;
    stats.frames = 7;
    audio->GetThreadStats(stats);  // no thread: untouched
    EXPECT_EQ(stats.frames, 7);
    audio->StopMusicThread();
    audio->CloseDevice();
    EXPECT_FALSE(audio->IsRunningSilent());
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
    EXPECT_FALSE(audio->IsRunningSilent());  // the device's callback and the music thread do the work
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

// Offline rendering drives the mixer by hand: a manager never asked for a device leaves it to the hand,
// however much time passes between the frames' updates.
TEST_F(AudioMgrLoadTest, WithoutADeviceAskedForTheMixerMovesOnlyWhenDriven) {
    audiotest::DrivenTimer timer;
    AddFolder({{"beep.wav", MakeWave(WaveRecipe{1, 16, 44100, ConstantSamples16(100, 11025)})}});
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NSound* const sound = static_cast<NSound*>(audio->LoadSound("beep.wav", "Beep", NHashedString(), false));
    ASSERT_NE(sound, nullptr);
    NAudioInterface* const instance = audio->PlaySound("Beep", false);
    ASSERT_NE(instance, nullptr);
    timer.Advance(1.0);
    audio->UpdateSounds();
    ASSERT_EQ(sound->instances.count, 1u);
    uint32_t playPos = 1;
    static_cast<NSoundInst*>(instance)->buffer->GetPositions(&playPos, nullptr);
    EXPECT_EQ(playPos, 0u);
    NAudioOfflineRenderer renderer;
    renderer.keepOutput = false;
    renderer.StepUntil(12000);  // past the quarter of a second
    audio->UpdateSounds();
    EXPECT_EQ(sound->instances.count, 0u);
}

// A game on a machine without a sound device: OpenDevice found none, so no mixing callback and no music
// thread run, and frames come as the game runs them: the clock moves on, then the frame's services update
// the sounds. What only the mixer and the music thread end must end all the same.
class AudioMgrSilent : public AudioTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        NUtilVector<NHashedString> warnings;
        ASSERT_FALSE(NAudioMgr::GetInstance()->OpenDevice(nullptr, warnings));
        NAudioMgr::GetInstance()->StartMusicThread();
        ASSERT_FALSE(NAudioMgr::GetInstance()->IsMusicThreadRunning());
    }
    // Frames of a sixtieth of a second.
    void Frames(double seconds) {
        int const count = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < count; ++i) {
            timer.Advance(1.0 / 60.0);
            NAudioMgr::GetInstance()->UpdateSounds();
        }
    }
    audiotest::DrivenTimer timer;
};

TEST_F(AudioMgrSilent, AOneShotIsHeldWhileItSoundsAndGivesBackItsCopyOnceItHasPlayed) {
    constexpr uint32_t kQuarterSecond = 11025;  // frames of mono 16-bit
    AddFolder({{"beep.wav", MakeWave(WaveRecipe{1, 16, 44100, ConstantSamples16(100, kQuarterSecond)})}});
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NSound* const sound = static_cast<NSound*>(audio->LoadSound("beep.wav", "Beep", NHashedString(), false));
    ASSERT_NE(sound, nullptr);
    uint32_t const buffers = GetAudioBufferCount();
    uint64_t const bytes = GetAudioBufferBytes();
    struct Case {
        char const* what;
        bool loop;
        double seconds;  // of frames after the play
        bool held;
    };
    Case const cases[] = {
        {"a tenth of a second in, it still sounds", false, 0.1, true},
        {"a third of a second in, it has played", false, 0.35, false},
        {"a loop sounds on until it is stopped", true, 2.0, true},
    };
    for (Case const& c : cases) {
        ASSERT_NE(audio->PlaySound("Beep", c.loop), nullptr) << c.what;
        Frames(c.seconds);
        EXPECT_EQ(sound->instances.count, c.held ? 1u : 0u) << c.what;
        EXPECT_EQ(GetAudioBufferCount(), buffers + (c.held ? 1u : 0u)) << c.what;
        EXPECT_EQ(GetAudioBufferBytes(), bytes + (c.held ? kQuarterSecond * 2u : 0u)) << c.what;
        sound->Stop();
        Frames(0.1);
    }
    // A frame after a stall of an hour (a debugger's stop) ends what played before it, at once.
    ASSERT_NE(audio->PlaySound("Beep", false), nullptr);
    timer.Advance(3600.0);
    audio->UpdateSounds();
    EXPECT_EQ(sound->instances.count, 0u);
    EXPECT_EQ(GetAudioBufferCount(), buffers);
}

TEST_F(AudioMgrSilent, AStreamTakesWhatIsQueuedForItAndAReleasedStreamGoes) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    uint32_t const buffers = GetAudioBufferCount();
    uint64_t const bytes = GetAudioBufferBytes();
    NAudioInterface* const synth = audio->LoadSound(nullptr, "MultiSynth", NHashedString(), true);
    ASSERT_NE(synth, nullptr);
    NStreamingAudio* const stream = synth->GetStreamingSound();
    synth->Play(true);
    // Ten seconds of a volume set every frame, as the music's ducking under a fading menu sets it.
    for (int frame = 0; frame < 600; ++frame) {
        synth->SetVolume(frame % 2 == 0 ? 0.65f : 1.0f);
        Frames(1.0 / 60.0);
    }
    synth->SetVolume(0.35f);
    Frames(0.5);
    EXPECT_EQ(stream->messages.count, 0u) << "every message is applied";
    EXPECT_TRUE(stream->GetBuffer()->IsPlaying());
    EXPECT_FLOAT_EQ(stream->GetBuffer()->volume, 0.35f);
    EXPECT_EQ(audio->GetMusicThread()->GetActiveCount(), 1u);
    audio->ReleaseSound("MultiSynth");
    Frames(0.5);
    EXPECT_EQ(audio->GetMusicThread()->GetActiveCount(), 0u);
    EXPECT_EQ(GetAudioBufferCount(), buffers) << "the released stream's ring is freed";
    EXPECT_EQ(GetAudioBufferBytes(), bytes);
}

TEST_F(AudioMgrSilent, AJingleOnTheMultiSynthEndsAndPlaysAgain) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NAudioInterface* const synth = audio->LoadSound(nullptr, "MultiSynth", NHashedString(), true);
    ASSERT_NE(synth, nullptr);
    NStreamingAudio_NMS* const tunes = static_cast<NStreamingAudio_NMS*>(synth->GetStreamingSound());
    synth->Play(true);
    audiotest::Nm2Recipe recipe;
    recipe.loop = false;
    recipe.words = audiotest::PulseRows(audiotest::PulseWord(69, 15, 2), 30);  // half a second
    std::string const file = audiotest::MakeNm2(recipe);
    NM2Tune jingle;
    ASSERT_TRUE(jingle.Load(reinterpret_cast<uint8_t const*>(file.data()), file.size()));
    NHashedString const name("Jingle");
    tunes->PlayTune(jingle, name, NStreamingAudio_NMS::kKindSound);
    Frames(0.25);
    EXPECT_TRUE(tunes->IsTunePlaying(name));
    Frames(1.5);
    EXPECT_FALSE(tunes->IsTunePlaying(name)) << "a tune that has played leaves the stream";
    EXPECT_EQ(tunes->tunes.count, 1u);  // the silent tune under all others
    tunes->PlayTune(jingle, name, NStreamingAudio_NMS::kKindSound);
    EXPECT_TRUE(tunes->IsTunePlaying(name)) << "and the name plays again";
}

}  // namespace
