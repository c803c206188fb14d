/*
 * Checks the audio effect chain that BuildEffectChain makes from one packed effect word: a DC
 * remover, two filters, then reverb links. The first tests look at which links are built and feed
 * single effects by hand; the next two check that the committed and preview states of a chain
 * agree sample for sample; the last renders a tune offline and compares energies. Effects change
 * samples in place, each taking what the one before it left, so chain order matters. The chains
 * hold raw pointers, which the tests delete themselves.
 */
#include "NAudioEffect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NDCBias.h"
#include "NFIRFilter.h"
#include "NM2Tune.h"
#include "NReverbLink.h"
#include "NStreamingAudio_NMS.h"

namespace {

// Starts at index 3, past the DC remover and the two filters. The cast is unchecked, so every
// later entry must be a reverb link; a chain of three gives an empty list.
std::vector<int32_t> LinkLengths(NUtilVector<NAudioEffect*> const& chain) {
    std::vector<int32_t> lengths;
    for (uint32_t i = 3; i < chain.count; ++i) lengths.push_back(static_cast<NReverbLink*>(chain[i])->delayLength);
    return lengths;
}

TEST(EffectChainTest, DelaysShrinkByTheGoldenRatioDownToTheLowDelay) {
    struct Case {
        uint32_t high, low, wet;
        std::vector<int32_t> links;
    };
    // Delays are in milliseconds, lengths in samples at 44100 a second. For 100 down to 20: 4410 /
    // 1.618 gives 2725, then 1684, then 1041 (23.6 ms); the next, 643 (14.6 ms), is under 20 ms
    // and is not built. With 50 and 50 only the first link fits.
    std::vector<Case> const cases = {
        {100, 20, 8, {4410, 2725, 1684, 1041}},
        {50, 50, 8, {2205}},
        {100, 20, 0, {}},   // no wet mix: no reverb
        {20, 100, 8, {}},   // high below low
        {0, 0, 8, {}},      // no delay at all
    };
    for (Case const& c : cases) {
        NUtilVector<NAudioEffect*> chain;
        NStreamingAudio_NMS::BuildEffectChain(NStreamingAudio_NMS::MakeEffectWord(c.high, c.low, 15, c.wet, 2), chain);
        // Guards the fixed indexes 0 to 2 below, which even a chain without reverb must fill.
        ASSERT_GE(chain.count, 3u);
        EXPECT_NE(dynamic_cast<NDCBias*>(chain[0]), nullptr);
        EXPECT_EQ(static_cast<NDCBias*>(chain[0])->windowLength, 220);
        EXPECT_NEAR(static_cast<NFIRFilter*>(chain[1])->alpha, 0.66607f, 1e-4);
        EXPECT_NEAR(static_cast<NFIRFilter*>(chain[2])->alpha, 0.98734f, 1e-4);
        EXPECT_EQ(LinkLengths(chain), c.links) << c.high << " " << c.low;
        NStreamingAudio_NMS::BuildEffectChain(0xC0000000u, chain);  // rebuilding frees the old chain
        for (uint32_t i = 0; i < chain.count; ++i) delete chain[i];
    }
}

// Shrinking by a ratio never reaches zero, so a low delay of 0 cannot end the series by itself.
// 1023 ms is about 45114 samples, which falls below one sample after 23 shrinks, inside the limit
// of 32 links.
TEST(EffectChainTest, ALowDelayOfZeroStillBuildsAFiniteChain) {
    NUtilVector<NAudioEffect*> chain;
    NStreamingAudio_NMS::BuildEffectChain(NStreamingAudio_NMS::MakeEffectWord(1023, 0, 15, 15, 0), chain);
    std::vector<int32_t> const links = LinkLengths(chain);
    ASSERT_FALSE(links.empty());
    EXPECT_LE(links.size(), 32u);
    for (int32_t l : links) EXPECT_GE(l, 1);
    for (uint32_t i = 0; i < chain.count; ++i) delete chain[i];
}

TEST(EffectChainTest, ADelayLinkEchoesAnImpulseAfterItsLength) {
    NReverbLink link(10.0f, 1.0f, 0.5f, 0.0f);  // 441 samples
    ASSERT_EQ(link.delayLength, 441);
    std::vector<float> out;
    for (int i = 0; i < 1000; ++i) {
        float x = i == 0 ? 1.0f : 0.0f;
        link.ProcessSample(&x, NAudioEffect::kCommit);
        out.push_back(x);
    }
    // The link passes the impulse through and feeds its own output back: 1, then 0.5 after 441
    // samples, then 0.5 * 0.5 after 882. These values are exact in binary, so they are compared
    // without a tolerance; sample 440 shows that the echo is not one early.
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[441], 0.5f);
    EXPECT_EQ(out[882], 0.25f);
    EXPECT_EQ(out[440], 0.0f);
}

TEST(EffectChainTest, TheDCRemoverCentresAConstantWithin220Samples) {
    NDCBias bias(0.005f, 1.0f);
    float x = 0.0f;
    for (int i = 0; i < 220; ++i) {
        // ProcessSample overwrites x, so the constant is put back on each turn; after the loop x
        // holds the 220th output.
        x = 0.3f;
        bias.ProcessSample(&x, NAudioEffect::kCommit);
    }
    EXPECT_NEAR(x, 0.0f, 1e-6);
}

TEST(EffectChainTest, PreviewAfterSyncMatchesCommitAndLeavesItUntouched) {
    NUtilVector<NAudioEffect*> chain;
    NStreamingAudio_NMS::BuildEffectChain(NStreamingAudio_NMS::MakeEffectWord(40, 10, 12, 6, 3), chain);
    auto input = [](int i) { return static_cast<float>(std::sin(i * 0.05) * 0.4 + 0.3); };
    // 3000 samples outlast the longest delay, 40 ms or 1764 samples, so echoes are already
    // sounding when the states are synced.
    for (int i = 0; i < 3000; ++i) {
        float x = input(i);
        for (uint32_t e = 0; e < chain.count; ++e) chain[e]->ProcessSample(&x, NAudioEffect::kCommit);
    }
    // Brings the preview state level with the committed one; without it the preview would not
    // start from sample 3000.
    for (uint32_t e = 0; e < chain.count; ++e) chain[e]->SyncChannels();
    std::vector<float> preview;
    for (int i = 3000; i < 5000; ++i) {
        float x = input(i);
        for (uint32_t e = 0; e < chain.count; ++e) chain[e]->ProcessSample(&x, NAudioEffect::kPreview);
        preview.push_back(x);
    }
    for (int i = 3000; i < 5000; ++i) {  // the committed state did not move: it gives the same again
        float x = input(i);
        for (uint32_t e = 0; e < chain.count; ++e) chain[e]->ProcessSample(&x, NAudioEffect::kCommit);
        ASSERT_EQ(x, preview[static_cast<size_t>(i - 3000)]) << i;
    }
    for (uint32_t i = 0; i < chain.count; ++i) delete chain[i];
}

TEST(EffectChainTest, TheCommittedStateTakesOverWhereThePreviewPassedFinalSamples) {
    // One chain commits every sample; the other previews ahead, then moves its committed state part of
    // the way to where the preview went: both go on exactly as the first.
    NUtilVector<NAudioEffect*> reference;
    NUtilVector<NAudioEffect*> chain;
    uint32_t const word = NStreamingAudio_NMS::MakeEffectWord(40, 10, 12, 6, 3);
    NStreamingAudio_NMS::BuildEffectChain(word, reference);
    NStreamingAudio_NMS::BuildEffectChain(word, chain, 4000);
    auto input = [](int i) { return static_cast<float>(std::sin(i * 0.031) * 0.3 + std::sin(i * 0.17) * 0.2 + 0.4); };
    // Sends a whole block through one effect before the next, and takes its input by absolute
    // index, so ranges from separate runs can be compared with the reference.
    auto run = [&](NUtilVector<NAudioEffect*>& effects, int from, int to, int32_t mode) {
        std::vector<float> block;
        for (int i = from; i < to; ++i) block.push_back(input(i));
        for (uint32_t e = 0; e < effects.count; ++e) effects[e]->ProcessBlock(block.data(), static_cast<uint32_t>(block.size()), mode);
        return block;
    };
    std::vector<float> const expected = run(reference, 0, 9000, NAudioEffect::kCommit);
    run(chain, 0, 3000, NAudioEffect::kCommit);
    for (uint32_t e = 0; e < chain.count; ++e) chain[e]->SyncChannels();
    std::vector<float> const preview = run(chain, 3000, 6500, NAudioEffect::kPreview);
    // Moves the committed state from sample 3000 to 5500, though the preview has reached 6500. The
    // next commit run must therefore start at 5500.
    for (uint32_t e = 0; e < chain.count; ++e) chain[e]->CommitPreview(2500);
    std::vector<float> const committed = run(chain, 5500, 9000, NAudioEffect::kCommit);
    // Goes on from 6500 with no new sync: neither CommitPreview nor the commit run up to 9000 may
    // disturb the preview state.
    std::vector<float> const previewOn = run(chain, 6500, 9000, NAudioEffect::kPreview);
    for (int i = 3000; i < 6500; ++i) ASSERT_EQ(preview[static_cast<size_t>(i - 3000)], expected[static_cast<size_t>(i)]) << i;
    for (int i = 5500; i < 9000; ++i) ASSERT_EQ(committed[static_cast<size_t>(i - 5500)], expected[static_cast<size_t>(i)]) << i;
    for (int i = 6500; i < 9000; ++i) ASSERT_EQ(previewOn[static_cast<size_t>(i - 6500)], expected[static_cast<size_t>(i)]) << i;
    for (uint32_t i = 0; i < chain.count; ++i) delete chain[i];
    for (uint32_t i = 0; i < reference.count; ++i) delete reference[i];
}

using EffectRenderTest = audiotest::AudioTest;

TEST_F(EffectRenderTest, TheReverbRepeatsATuneAfterItsDelay) {
    // A 20 ms blip, then silence: with one 100 ms link the blip comes back 100 ms later, weaker.
    audiotest::Nm2Recipe recipe;
    recipe.loop = false;
    std::vector<uint32_t> words = audiotest::PulseRows(audiotest::PulseWord(81, 15, 2), 1);
    std::vector<uint32_t> const quiet = audiotest::PulseRows(audiotest::PulseWord(81, 0, 2), 29);
    words.insert(words.end(), quiet.begin(), quiet.end());
    recipe.words = words;
    std::string const bytes = audiotest::MakeNm2(recipe);
    NM2Tune tune;
    ASSERT_TRUE(tune.Load(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size()));
    std::vector<int16_t> dry;
    std::vector<int16_t> wet;
    // A wet mix of 0 builds no links, while equal high and low delays of 100 ms build exactly one,
    // of 4410 samples.
    ASSERT_TRUE(RenderNM2TuneOffline(tune, 0.5f, NStreamingAudio_NMS::MakeEffectWord(0, 0, 15, 0, 0), dry));
    ASSERT_TRUE(RenderNM2TuneOffline(tune, 0.5f, NStreamingAudio_NMS::MakeEffectWord(100, 100, 15, 10, 0), wet));
    auto energy = [](std::vector<int16_t> const& s, size_t a, size_t b) {
        double e = 0.0;
        for (size_t i = a; i < b; ++i) e += static_cast<double>(s[i]) * s[i];
        return e;
    };
    // 100 to 120 ms after the start: the echo of the blip in the wet render, near silence in the dry one.
    double const echoWet = energy(wet, 4410 + 100, 4410 + 800);
    // The same 700-sample stretch as the blip's, moved on by the 4410 samples of the link.
    double const echoDry = energy(dry, 4410 + 100, 4410 + 800);
    double const blip = energy(dry, 100, 800);
    // Energy goes with the square of the level, so a tenth of the energy is an echo at roughly
    // 0.32 of the blip's amplitude.
    EXPECT_GT(echoWet, blip * 0.1);
    EXPECT_LT(echoDry, blip * 0.05);
    EXPECT_LT(echoWet, blip);
}

}  // namespace
