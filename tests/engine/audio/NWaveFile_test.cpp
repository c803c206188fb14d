/*
 * Checks that wave files are parsed, bounded and converted correctly, both when loaded whole and
 * when streamed through a ring buffer. Each test builds its file bytes from a WaveRecipe, puts
 * them in a folder or package, and loads them by name through NAudioMgr; the last argument of
 * LoadSound picks streaming. Whole loads are checked in the asset's buffer, streams in the samples
 * an offline renderer collects. Most sounds are ramps, whose sample values tell their own
 * position.
 */
#include "NWaveFile.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NStreamingAudio_Wave.h"

namespace {

using namespace audiotest;

using WaveFileTest = AudioTest;

// Sample i has the value i, so a skipped, repeated or shifted sample shows at once. The mask keeps
// values within positive 16-bit range, so the ramp starts again at 0 at sample 32768.
std::string Ramp(size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) Put16(s, static_cast<uint32_t>(i & 0x7FFF));
    return s;
}

TEST_F(WaveFileTest, ChunksBeforeAndAfterTheFormatAreSkippedAndOnlyTheDataIsHeld) {
    WaveRecipe recipe;
    recipe.samples = Ramp(300);
    // Unknown chunks sit on each side of the format chunk and after the data, so the reader has to
    // walk by chunk size and not rely on fixed offsets. The 300 samples make 600 bytes.
    recipe.before = Chunk("LIST", std::string(10, 'x'));
    recipe.after = Chunk("fact", std::string(4, '\0'));
    recipe.trailing = Chunk("cue ", std::string(24, '\x7f'));
    AddFolder({{"ramp.wav", MakeWave(recipe)}});
    NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound("ramp.wav", "Ramp", NHashedString(), false);
    ASSERT_NE(sound, nullptr);
    ZLTMAudioBuffer* const buffer = sound->asset->buffer;
    ASSERT_EQ(buffer->size, 600u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data), 600), recipe.samples);
    EXPECT_EQ(sound->asset->dataLength, 600);  // trailing chunks are not samples
}

TEST_F(WaveFileTest, DamagedHeadersAreRefusedWithoutReadingPastTheFile) {
    std::string const good = MakeWave(WaveRecipe{1, 16, 44100, Ramp(50)});
    WaveRecipe noData{1, 16, 44100, ""};
    noData.withData = false;
    WaveRecipe hugeChunk{1, 16, 44100, ""};
    hugeChunk.before = "JUNK";
    // Added to a 32-bit position this size wraps around: at position 20 it would lead back to 4,
    // inside the file.
    Put32(hugeChunk.before, 0xFFFFFFF0u);
    WaveRecipe wide{3, 16, 44100, Ramp(30)};
    WaveRecipe deep{1, 24, 44100, Ramp(30)};
    struct Case {
        char const* name;
        std::string bytes;
    };
    std::vector<Case> const cases = {
        {"nodata.wav", MakeWave(noData)},       // the chunk walk ends with the file
        {"huge.wav", MakeWave(hugeChunk)},      // a chunk size past the file
        {"short.wav", good.substr(0, 30)},      // cut inside the format chunk
        {"empty.wav", ""},
        {"garbage.wav", std::string(100, '\xff')},
        {"wide.wav", MakeWave(wide)},           // three channels
        {"deep.wav", MakeWave(deep)},           // 24 bits
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (Case const& c : cases) files.push_back({c.name, c.bytes});
    AddFolder(files);
    for (Case const& c : cases) {
        // Whole loading and streaming must both refuse the file.
        EXPECT_EQ(NAudioMgr::GetInstance()->LoadSound(c.name, c.name, NHashedString(), false), nullptr) << c.name;
        EXPECT_EQ(NAudioMgr::GetInstance()->LoadSound(c.name, c.name, NHashedString(), true), nullptr) << c.name;
    }
    // A refused load must leave no entry behind in the manager's list.
    EXPECT_EQ(NAudioMgr::GetInstance()->sounds.count, 0u);
}

TEST_F(WaveFileTest, ADataSizePastTheFileIsCutToTheBytesThere) {
    WaveRecipe recipe{1, 16, 44100, Ramp(100)};
    // The header claims 1000000 bytes while 100 samples give 200, so the buffer has to be sized by
    // what the file holds.
    recipe.dataSizeField = 1000000;
    AddFolder({{"long.wav", MakeWave(recipe)}});
    NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound("long.wav", "Long", NHashedString(), false);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->asset->buffer->size, 200u);
}

TEST_F(WaveFileTest, EightBitSamplesBecomeSignedAroundSilence) {
    // Eight-bit wave samples are unsigned with silence at 128, so loading subtracts 128: 0xff
    // becomes 127 and 0x00 becomes -128. The explicit length 5 keeps the final zero byte, which
    // would otherwise end the string.
    AddFolder({{"byte.wav", MakeWave(WaveRecipe{1, 8, 44100, std::string("\x80\x81\x7f\xff\x00", 5)})}});
    NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound("byte.wav", "Byte", NHashedString(), false);
    ASSERT_NE(sound, nullptr);
    int8_t const* const data = reinterpret_cast<int8_t const*>(sound->asset->buffer->data);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 1);
    EXPECT_EQ(data[2], -1);
    EXPECT_EQ(data[3], 127);
    EXPECT_EQ(data[4], -128);
}

TEST_F(WaveFileTest, AStreamInsideAPackageReadsOnlyItsEntry) {
    // 0.3 seconds of ramp between two entries of loud noise: a read past the entry would hear them.
    std::string const samples = Ramp(13230);
    std::string const noise(20000, '\x55');
    // The noise bytes pair up to the sample 0x5555, or 21845, above the ramp's highest value of
    // 13229, so a stray read in either direction cannot pass for ramp data.
    ASSERT_TRUE(MakePackage(folder.Join("sounds.npk"), {{"before.bin", noise}, {"ramp.wav", MakeWave(WaveRecipe{1, 16, 44100, samples})}, {"after.bin", noise}}));
    ASSERT_TRUE(NStreamMgr::GetInstance()->AddPackage(folder.Join("sounds.npk").c_str()));
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NAudioInterface* const stream = audio->LoadSound("ramp.wav", "Ramp", NHashedString(), true);
    ASSERT_NE(stream, nullptr);
    // The offset counts from the start of the package, so it lies beyond the 20000 bytes of the
    // entry stored first.
    EXPECT_GT(stream->asset->fileOffset, 20000);
    stream->Play(false);  // one-shot: the ring plays the data, then zeros, then stops
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(44100);
    for (size_t i = 0; i < 13230; ++i) ASSERT_EQ(renderer.left[i], static_cast<int16_t>(i & 0x7FFF)) << i;
    for (size_t i = 13230; i < 22050; ++i) ASSERT_EQ(renderer.left[i], 0) << i;
    EXPECT_FALSE(stream->asset->buffer->IsPlaying());
}

TEST_F(WaveFileTest, ALoopingStreamLongerThanItsRingWrapsToItsFirstSample) {
    // 0.8 s of ramp through a 0.5 s ring: the stream refills from the file and wraps to the data's start.
    std::string const samples = Ramp(35280);
    AddFolder({{"ramp.wav", MakeWave(WaveRecipe{1, 16, 44100, samples})}});
    NAudioInterface* const stream = NAudioMgr::GetInstance()->LoadSound("ramp.wav", "Ramp", NHashedString(), true);
    ASSERT_NE(stream, nullptr);
    stream->Play(true);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(35280 * 2 + 1024);
    // The index wraps at the source length before the mask is applied: sample 34000 is 34000 -
    // 32768 = 1232, and sample 35280 is 0 again.
    for (size_t i = 0; i < 35280 * 2; ++i) ASSERT_EQ(renderer.left[i], static_cast<int16_t>((i % 35280) & 0x7FFF)) << i;
}

TEST_F(WaveFileTest, AOneShotStreamShorterThanItsRingPlaysOnceThenStops) {
    // 5000 samples fill less than a quarter of the half-second ring of 22050. Two seconds of
    // output pass over the ring about four times, so data left in it would be heard again.
    AddFolder({{"blip.wav", MakeWave(WaveRecipe(1, 16, 44100, ConstantSamples16(900, 5000)))}});
    NAudioInterface* const stream = NAudioMgr::GetInstance()->LoadSound("blip.wav", "Blip", NHashedString(), true);
    ASSERT_NE(stream, nullptr);
    stream->Play(false);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(44100 * 2);
    for (size_t i = 0; i < 5000; ++i) ASSERT_EQ(renderer.left[i], 900) << i;
    for (size_t i = 5000; i < renderer.left.size(); ++i) ASSERT_EQ(renderer.left[i], 0) << i;  // never again
    EXPECT_FALSE(stream->asset->buffer->IsPlaying());
}

TEST_F(WaveFileTest, StopRewindsAStreamToItsFirstSample) {
    AddFolder({{"ramp.wav", MakeWave(WaveRecipe{1, 16, 44100, Ramp(30000)})}});
    NAudioInterface* const stream = NAudioMgr::GetInstance()->LoadSound("ramp.wav", "Ramp", NHashedString(), true);
    stream->Play(true);
    NAudioOfflineRenderer renderer;
    // Playback has to be well into the ramp before the stop; otherwise a stream that failed to
    // rewind would look the same as one that did.
    renderer.StepUntil(10240);
    stream->Stop();
    // Stop takes effect when the music pass handles its message, so this pass has to run before
    // the next samples are rendered.
    renderer.RunMusicPass();  // the stop message: positions 0, ring prefilled from the first sample
    // Output is appended to what was rendered before, so the size now is the index of the first
    // sample after the stop. Without the rewind, the values there would carry on from about 10240
    // instead of 0 and 100.
    size_t const from = renderer.left.size();
    renderer.Step();
    EXPECT_EQ(renderer.left[from], 0);
    EXPECT_EQ(renderer.left[from + 100], 100);
}

}  // namespace
