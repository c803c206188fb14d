#include "NStreamingAudio_NMS.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NM2Tune.h"

namespace {

using namespace audiotest;

NM2Tune TuneOf(Nm2Recipe const& recipe) {
    std::string const bytes = MakeNm2(recipe);
    NM2Tune tune;
    EXPECT_TRUE(tune.Load(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size()));
    return tune;
}

TEST(NM2TuneTest, VoiceWordsDecodeToPitchLevelDutyAndNoise) {
    NM2Voice v = NM2Tune::DecodeVoice(PulseWord(69, 15, 0));
    EXPECT_FLOAT_EQ(v.phaseStep, 440.0f / 44100.0f);
    EXPECT_EQ(v.level, 15.0f);
    EXPECT_EQ(v.duty, 0.125f);
    EXPECT_FALSE(v.noiseMode);
    EXPECT_NEAR(NM2Tune::DecodeVoice(PulseWord(69, 15, 0, 0x8000)).phaseStep * 44100.0f, 440.0 * std::pow(2.0, 0.5 / 12.0), 0.01);
    EXPECT_EQ(NM2Tune::DecodeVoice(PulseWord(69, 3, 3)).duty, 0.75f);
    EXPECT_FALSE(NM2Tune::DecodeVoice(NoiseWord(69, 1, 0)).noiseMode);
    EXPECT_TRUE(NM2Tune::DecodeVoice(NoiseWord(69, 1, 2)).noiseMode);
    v = NM2Tune::DecodeVoice(TriangleWord(69, 9) | (3u << 28));
    EXPECT_EQ(v.duty, 0.5f);  // bit 31 without bit 30: neither duty nor noise
    EXPECT_FALSE(v.noiseMode);
}

TEST(NM2TuneTest, VersionsAndDamagedFiles) {
    Nm2Recipe old;
    old.major = 1;
    old.minor = 0;
    old.loopPoint = 1.0f;
    old.words = PulseRows(PulseWord(69, 15, 2), 3);
    NM2Tune tune = TuneOf(old);  // no loop flag byte: the loop point follows the sizes, and it loops
    EXPECT_TRUE(tune.loop);
    EXPECT_EQ(tune.loopPoint, 1.0f);
    EXPECT_EQ(tune.rows.count, 3u);

    struct Case {
        char const* what;
        Nm2Recipe recipe;
        bool loads;
        uint32_t rows;
    };
    Nm2Recipe zeroRecord = old;
    zeroRecord.recordSize = 0;
    Nm2Recipe negativeRecord = old;
    negativeRecord.recordSize = -16;
    Nm2Recipe negativeData = old;
    negativeData.dataSize = -1000;  // written as a huge unsigned that reads back negative
    negativeData.dataSize = 0xFFFFFC18;
    Nm2Recipe ragged = old;
    ragged.dataSize = 16 * 3 + 5;  // not whole records: whole rows only
    Nm2Recipe tooMany = old;
    tooMany.dataSize = 16 * 1000;  // more rows named than held
    Nm2Recipe smallRecord = old;
    smallRecord.recordSize = 8;  // six rows named, three held
    Nm2Recipe loopPast = old;
    loopPast.loopPoint = 7.5f;
    Nm2Recipe loopNaN = old;
    loopNaN.loopPoint = std::nanf("");
    std::vector<Case> const cases = {
        {"record size 0", zeroRecord, false, 0},   {"negative record", negativeRecord, false, 0}, {"negative data", negativeData, false, 0},
        {"ragged", ragged, true, 3},               {"too many", tooMany, true, 3},                {"small record", smallRecord, true, 3},
        {"loop past the rows", loopPast, true, 3}, {"loop NaN", loopNaN, true, 3},
    };
    for (Case const& c : cases) {
        std::string const bytes = MakeNm2(c.recipe);
        NM2Tune t;
        EXPECT_EQ(t.Load(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size()), c.loads) << c.what;
        EXPECT_EQ(t.rows.count, c.rows) << c.what;
        EXPECT_TRUE(t.loopPoint >= 0.0f && (t.rows.count == 0 || t.loopPoint < static_cast<float>(t.rows.count))) << c.what;
    }
    bool complete = false;
    std::string const named = MakeNm2(tooMany);
    EXPECT_TRUE(NM2Tune().Load(reinterpret_cast<uint8_t const*>(named.data()), named.size(), &complete));
    EXPECT_FALSE(complete);  // plays the rows it holds, and says it was cut
    std::string const whole = MakeNm2(old);
    EXPECT_TRUE(NM2Tune().Load(reinterpret_cast<uint8_t const*>(whole.data()), whole.size(), &complete));
    EXPECT_TRUE(complete);
    for (size_t cut = 0; cut < 30; ++cut) {
        NM2Tune t;
        t.Load(reinterpret_cast<uint8_t const*>(whole.data()), cut);
        EXPECT_EQ(t.rows.count, 0u) << cut;
    }
}

// A tune read by name from the game's data that is cut or damaged is said on standard error, naming it,
// once however often it is played again; the rows a cut tune still holds play.
TEST_F(AudioTest, ACutOrDamagedTuneFileIsNamedOnStandardErrorOnce) {
    Nm2Recipe recipe;
    recipe.words = PulseRows(PulseWord(69, 15, 2), 6);
    std::string const whole = MakeNm2(recipe);
    ASSERT_NO_FATAL_FAILURE(AddFolder({{"cut.nm2", whole.substr(0, whole.size() - 20)}, {"torn.nm2", whole.substr(0, 10)}, {"whole.nm2", whole}}));
    testing::internal::CaptureStderr();
    for (int play = 0; play < 2; ++play) {
        EXPECT_EQ(NM2Tune("cut.nm2").rows.count, 4u);
        EXPECT_EQ(NM2Tune("torn.nm2").rows.count, 0u);
        EXPECT_EQ(NM2Tune("whole.nm2").rows.count, 6u);
    }
    std::string const said = testing::internal::GetCapturedStderr();
    std::string const line = "Audio: tune \"cut.nm2\" is cut short";
    size_t const cut = said.find(line);
    EXPECT_NE(cut, std::string::npos) << said;
    EXPECT_EQ(said.find(line, cut + 1), std::string::npos) << "once: " << said;
    EXPECT_NE(said.find("Audio: tune \"torn.nm2\" is damaged and plays nothing"), std::string::npos) << said;
    EXPECT_EQ(said.find("whole.nm2"), std::string::npos) << said;
}

class MultiSynthTest : public AudioTest {
protected:
    NStreamingAudio_NMS* Load() {
        NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound(nullptr, "MultiSynth", NHashedString(), true);
        return sound != nullptr ? static_cast<NStreamingAudio_NMS*>(sound->GetStreamingSound()) : nullptr;
    }
};

TEST_F(MultiSynthTest, APulseAtNoteSixtyNinePlaysAtFourFortyAndSlewsUpIn207Samples) {
    Nm2Recipe recipe;
    recipe.loop = false;
    recipe.words = PulseRows(PulseWord(69, 15, 2), 60);  // one second
    std::vector<int16_t> out;
    ASSERT_TRUE(RenderNM2TuneOffline(TuneOf(recipe), 1.2f, 0, out));
    EXPECT_NEAR(MeasureFrequency(out, 1000, 44000), 440.0, 1.0);
    // The level rises by 0.07256236 a sample: 15 after 207 samples. The duty-0.5 pulse is high from
    // output sample 50 to 99, 150 to 199 and 250 to 299: its height follows the level.
    auto level = [](float pulse) { return static_cast<int>(std::trunc((0.8f * 95.88f / (8128.0f / pulse + 100.0f) + 1.0f) * 0.5f * 65535.0f) - 32768.0f); };
    EXPECT_NEAR(out[60], level(61 * 0.07256236f), 1);
    EXPECT_NEAR(out[198], level(199 * 0.07256236f), 1);
    EXPECT_LT(out[198], level(15.0f) - 50);
    EXPECT_EQ(out[260], level(15.0f));
    EXPECT_EQ(out[299], level(15.0f));
    EXPECT_EQ(out[240], -1);
    // Non-looping: it finishes after 60 rows (one second, give or take a sample) and is silent after.
    for (size_t i = 44110; i < out.size(); ++i) ASSERT_EQ(out[i], -1) << i;
    EXPECT_NE(out[44080], -1);
}

TEST_F(MultiSynthTest, ALoopingTuneReturnsToItsLoopPointWithHalfATickElapsed) {
    // Row 0 and 1 at 220 Hz, rows 2 and 3 at 880 Hz; loop point 2.5.
    Nm2Recipe recipe;
    recipe.loop = true;
    recipe.loopPoint = 2.5f;
    std::vector<uint32_t> words = PulseRows(PulseWord(57, 15, 2), 2);
    std::vector<uint32_t> const high = PulseRows(PulseWord(81, 15, 2), 2);
    words.insert(words.end(), high.begin(), high.end());
    recipe.words = words;
    NM2Tune const tune = TuneOf(recipe);
    NAudioMgr::GetInstance();
    NStreamingAudio_NMS* const synth = Load();
    ASSERT_NE(synth, nullptr);
    NM2Tune_Playing playing;
    playing.rows = tune.rows;
    playing.loop = tune.loop;
    playing.loopPoint = tune.loopPoint;
    // Four rows, then back to row 2 with half a tick: row 2 lasts half a tick, then row 3, then row 2 again.
    int const tick = 735;  // samples per row (1/60 s)
    int row4At = -1;
    for (int i = 1; i < tick * 8 && row4At < 0; ++i) {
        synth->RenderSample(playing);
        if (playing.elapsed > 3.5f * 0.0166667f && playing.row == 2) row4At = i;
    }
    ASSERT_GT(row4At, 0);
    EXPECT_NEAR(row4At, 4 * tick, 4);
    for (int i = 0; i < tick / 2 - 3; ++i) {
        synth->RenderSample(playing);
        ASSERT_EQ(playing.row, 2) << i;
    }
    for (int i = 0; i < 6; ++i) synth->RenderSample(playing);
    EXPECT_EQ(playing.row, 3);
    EXPECT_FALSE(playing.finished);
}

TEST_F(MultiSynthTest, TunesAreKeptByNameAndTheSilentTuneConvertsToMinusOne) {
    NStreamingAudio_NMS* const synth = Load();
    ASSERT_NE(synth, nullptr);
    Nm2Recipe recipe;
    recipe.words = PulseRows(PulseWord(69, 15, 2), 10);
    NM2Tune const tune = TuneOf(recipe);
    synth->PlayTune(tune, "Theme", NStreamingAudio_NMS::kKindMusic);
    synth->PlayTune(tune, "Theme", NStreamingAudio_NMS::kKindMusic);  // playing already: ignored
    synth->PlayTune(tune, NHashedString(), 0);
    NUtilVector<NM2Tune_Playing> playing;
    synth->GetPlayingTunes(playing);
    EXPECT_EQ(playing.count, 3u);  // the silent tune, the theme, the anonymous one
    EXPECT_TRUE(synth->IsTunePlaying("theme"));
    synth->StopTune(NHashedString());  // every anonymous tune, the silent one too
    synth->GetPlayingTunes(playing);
    EXPECT_EQ(playing.count, 1u);
    synth->StopAllTunes();
    EXPECT_FALSE(synth->IsTunePlaying("Theme"));
    synth->Play(true);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(44100);
    for (size_t i = 12000; i < 44100; ++i) ASSERT_EQ(renderer.left[i], -1) << i;
}

TEST_F(MultiSynthTest, MusicAndSoundTunesFollowTheirVolumes) {
    Nm2Recipe recipe;
    recipe.loop = true;
    recipe.words = PulseRows(PulseWord(69, 15, 2), 4);
    NM2Tune const tune = TuneOf(recipe);
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    audio->musicVolume = 0.0f;
    audio->soundVolume = 1.0f;
    NStreamingAudio_NMS* const synth = Load();
    synth->Play(true);
    synth->PlayTune(tune, "Music", NStreamingAudio_NMS::kKindMusic);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(30000);
    for (size_t i = 0; i < 30000; ++i) ASSERT_EQ(renderer.left[i], renderer.left[i] == 0 ? 0 : -1) << i;
    synth->PlayTune(tune, "Sound", NStreamingAudio_NMS::kKindSound);
    renderer.StepUntil(80000);
    int peak = -1;
    for (size_t i = 50000; i < 80000; ++i) peak = std::max(peak, static_cast<int>(renderer.left[i]));
    EXPECT_GT(peak, 3000);  // a lone pulse at level 15 peaks near 3,915
}


// A tune of 240 rows with every voice sounding and a new note on each row, as a busy game scene has.
NM2Tune BusyTune(int offset, bool loop) {
    NM2Tune tune;
    tune.rows.setSize(0);
    for (int r = 0; r < 240; ++r) {
        uint32_t const note = static_cast<uint32_t>(48 + (r * 7 + offset) % 36);
        uint32_t const words[4] = {PulseWord(static_cast<int>(note), 12, r % 4, static_cast<uint32_t>(r * 997) & 0xFFFFu),
                                   PulseWord(static_cast<int>(note) + 4, 9 - r % 7, 1), TriangleWord(static_cast<int>(note) - 12, 15),
                                   NoiseWord(60 + (r + offset) % 40, 6, r % 20 < 10 ? 1 : 0)};
        NM2Datum row;
        for (int v = 0; v < 4; ++v) row.voices[v] = NM2Tune::DecodeVoice(words[v]);
        tune.rows.push(row);
    }
    tune.loop = loop;
    return tune;
}

uint64_t Fnv1a(std::vector<int16_t> const& samples) {
    uint64_t hash = 14695981039346656037ull;
    for (int16_t s : samples) {
        for (int shift = 0; shift < 16; shift += 8) {
            hash ^= (static_cast<uint16_t>(s) >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

TEST_F(MultiSynthTest, TheOutputOfABusySessionStaysSampleForSampleTheSame) {
    // Tunes started before and while the stream plays (a new tune adds into samples converted already),
    // stopped, the chain rebuilt in mid-play and the music volume changed: the three seconds mixed must stay
    // identical, sample for sample, whatever is done to make the synthesizer faster.
    struct Case {
        char const* what;
        uint32_t firstWord;
        uint32_t secondWord;
        uint64_t hash;
    };
    Case const cases[] = {
        {"no effects", 0, 0, 0x7f94ae2970725aafull},
        {"filters only", NStreamingAudio_NMS::MakeEffectWord(0, 0, 15, 0, 0), 0, 0x04339cb5b2bb2f68ull},
        {"reverb, rebuilt", NStreamingAudio_NMS::MakeEffectWord(100, 20, 10, 4, 10), NStreamingAudio_NMS::MakeEffectWord(60, 20, 12, 5, 2), 0x35b5d7373e6b9118ull},
    };
    for (Case const& c : cases) {
        NAudioMgr* const audio = NAudioMgr::GetInstance();
        NStreamingAudio_NMS* const synth = Load();
        ASSERT_NE(synth, nullptr) << c.what;
        if (c.firstWord != 0) synth->PassMsg(c.firstWord);
        synth->Play(true);
        synth->PlayTune(BusyTune(0, true), "Theme", NStreamingAudio_NMS::kKindMusic);
        NAudioOfflineRenderer renderer;
        renderer.StepUntil(30000);
        synth->PlayTune(BusyTune(5, false), "Effect", NStreamingAudio_NMS::kKindSound);
        renderer.StepUntil(50000);
        synth->PlayTune(BusyTune(11, true), NHashedString(), 0);
        renderer.StepUntil(70000);
        if (c.secondWord != 0) synth->PassMsg(c.secondWord);
        renderer.StepUntil(90000);
        synth->StopTune("Theme");
        audio->musicVolume = 0.5f;
        synth->PlayTune(BusyTune(17, true), "Theme", NStreamingAudio_NMS::kKindMusic);
        renderer.StepUntil(132300);
        EXPECT_EQ(renderer.left, renderer.right) << c.what;
        int peak = 0;
        for (int16_t s : renderer.left) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 4000) << c.what;  // the tunes sound: the hash pins music, not silence
        EXPECT_EQ(Fnv1a(renderer.left), c.hash) << c.what << std::hex << ": 0x" << Fnv1a(renderer.left);
        NAudioMgr::DestroyInstance();
    }
}

}  // namespace
