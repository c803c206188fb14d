#include "NStreamingAudio.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NSoundAsset.h"
#include "ZLTMAudioBuffer.h"

namespace {

using namespace audiotest;

using StreamTest = AudioTest;

// Interleaved 16-bit frames of a stream's source, as the listener should hear them.
struct Source {
    std::string fileName;
    std::string bytes;
    int channels = 1;
    std::vector<int16_t> frames;  // interleaved
    size_t FrameCount() const { return frames.size() / static_cast<size_t>(channels); }
};

// Noise from a fixed seed: every sample differs from its neighbours, so a gap, a repeat or a shift shows.
Source NoiseWave(double seconds, int channels) {
    Source s;
    s.fileName = "noise" + std::to_string(channels) + ".wav";
    s.channels = channels;
    uint32_t seed = 12345u + static_cast<uint32_t>(seconds * 1000.0);
    size_t const count = static_cast<size_t>(seconds * 44100.0) * static_cast<size_t>(channels);
    std::string data;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int16_t const v = static_cast<int16_t>((seed >> 16) | 1u);  // never 0, so silence is never the sound
        s.frames.push_back(v);
        Put16(data, static_cast<uint16_t>(v));
    }
    s.bytes = MakeWave(WaveRecipe(channels, 16, 44100, data));
    return s;
}

// An Ogg Vorbis sine and its samples as libvorbisfile decodes the whole file in one go.
Source SineOgg(double seconds, int channels) {
    Source s;
    s.fileName = "sine" + std::to_string(channels) + ".ogg";
    s.channels = channels;
    s.bytes = EncodeOggSine(523.25, seconds, 44100, channels);
    TempFolder scratch("vork_ogg_decode");
    std::string const path = scratch.Join("whole.ogg");
    EXPECT_TRUE(WriteFileBytes(path, s.bytes));
    OggVorbis_File decoder;
    if (ov_fopen(path.c_str(), &decoder) != 0) {
        ADD_FAILURE() << "the test's own Ogg file does not decode";
        return s;
    }
    char block[4096];
    int bitstream = 0;
    long got = 0;
    std::string pcm;
    while ((got = ov_read(&decoder, block, sizeof(block), 0, 2, 1, &bitstream)) > 0) pcm.append(block, static_cast<size_t>(got));
    ov_clear(&decoder);
    s.frames.resize(pcm.size() / 2);
    memcpy(s.frames.data(), pcm.data(), s.frames.size() * 2);
    return s;
}

// The mixer's stereo output as the source's interleaving: one side for mono, both for stereo.
int16_t Heard(NAudioOfflineRenderer const& renderer, size_t frame, int channel) {
    return channel == 0 ? renderer.left[frame] : renderer.right[frame];
}

TEST_F(StreamTest, AOneShotStreamPlaysEverySampleOfItsSourceThenStops) {
    // Longer than the half-second ring: the source ends in the middle of a refill, with the ring's end
    // behind or ahead of the last data written.
    std::vector<Source> const sources = {NoiseWave(1.3, 1), NoiseWave(2.9, 2), SineOgg(1.3, 1), SineOgg(2.9, 2)};
    for (Source const& source : sources) {
        ASSERT_GT(source.FrameCount(), 50000u) << source.fileName;
        AddFolder({{source.fileName, source.bytes}});
        NAudioInterface* const stream = NAudioMgr::GetInstance()->LoadSound(source.fileName.c_str(), source.fileName.c_str(), NHashedString(), true);
        ASSERT_NE(stream, nullptr) << source.fileName;
        stream->Play(false);
        NAudioOfflineRenderer renderer;
        renderer.StepUntil(source.FrameCount() + 44100);
        size_t wrong = 0;
        size_t firstWrong = 0;
        for (size_t f = 0; f < source.FrameCount(); ++f) {
            for (int c = 0; c < 2; ++c) {
                int16_t const want = source.frames[f * static_cast<size_t>(source.channels) + static_cast<size_t>(source.channels == 2 ? c : 0)];
                if (Heard(renderer, f, c) != want && wrong++ == 0) firstWrong = f;
            }
        }
        EXPECT_EQ(wrong, 0u) << source.fileName << ": first wrong frame " << firstWrong << " of " << source.FrameCount();
        for (size_t f = source.FrameCount(); f < renderer.left.size(); ++f) {
            ASSERT_EQ(renderer.left[f], 0) << source.fileName << " after its end, frame " << f;
            ASSERT_EQ(renderer.right[f], 0) << source.fileName << " after its end, frame " << f;
        }
        EXPECT_FALSE(stream->asset->buffer->IsPlaying()) << source.fileName;
        NAudioMgr::DestroyInstance();
    }
}

TEST_F(StreamTest, ALoopedStreamShorterThanItsRingRepeatsWithoutAGap) {
    std::vector<Source> const sources = {NoiseWave(0.2, 1), SineOgg(0.2, 1)};
    for (Source const& source : sources) {
        AddFolder({{source.fileName, source.bytes}});
        NAudioInterface* const stream = NAudioMgr::GetInstance()->LoadSound(source.fileName.c_str(), source.fileName.c_str(), NHashedString(), true);
        ASSERT_NE(stream, nullptr) << source.fileName;
        stream->Play(true);
        NAudioOfflineRenderer renderer;
        renderer.StepUntil(44100 * 2);
        size_t const n = source.FrameCount();
        ASSERT_GT(n, 8000u) << source.fileName;
        for (size_t f = 0; f < 44100 * 2; ++f) ASSERT_EQ(renderer.left[f], source.frames[f % n]) << source.fileName << " frame " << f << ", pass " << f / n;
        EXPECT_TRUE(stream->asset->buffer->IsPlaying()) << source.fileName;
        NAudioMgr::DestroyInstance();
    }
}

TEST_F(StreamTest, AOneShotStreamPausedAfterItsSourceEndedGoesOnAndPlayedAgainAfterItsEndStartsOver) {
    Source const source = NoiseWave(0.9, 1);
    AddFolder({{source.fileName, source.bytes}});
    NAudioInterface* const stream = NAudioMgr::GetInstance()->LoadSound(source.fileName.c_str(), "Noise", NHashedString(), true);
    ASSERT_NE(stream, nullptr);
    stream->Play(false);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(30000);  // the last of the source is in the ring by now
    stream->Pause();
    renderer.StepUntil(40000);
    stream->Play(false);
    renderer.StepUntil(44100 * 2);
    EXPECT_FALSE(stream->asset->buffer->IsPlaying());
    stream->Play(false);
    renderer.StepUntil(44100 * 4);
    EXPECT_FALSE(stream->asset->buffer->IsPlaying());
    // The silences left out, the listener hears the source once through, and once more after the second
    // play, then nothing.
    std::vector<int16_t> heard;
    for (int16_t s : renderer.left) {
        if (s != 0) heard.push_back(s);
    }
    std::vector<int16_t> twice = source.frames;
    twice.insert(twice.end(), source.frames.begin(), source.frames.end());
    EXPECT_EQ(heard, twice);
}

}  // namespace
