/*
 * Checks how tune text becomes notes and how the speaker stream turns those notes into samples.
 * The parser tests call ParsePCSTune directly; the others build tunes from the same text, then
 * either render one tune through RenderPCSTuneOffline or load the stream, play tunes on it and
 * advance an offline renderer. Expected positions in the output rest on 44100 samples a second.
 */
#include "NStreamingAudio_PCS.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"

namespace {

using namespace audiotest;

// A note number is 12 times the octave plus the semitone, and the octave starts at 4: A is 48 + 9
// = 57, and Eb3 is 36 + 4 - 1 = 39. A digit after the letter overrides an earlier shift, so >B8 is
// 96 + 11 = 107. Going below the lowest note stops at 0, because -1 means a rest.
TEST(PCSTuneTextTest, NotesLengthsOctavesAndArticulation) {
    struct Case {
        char const* text;
        int note;
        float duration;
        float gate;
    };
    // Seconds are 240 / tempo / length, with tempo 120 and length 4 until set: 240 / 120 / 8 =
    // 0.25, and the dot makes it 0.375.
    Case const cases[] = {
        {"T120 4A", 57, 0.5f, 1.0f},
        {"8C#5.", 61, 0.375f, 1.0f},
        {"P50 4C", 48, 0.5f, 0.5f},
        {">B8", 107, 0.5f, 1.0f},
        {"<<<<<Cb", 0, 0.5f, 1.0f},
        {"1R", -1, 2.0f, 1.0f},
        {"T60 2Eb3", 39, 2.0f, 1.0f},
        {"P250 G", 55, 0.5f, 1.0f},  // the gate clamps to 1
    };
    for (Case const& c : cases) {
        NUtilVector<NPCSDatum> notes;
        ParsePCSTune(c.text, notes);
        ASSERT_EQ(notes.count, 1u) << c.text;
        EXPECT_EQ(notes[0].note, c.note) << c.text;
        EXPECT_FLOAT_EQ(notes[0].duration, c.duration) << c.text;
        EXPECT_FLOAT_EQ(notes[0].gate, c.gate) << c.text;
    }
    NUtilVector<NPCSDatum> notes;
    ParsePCSTune("8C#5. D", notes);  // the octave stays set
    ASSERT_EQ(notes.count, 2u);
    EXPECT_EQ(notes[1].note, 62);
    // The vector still holds two notes here, so a count of 0 also shows that parsing replaces the
    // old contents.
    ParsePCSTune("a b c x . #", notes);  // lower-case letters and strays are skipped
    EXPECT_EQ(notes.count, 0u);
}

TEST(PCSTuneTextTest, ZeroTempoAndLengthLeaveTheNotesFinite) {
    NUtilVector<NPCSDatum> notes;
    // Zero would be a divisor in the duration, and the second tempo does not fit 32 bits; only a
    // positive, finite length is required of that note.
    ParsePCSTune("T0 0A T99999999999 A", notes);
    ASSERT_EQ(notes.count, 2u);
    EXPECT_FLOAT_EQ(notes[0].duration, 0.5f);  // tempo 0 and length 0 ignored
    EXPECT_GT(notes[1].duration, 0.0f);
    EXPECT_TRUE(std::isfinite(notes[1].duration));
}

class PCSpeakerTest : public AudioTest {
protected:
    // The cast is unchecked, so the name must be the speaker stream's. A failed load gives null.
    NStreamingAudio_PCS* Load() {
        NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound(nullptr, "PCSpeaker", NHashedString(), true);
        return sound != nullptr ? static_cast<NStreamingAudio_PCS*>(sound->GetStreamingSound()) : nullptr;
    }
    static NPCSTune Tune(char const* text, int priority, bool loop = false) {
        NPCSTune tune;
        ParsePCSTune(text, tune.notes);
        tune.priority = priority;
        tune.loop = loop;
        return tune;
    }
};

TEST_F(PCSpeakerTest, AFourFortyPlaysAtFourFortyAndEndsOnTime) {
    std::vector<int16_t> out;
    ASSERT_TRUE(RenderPCSTuneOffline(Tune("T120 4A", 1), 1.0f, out));
    ASSERT_EQ(out.size(), 44100u);
    EXPECT_NEAR(MeasureFrequency(out, 0, 22000), 440.0, 1.0);
    for (size_t i = 0; i < 22000; ++i) ASSERT_TRUE(out[i] == 8191 || out[i] == -8193) << i;
    for (size_t i = 22060; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;  // silent after half a second
}

TEST_F(PCSpeakerTest, ArticulationSilencesTheRestOfTheNote) {
    std::vector<int16_t> out;
    // A quarter note lasts 0.5 seconds and the gate keeps half of it: 0.25 * 44100 = 11025
    // sounding samples.
    ASSERT_TRUE(RenderPCSTuneOffline(Tune("P50 4C", 1), 0.5f, out));
    int sounding = 0;
    for (size_t i = 0; i < 11025; ++i) sounding += out[i] != 0;
    EXPECT_EQ(sounding, 11025);
    for (size_t i = 11030; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(PCSpeakerTest, TheHigherPriorityTuneIsHeardWhereBothRender) {
    NStreamingAudio_PCS* const speaker = Load();
    ASSERT_NE(speaker, nullptr);
    speaker->Play(true);
    speaker->PlayTune(Tune("T120 1A", 2));   // 440 Hz, two seconds
    speaker->PlayTune(Tune("T120 1A5", 1));  // 880 Hz underneath
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(44100);
    EXPECT_NEAR(MeasureFrequency(renderer.left, 10000, 40000), 440.0, 2.0);
    // Once the louder tune has ended, the other one is heard.
    NPCSTune const shortHigh = Tune("T120 8A", 3);
    speaker->ResetTunes();
    speaker->PlayTune(Tune("T120 1A5", 1, true));
    speaker->PlayTune(shortHigh);
    // The eighth note ends after a quarter of a second, so the last of the three seconds holds
    // only the looping 880 Hz tune.
    renderer.StepUntil(44100 * 3);
    EXPECT_NEAR(MeasureFrequency(renderer.left, 44100 * 2, 44100 * 3), 880.0, 3.0);
}

TEST_F(PCSpeakerTest, EmptyTunesAndNotesWithoutLengthDoNotHang) {
    NStreamingAudio_PCS* const speaker = Load();
    ASSERT_NE(speaker, nullptr);
    speaker->Play(true);
    NPCSTune empty;
    empty.loop = true;
    empty.priority = 5;
    speaker->PlayTune(empty);
    NPCSTune zero;
    NPCSDatum d;
    d.note = 57;
    // Looping over notes of no length never uses up any time, so a player waiting for time to pass
    // would spin forever.
    d.duration = 0.0f;
    zero.notes.push(d);
    zero.notes.push(d);
    zero.loop = true;
    zero.priority = 6;
    speaker->PlayTune(zero);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(44100);
    // The tune list is shared with the stream's rendering, so it is read under the stream lock.
    NScopedLock hold(NStreamingAudio::GetStreamLock());
    EXPECT_EQ(speaker->tunes.count, 1u);  // both ended and were removed; the silent tune stays
}

}  // namespace
