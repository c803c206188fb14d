// The music sets a generated campaign draws its tunes from ("OpList_Music.ndd"), heard as the game plays
// them: every listed tune is rendered through the engine's synthesizer and measured, as a whole and one
// voice at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AudioTestSupport.h"
#include "NAudioOfflineRenderer.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"

namespace {

using namespace audiotest;

char const* const kSets[] = {"Main", "Shop", "Challenge", "Boss"};
// A campaign has four maps; each takes one tune of every set, and a taken tune leaves its set.
constexpr int kMapsPerCampaign = 4;
// The multi-synth's silence: its converter turns 0.0 into -1.
constexpr int kSynthRest = -1;
// How far from silence a sample at rest may lie: a step of 0.2% of full scale is not heard as a click.
constexpr int kRestTolerance = 64;
// The span at each end of a pass that must be at rest: 10 ms.
constexpr size_t kEdgeFrames = 441;
// A pass's length in samples is known to a row's rounding: its last millisecond may already hold the first
// samples of the next pass, so the end is measured just before it.
constexpr size_t kSeamFrames = 44;
// A voice alone that rises this far above rest is heard (a hi-hat tick at level 2 reaches about 670).
constexpr int kHeard = 400;
// Windows in which a held note's pitch is measured: 50 ms, long enough for twenty cycles of the lowest melody note.
constexpr size_t kPitchWindow = 2205;
// Below this peak a sound is taken for silence.
constexpr int kAudible = 1000;
// A mix louder than this leaves too little headroom for the sound effects played over it.
constexpr int kLoudest = 29000;
// Long enough that a pass is not heard as a short loop, short enough to stay one piece.
constexpr float kShortestPass = 30.0f;
constexpr float kLongestPass = 60.0f;

// The reverb the game passes to the multi-synth with its default settings (200 to 40 ms, full dry, a fifth wet).
uint32_t GameReverbWord() { return NStreamingAudio_NMS::MakeEffectWord(200, 40, 15, 3, 5); }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class ShippedTunesFixture : public ShippedPackagesTest {
protected:
    void TearDown() override {
        NDefMgr::DestroyInstance();
        ShippedPackagesTest::TearDown();
    }
    // The tune names (package paths without ".nm2") the set lists, in order; empty when the set is missing.
    static std::vector<std::string> Listed(char const* setName) {
        std::vector<std::string> names;
        NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(NHashedString("OpList_Music.ndd"));
        for (NDefFileNodeIter set(root, NHashedString("Set")); set.IsValid(); set.Next()) {
            if (!(NHashedString(set.Get()->GetKeyValue(NHashedString("Name")).text) == NHashedString(setName))) continue;
            for (NDefFileNodeIter m(set.Get(), NHashedString("Music")); m.IsValid(); m.Next()) names.push_back(m.Get()->GetKeyValue(NHashedString("Name")).text);
        }
        return names;
    }
};

// The largest distance from rest over [first, last).
int Loudest(std::vector<int16_t> const& s, size_t first, size_t last) {
    int loudest = 0;
    for (size_t i = first; i < last && i < s.size(); ++i) loudest = std::max(loudest, std::abs(s[i] - kSynthRest));
    return loudest;
}

// The tune with every voice but one silenced.
NM2Tune Solo(NM2Tune const& tune, int voice) {
    NM2Tune solo = tune;
    for (uint32_t r = 0; r < solo.rows.count; ++r) {
        for (int v = 0; v < 4; ++v) {
            if (v != voice) solo.rows[r].voices[v].level = 0.0f;
        }
    }
    return solo;
}

// The pitches (Hz) a pulse voice heard alone holds through whole windows: the rising edges through half the
// window's height, in a window whose periods all agree to a sample (one note held through it).
std::vector<double> HeldPitches(std::vector<int16_t> const& s) {
    std::vector<double> pitches;
    for (size_t first = 0; first + kPitchWindow <= s.size(); first += kPitchWindow) {
        int const peak = Loudest(s, first, first + kPitchWindow);
        if (peak < kHeard) continue;
        double const threshold = kSynthRest + peak / 2.0;
        std::vector<size_t> edges;
        for (size_t i = first + 1; i < first + kPitchWindow; ++i) {
            if (s[i - 1] < threshold && s[i] >= threshold) edges.push_back(i);
        }
        if (edges.size() < 4) continue;
        double const period = static_cast<double>(edges.back() - edges.front()) / static_cast<double>(edges.size() - 1);
        bool steady = true;
        for (size_t k = 1; k < edges.size(); ++k) steady = steady && std::fabs(static_cast<double>(edges[k] - edges[k - 1]) - period) <= 1.5;
        if (steady) pitches.push_back(44100.0 / period);
    }
    return pitches;
}

// Whether two tunes hold the same rows: the same music under two names.
bool SameRows(NM2Tune const& a, NM2Tune const& b) {
    if (a.rows.count != b.rows.count) return false;
    for (uint32_t r = 0; r < a.rows.count; ++r) {
        for (int v = 0; v < 4; ++v) {
            NM2Voice const& x = a.rows[r].voices[v];
            NM2Voice const& y = b.rows[r].voices[v];
            if (x.phaseStep != y.phaseStep || x.level != y.level || x.duty != y.duty || x.noiseMode != y.noiseMode) return false;
        }
    }
    return true;
}

// Four maps draw from every set and no tune plays on two maps: each set needs four different tunes, each
// in the package (or a map would play nothing), and no two of them the same music under other names.
TEST_F(ShippedTunesFixture, EverySetHoldsFourDistinctTunesThatThePackageHolds) {
    for (char const* set : kSets) {
        std::vector<std::string> const names = Listed(set);
        std::set<std::string> distinct;
        std::vector<NM2Tune> tunes;
        for (std::string const& name : names) {
            distinct.insert(Lower(name));  // the generator compares names as hashed names, without case
            tunes.emplace_back((name + ".nm2").c_str());
            EXPECT_GT(tunes.back().rows.count, 0u) << set << ": " << name << ".nm2 is not a tune in the package";
        }
        EXPECT_GE(distinct.size(), static_cast<size_t>(kMapsPerCampaign)) << set;
        for (size_t i = 0; i < tunes.size(); ++i) {
            for (size_t j = i + 1; j < tunes.size(); ++j) {
                if (Lower(names[i]) == Lower(names[j])) continue;
                EXPECT_FALSE(SameRows(tunes[i], tunes[j])) << set << ": " << names[i] << " and " << names[j] << " are the same music";
            }
        }
    }
}

class ShippedTuneTest : public ShippedTunesFixture, public ::testing::WithParamInterface<std::tuple<char const*, int>> {};

// One tune of a set, as a player meets it: a loop of half a minute to a minute, heard through the game's
// reverb without clipping, all four voices playing through the whole pass and each starting and ending at
// rest (so the loop's seam never clicks), and a melody that spans at least an octave.
TEST_P(ShippedTuneTest, IsALoopingPieceOnAllFourVoicesThatStartsAndEndsAtRest) {
    char const* const set = std::get<0>(GetParam());
    size_t const slot = static_cast<size_t>(std::get<1>(GetParam()));
    std::vector<std::string> const names = Listed(set);
    ASSERT_LT(slot, names.size()) << set << " lists too few tunes";
    std::string const file = names[slot] + ".nm2";
    NM2Tune const tune(file.c_str());
    ASSERT_GT(tune.rows.count, 0u) << file;
    float const seconds = tune.GetLength();
    EXPECT_TRUE(tune.loop) << file << " stops instead of looping";
    EXPECT_GE(seconds, kShortestPass) << file;
    EXPECT_LE(seconds, kLongestPass) << file;

    std::vector<int16_t> heard;
    ASSERT_TRUE(RenderNM2TuneOffline(tune, seconds, GameReverbWord(), heard)) << file;
    int peak = 0;
    for (int16_t s : heard) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, kAudible) << file << " is silent";
    EXPECT_LT(peak, kLoudest) << file << " clips or leaves no headroom";

    char const* const voiceNames[4] = {"pulse 1", "pulse 2", "triangle", "noise"};
    size_t const quarter = heard.size() / 4;
    for (int v = 0; v < 4; ++v) {
        std::vector<int16_t> alone;
        ASSERT_TRUE(RenderNM2TuneOffline(Solo(tune, v), seconds, 0, alone)) << file;
        ASSERT_EQ(alone.size(), heard.size());
        EXPECT_LE(std::abs(alone[0] - kSynthRest), kRestTolerance) << file << ": the " << voiceNames[v] << " starts with a step";
        EXPECT_LE(Loudest(alone, alone.size() - kSeamFrames - kEdgeFrames, alone.size() - kSeamFrames), kRestTolerance) << file << ": the " << voiceNames[v] << " does not end at rest";
        // A voice whose line is shorter than the others falls silent before the loop.
        for (size_t q = 0; q < 4; ++q) {
            EXPECT_GT(Loudest(alone, q * quarter, (q + 1) * quarter), kHeard) << file << ": the " << voiceNames[v] << " is silent in quarter " << q + 1;
        }
        if (v != 0) continue;
        std::vector<double> const pitches = HeldPitches(alone);
        ASSERT_GE(pitches.size(), 20u) << file << ": the melody holds too few notes to measure";
        double const lowest = *std::min_element(pitches.begin(), pitches.end());
        double const highest = *std::max_element(pitches.begin(), pitches.end());
        EXPECT_GE(highest / lowest, 1.98) << file << ": the melody spans " << lowest << " to " << highest << " Hz, less than an octave";
    }
    NAudioMgr::DestroyInstance();
}

INSTANTIATE_TEST_SUITE_P(MusicSets, ShippedTuneTest, ::testing::Combine(::testing::ValuesIn(kSets), ::testing::Range(0, kMapsPerCampaign)),
                         [](::testing::TestParamInfo<std::tuple<char const*, int>> const& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
