// The tunes and rendered sounds the build packs, heard as the game plays them: each starts from silence and
// ends in silence, so no sound clicks where it begins or stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NM2Tune.h"
#include "NSoundAsset.h"
#include "NStreamingAudio_NMS.h"
#include "ZLTMAudioBuffer.h"

namespace {

using namespace audiotest;

// How far from silence a sample at rest may lie: a step of 0.2% of full scale is not heard as a click.
constexpr int kRestTolerance = 64;
// The span at a sound's end that must be at rest: 10 ms.
constexpr size_t kEndFrames = 441;
// The multi-synth's silence: its converter turns 0.0 into -1.
constexpr int kSynthRest = -1;
// How much of a looping tune is heard here: its start (the music sets' whole passes are measured in
// ShippedTunes_test.cpp), which keeps this test short however many tunes ship.
constexpr float kLoopingOpening = 4.0f;

class ShippedSoundsTest : public ShippedPackagesTest {
protected:
    std::vector<std::string> Shipped(char const* pattern) {
        NUtilVector<NString> names;
        NStreamMgr::GetInstance()->ListFiles(names, pattern, true);
        std::vector<std::string> out;
        for (uint32_t i = 0; i < names.count; ++i) out.push_back(names[i].text);
        return out;
    }
};

// The largest distance from rest over [first, last).
int Loudest(std::vector<int16_t> const& s, size_t first, size_t last, int rest) {
    int loudest = 0;
    for (size_t i = first; i < last && i < s.size(); ++i) loudest = std::max(loudest, std::abs(s[i] - rest));
    return loudest;
}

TEST_F(ShippedSoundsTest, TunesStartAndEndAtRest) {
    std::vector<std::string> const tunes = Shipped("*.nm2");
    ASSERT_GE(tunes.size(), 2u);  // the jingle and the test tune at least
    // As the game plays them now (no effect message yet) and through the synthesizer's filters.
    uint32_t const words[] = {0, NStreamingAudio_NMS::MakeEffectWord(0, 0, 15, 0, 0)};
    for (std::string const& name : tunes) {
        NM2Tune const tune(name.c_str());
        ASSERT_GT(tune.rows.count, 0u) << name;
        float const seconds = tune.loop ? std::min(tune.GetLength(), kLoopingOpening) : tune.GetLength();
        for (uint32_t word : words) {
            std::vector<int16_t> heard;
            ASSERT_TRUE(RenderNM2TuneOffline(tune, seconds + 0.1f, word, heard)) << name;
            size_t const length = static_cast<size_t>(seconds * 44100.0f);
            EXPECT_LE(std::abs(heard[0] - kSynthRest), kRestTolerance) << name << " starts with a step, effects " << word;
            EXPECT_GT(Loudest(heard, 0, length, kSynthRest), 1000) << name << " is silent, effects " << word;
            // A looping tune returns to its loop point instead of ending.
            if (tune.loop) continue;
            EXPECT_LE(Loudest(heard, length - kEndFrames, heard.size(), kSynthRest), kRestTolerance) << name << " ends with a step, effects " << word;
        }
        NAudioMgr::DestroyInstance();
    }
}

TEST_F(ShippedSoundsTest, RenderedSoundsStartAndEndAtRestWithoutAnOffset) {
    std::vector<std::string> const sounds = Shipped("*.wav");
    ASSERT_FALSE(sounds.empty());  // the logo's stinger
    for (std::string const& name : sounds) {
        NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound(name.c_str(), name.c_str(), NHashedString(), false);
        ASSERT_NE(sound, nullptr) << name;
        ZLTMAudioBuffer const* const buffer = sound->asset->buffer;
        ASSERT_EQ(buffer->bits, 16) << name;
        std::vector<int16_t> samples(buffer->size / 2);
        memcpy(samples.data(), buffer->data, samples.size() * 2);
        ASSERT_GT(samples.size(), kEndFrames * 4) << name;
        double mean = 0.0;
        for (int16_t s : samples) mean += s;
        mean /= static_cast<double>(samples.size());
        EXPECT_LT(std::abs(mean), 0.01 * 32768.0) << name << " is off centre";
        EXPECT_LE(std::abs(samples[0]), kRestTolerance) << name << " starts with a step";
        EXPECT_LE(Loudest(samples, samples.size() - kEndFrames, samples.size(), 0), kRestTolerance) << name << " ends with a step";
        EXPECT_GT(Loudest(samples, 0, samples.size(), 0), 1000) << name << " is silent";
    }
}

// Every walker's footsteps: four sounds of each foot, short enough for a quick run (a step every few
// frames), and four that differ, so that a walk never sounds like one sample repeated.
TEST_F(ShippedSoundsTest, FootstepsComeInFourShortDistinctSoundsPerFoot) {
    for (char const* foot : {"Right", "Left"}) {
        std::vector<std::vector<int16_t>> heard;
        for (int n = 1; n <= 4; ++n) {
            std::string const name = std::string("Footstep_") + foot + "_" + std::to_string(n) + ".wav";
            NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound(name.c_str(), name.c_str(), NHashedString(), false);
            ASSERT_NE(sound, nullptr) << name;
            ZLTMAudioBuffer const* const buffer = sound->asset->buffer;
            ASSERT_EQ(buffer->bits, 16) << name;
            std::vector<int16_t> samples(buffer->size / 2);
            memcpy(samples.data(), buffer->data, samples.size() * 2);
            EXPECT_LT(samples.size(), static_cast<size_t>(44100 / 5)) << name << " is longer than a fifth of a second";
            EXPECT_GT(Loudest(samples, 0, samples.size(), 0), 1000) << name << " is silent";
            for (std::vector<int16_t> const& other : heard) EXPECT_NE(samples, other) << name << " repeats an earlier variant";
            heard.push_back(samples);
        }
    }
}

}  // namespace
