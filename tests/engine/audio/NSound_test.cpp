/*
 * Tests playback of a sound held whole in memory, where each play makes an instance with its own
 * buffer, and of a stream, where a play only queues messages. Two things move the state and both
 * are driven by hand: the timer decides whether a new play is accepted, and mixing moves instances
 * towards their end. Finished instances stay in the sound's list until an update removes them, so
 * the tests mix first, then update, then count.
 */
#include "NSound.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "NSoundAsset.h"
#include "NStreamingAudio.h"
#include "ZLTMAudioBuffer.h"

namespace {

using namespace audiotest;

class SoundTest : public AudioTest {
protected:
    // The cast relies on the load not being streamed. A failed load passes through it as null, so
    // callers check the result before using it.
    NSound* Load() {
        AddFolder({{"beep.wav", MakeWave(WaveRecipe(1, 16, 44100, ConstantSamples16(500, 2048)))}});
        return static_cast<NSound*>(NAudioMgr::GetInstance()->LoadSound("beep.wav", "Beep", NHashedString(), false));
    }
    // 2,048 values are 1,024 stereo frames, so two calls play the 2,048-frame mono sound to its
    // end.
    static void MixOnce() {
        int16_t out[2048];
        MixAudio(nullptr, reinterpret_cast<uint8_t*>(out), static_cast<int>(sizeof(out)));
    }
    DrivenTimer timer;
};

TEST_F(SoundTest, PlaysCloserThanFiftyMillisecondsAreRefused) {
    NSound* const sound = Load();
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(NAudioMgr::GetInstance()->PlaySound("Beep", false), nullptr);  // the first play, at time 0
    EXPECT_EQ(NAudioMgr::GetInstance()->PlaySound("Beep", false), nullptr);  // the same frame
    timer.Advance(0.04);
    EXPECT_EQ(sound->Play(false), nullptr);
    timer.Advance(0.02);
    // Now 0.06 s after the accepted play but only 0.02 s after the refused one: a refusal does not
    // restart the interval.
    EXPECT_NE(sound->Play(false), nullptr);
    EXPECT_EQ(sound->instances.count, 2u);
    EXPECT_EQ(NAudioMgr::GetInstance()->PlaySound("Nothing", false), nullptr);
}

TEST_F(SoundTest, FinishedAndPausedInstancesGoAtTheNextUpdateLoopingOnesStay) {
    NSound* const sound = Load();
    ASSERT_NE(sound, nullptr);
    NAudioInterface* const once = sound->Play(false);
    timer.Advance(0.1);
    NAudioInterface* const looping = sound->Play(true);
    timer.Advance(0.1);
    NAudioInterface* const paused = sound->Play(true);
    ASSERT_TRUE(once != nullptr && looping != nullptr && paused != nullptr);
    paused->Pause();
    // Nothing has been mixed yet, so the one-shot still counts although the timer has passed 0.2
    // s, far beyond its 46 ms.
    sound->Update();
    EXPECT_EQ(sound->instances.count, 2u);  // the paused one counts as finished
    for (int i = 0; i < 6; ++i) MixOnce();  // 6,144 frames: past the 2,048-frame sound
    sound->Update();
    ASSERT_EQ(sound->instances.count, 1u);
    EXPECT_EQ(sound->instances[0], looping);
    sound->Stop();
    EXPECT_EQ(sound->instances.count, 0u);
}

TEST_F(SoundTest, EachInstancePlaysItsOwnCopyWithItsOwnPan) {
    NSound* const sound = Load();
    NAudioInterface* const left = sound->Play(true);
    timer.Advance(0.1);
    NAudioInterface* const right = sound->Play(true);
    left->SetPan(-1.0f);
    right->SetPan(1.0f);
    right->SetVolume(0.5f);
    sound->SetPan(0.3f);  // each instance re-applies its own pan
    EXPECT_NE(static_cast<NSoundInst*>(left)->buffer, static_cast<NSoundInst*>(right)->buffer);
    EXPECT_NE(static_cast<NSoundInst*>(left)->buffer, sound->asset->buffer);
    int16_t out[8];
    MixAudio(nullptr, reinterpret_cast<uint8_t*>(out), static_cast<int>(sizeof(out)));
    // Output alternates left and right, so a pan leaking between instances would add to the
    // other's 500 or 250.
    EXPECT_EQ(out[0], 500);  // the left instance only
    EXPECT_EQ(out[1], 250);  // the right instance at half volume only
}

TEST_F(SoundTest, PlayingAStreamQueuesPlayVolumeAndPanForTheMusicThread) {
    NAudioInterface* const synth = NAudioMgr::GetInstance()->LoadSound(nullptr, "PCSpeaker", NHashedString(), true);
    ASSERT_NE(synth, nullptr);
    NStreamingAudio* const stream = synth->GetStreamingSound();
    stream->messages.setSize(0);  // what loading queued
    stream->SetVolume(0.5f);
    // Drops the queued messages but not the volume the stream remembers, so the 0.5 checked below
    // must come from Play itself.
    stream->messages.setSize(0);
    EXPECT_EQ(stream->Play(true), stream);
    ASSERT_EQ(stream->messages.count, 3u);
    EXPECT_EQ(stream->messages[0].kind, MusicMsgWrapper::kPlay);
    EXPECT_EQ(stream->messages[1].kind, MusicMsgWrapper::kSetVolume);
    EXPECT_FLOAT_EQ(stream->messages[1].argument.value, 0.5f);
    EXPECT_EQ(stream->messages[2].kind, MusicMsgWrapper::kSetPan);
    EXPECT_FALSE(stream->GetBuffer()->IsPlaying());  // nothing happens until the thread's pass
    NMusicThread::RunPass();
    EXPECT_TRUE(stream->GetBuffer()->IsPlaying());
    EXPECT_FLOAT_EQ(stream->GetBuffer()->volume, 0.5f);
    EXPECT_EQ(stream->messages.count, 0u);
}

}  // namespace
