#include "NMusicThread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NM2Tune.h"
#include "NSoundAsset.h"
#include "NSoundGroup.h"
#include "NStreamingAudio_NMS.h"
#include "NStreamingAudio_PCS.h"
#include "NThreadTagger.h"

namespace {

using namespace audiotest;

void ExpectFinite(MusicThreadStats const& s) {
    for (float v : {s.awake, s.asleep, s.bytesPerSecond, s.bytesWritten, s.writeDuration, s.stepLockRatio, s.cursorGap}) EXPECT_TRUE(std::isfinite(v)) << v;
}

using MusicThreadTest = AudioTest;

TEST_F(MusicThreadTest, StatisticsStayNumbersWithoutPassesOrWork) {
    NMusicThread* const thread = NAudioMgr::GetInstance()->GetMusicThread();
    MusicThreadStats stats;
    thread->GetStats(stats);
    ExpectFinite(stats);
    EXPECT_EQ(stats.frames, 0);
    // Passes over a stream that does not play report 0 bytes in 0 time: no rate, and no NaN.
    ASSERT_NE(NAudioMgr::GetInstance()->LoadSound(nullptr, "MultiSynth", NHashedString(), true), nullptr);
    for (int i = 0; i < 5; ++i) NMusicThread::RunPass();
    thread->GetStats(stats);
    ExpectFinite(stats);
    EXPECT_EQ(stats.bytesPerSecond, 0.0f);
}

TEST_F(MusicThreadTest, AStreamReleasedBeforeItsFirstPassIsOpenedAndRemovedInThatPass) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    ASSERT_NE(audio->LoadSound(nullptr, "PCSpeaker", NHashedString(), true), nullptr);
    audio->LoadSound(nullptr, "PCSpeaker", NHashedString(), true);  // a second holder
    audio->ReleaseSound("PCSpeaker");
    EXPECT_NE(audio->FindSound("PCSpeaker"), nullptr);
    audio->ReleaseSound("PCSpeaker");
    EXPECT_EQ(audio->FindSound("PCSpeaker"), nullptr);
    NMusicThread::RunPass();
    EXPECT_EQ(audio->GetMusicThread()->GetActiveCount(), 0u);
}

// A stream of no sound that counts what the thread does with it; its refill can run a step of the main
// thread's in the middle of a pass, where the pass lets the lock go (the lock is recursive).
struct CountedStream : NStreamingAudio {
    static int opened, deleted;
    void (*duringRefill)() = nullptr;
    CountedStream() : NStreamingAudio(nullptr) {}
    ~CountedStream() override { ++deleted; }
    void OpenStream() override { ++opened; }
    void DoStop() override {}
    void UpdateStream(StreamFillStats*) override {
        void (*const step)() = duringRefill;
        duringRefill = nullptr;
        if (step != nullptr) step();
    }
};
int CountedStream::opened = 0;
int CountedStream::deleted = 0;
CountedStream* sLate = nullptr;

// The pass lets its lock go after opening the new streams and again before the removals: a stream the main
// thread adds and releases in between was deleted by the removals while still listed as added, and the
// next pass opened the freed stream.
TEST_F(MusicThreadTest, AStreamAddedAndReleasedWhileAPassRunsIsDeletedOnceAndNeverOpened) {
    NMusicThread* const thread = NAudioMgr::GetInstance()->GetMusicThread();
    CountedStream::opened = 0;
    CountedStream::deleted = 0;
    CountedStream* const playing = new CountedStream();
    thread->AddStream(playing);
    NMusicThread::RunPass();
    ASSERT_EQ(CountedStream::opened, 1);
    sLate = new CountedStream();
    playing->duringRefill = [] {
        NAudioMgr::GetInstance()->GetMusicThread()->AddStream(sLate);
        NAudioMgr::GetInstance()->GetMusicThread()->RemoveStream(sLate);
    };
    NMusicThread::RunPass();
    EXPECT_EQ(CountedStream::deleted, 1) << "the late stream goes in the pass that saw it released";
    NMusicThread::RunPass();
    EXPECT_EQ(CountedStream::opened, 1) << "the late stream was never to be opened";
    thread->RemoveStream(playing);
    NMusicThread::RunPass();
    EXPECT_EQ(CountedStream::deleted, 2);
    EXPECT_EQ(thread->GetActiveCount(), 0u);
}

TEST_F(MusicThreadTest, ThePeriodIsHeldBetweenFiveMillisecondsAndOneSecondWhateverTheSettings) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    struct Case {
        float length, percent, period;
    };
    Case const cases[] = {
        {0.5f, 0.25f, 0.125f},      // the defaults
        {100000.0f, 0.25f, 1.0f},   // "StreamLength: 100000" slept 25,000 s a pass
        {4.0f, 1.0f, 1.0f},
        {0.0f, 0.25f, 0.125f},      // nothing to refill over: the default rather than a spin
        {-1.0f, 0.25f, 0.125f},
        {std::nanf(""), 0.25f, 0.125f},
        {1e-6f, 0.25f, 0.005f},
        {std::numeric_limits<float>::infinity(), 1.0f, 1.0f},
    };
    for (Case const& c : cases) {
        audio->streamLength = c.length;
        audio->streamUpdatePercent = c.percent;
        EXPECT_FLOAT_EQ(NMusicThread::GetPeriod(), c.period) << c.length << " x " << c.percent;
    }
}

// A stop (the program's exit, a signal) must not wait out the thread's sleep: it wakes the thread at once.
TEST_F(MusicThreadTest, AStopWakesASleepingThreadAtOnce) {
    NThreadTagger::GetInstance();
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    audio->streamLength = 100000.0f;  // the longest sleep, a second a pass
    audio->streamUpdatePercent = 0.25f;
    NMusicThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Release();
    MusicThreadStats stats;
    for (int i = 0; i < 200 && stats.frames == 0; ++i) {
        SDL_Delay(5);
        thread.GetStats(stats);
    }
    ASSERT_GT(stats.frames, 0) << "the thread never ran a pass";
    SDL_Delay(50);  // well into its sleep of a second
    Uint64 const before = SDL_GetPerformanceCounter();
    thread.StopAndWait();
    double const seconds = static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(SDL_GetPerformanceFrequency());
    EXPECT_FALSE(thread.IsRunning());
    // The sleep had most of a second to run: a stop that waited it out would take that long.
    EXPECT_LT(seconds, 0.5) << "the stop waited for the thread's sleep";
    audio->streamLength = 0.5f;
}

// The music thread, the device's mixing thread and the main thread together, as in the game: the main
// thread starts and stops tunes, sends effect messages, changes volumes and releases a stream while the
// music thread refills and SDL's thread mixes. Run under ThreadSanitizer by scripts/test-tsan.
TEST_F(MusicThreadTest, TheThreadRefillsWhileTheMainThreadControlsTheStreams) {
    ScopedEnvVar driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NThreadTagger::GetInstance();
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NUtilVector<NHashedString> warnings;
    ASSERT_TRUE(audio->OpenDevice(nullptr, warnings));
    audio->StartMusicThread();
    EXPECT_TRUE(NThreadTagger::AreOtherThreadsRunning());

    NAudioInterface* const sound = audio->LoadSound(nullptr, "MultiSynth", "Music", true);
    NAudioInterface* const speakerSound = audio->LoadSound(nullptr, "PCSpeaker", NHashedString(), true);
    ASSERT_TRUE(sound != nullptr && speakerSound != nullptr);
    NStreamingAudio_NMS* const synth = static_cast<NStreamingAudio_NMS*>(sound->GetStreamingSound());
    NStreamingAudio_PCS* const speaker = static_cast<NStreamingAudio_PCS*>(speakerSound->GetStreamingSound());
    synth->Play(true);
    speaker->Play(true);
    Nm2Recipe recipe;
    recipe.words = PulseRows(PulseWord(69, 15, 2), 30);
    std::string const bytes = MakeNm2(recipe);
    NM2Tune tune;
    ASSERT_TRUE(tune.Load(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size()));
    NPCSTune beep;
    ParsePCSTune("T240 8CEG", beep.notes);
    beep.priority = 1;
    for (int i = 0; i < 20; ++i) {
        synth->PlayTune(tune, i % 2 == 0 ? NHashedString("Theme") : NHashedString("Effect"), 1 + i % 2);
        if (i % 5 == 4) synth->StopTune("Effect");
        if (i % 7 == 3) synth->PassMsg(NStreamingAudio_NMS::MakeEffectWord(60, 20, 12, 5, 2));
        speaker->PlayTune(beep);
        audio->musicVolume = 0.5f + 0.02f * static_cast<float>(i);
        audio->FindSoundGroup("Music")->SetVolume(0.9f);
        NUtilVector<NM2Tune_Playing> playing;
        synth->GetPlayingTunes(playing);
        audio->UpdateSounds();
        SDL_Delay(30);
    }
    audio->ReleaseSound("PCSpeaker");  // removed by the thread on its next pass
    SDL_Delay(300);
    MusicThreadStats stats;
    audio->GetThreadStats(stats);
    ExpectFinite(stats);
    EXPECT_GT(stats.frames, 3);
    EXPECT_GT(stats.bytesWritten, 0.0f);
    EXPECT_EQ(audio->GetMusicThread()->GetActiveCount(), 1u);
    // The mixer has been reading what the thread wrote: the ring holds the tune, not silence.
    bool heard = false;
    {
        NScopedLock hold(GetAudioBufferLock());
        ZLTMAudioBuffer* const ring = sound->asset->buffer;
        for (uint32_t i = 0; i + 1 < ring->size && !heard; i += 2) {
            int16_t v;
            memcpy(&v, ring->data + i, 2);
            heard = v > 1000;
        }
    }
    EXPECT_TRUE(heard);
    audio->StopMusicThread();
    EXPECT_FALSE(audio->IsMusicThreadRunning());
    NAudioMgr::DestroyInstance();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
