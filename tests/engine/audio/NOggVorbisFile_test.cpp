#include "NOggVorbisFile.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"

namespace {

using namespace audiotest;

using OggVorbisTest = AudioTest;

TEST_F(OggVorbisTest, AnOggStreamInsideAPackageDecodesFromItsEntry) {
    std::string const ogg = EncodeOggSine(440.0, 1.5);
    ASSERT_FALSE(ogg.empty());
    // Other Ogg data before the entry: a decoder that sought in the package file would find it first.
    std::string const decoy = EncodeOggSine(1000.0, 0.3);
    ASSERT_TRUE(MakePackage(folder.Join("music.npk"), {{"decoy.ogg", decoy}, {"sine.ogg", ogg}, {"tail.bin", std::string(5000, 'x')}}));
    ASSERT_TRUE(NStreamMgr::GetInstance()->AddPackage(folder.Join("music.npk").c_str()));
    NAudioInterface* const stream = NAudioMgr::GetInstance()->LoadSound("sine.ogg", "Sine", NHashedString(), true);
    ASSERT_NE(stream, nullptr);
    EXPECT_GT(stream->asset->fileOffset, static_cast<int32_t>(decoy.size()));
    EXPECT_EQ(stream->asset->buffer->size, 44100u);  // half a second of mono 16-bit preloaded
    stream->Play(false);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(44100 * 2);
    // The whole second and a half: preloaded half second and the streamed rest, all at 440 Hz.
    EXPECT_NEAR(MeasureFrequency(renderer.left, 2000, 22050), 440.0, 3.0);
    EXPECT_NEAR(MeasureFrequency(renderer.left, 22050, 60000), 440.0, 3.0);
    int peak = 0;
    for (size_t i = 25000; i < 60000; ++i) peak = std::max(peak, std::abs(static_cast<int>(renderer.left[i])));
    EXPECT_GT(peak, 12000);  // the sine's half scale, not silence
    renderer.StepUntil(44100 * 3);
    EXPECT_FALSE(stream->asset->buffer->IsPlaying());  // a one-shot stream stops after its end
    int tail = 0;
    for (size_t i = 44100 * 2 + 22050; i < renderer.left.size(); ++i) tail = std::max(tail, std::abs(static_cast<int>(renderer.left[i])));
    EXPECT_EQ(tail, 0);
}

TEST_F(OggVorbisTest, ADamagedStreamEndsTheSoundNotTheProgram) {
    std::string ogg = EncodeOggSine(440.0, 2.0);
    ASSERT_GT(ogg.size(), 4000u);
    // Garbage over the middle of the audio pages.
    for (size_t i = ogg.size() * 3 / 5; i < ogg.size() * 3 / 5 + 200; ++i) ogg[i] = static_cast<char>(i * 37);
    std::string cut = EncodeOggSine(440.0, 2.0);
    cut.resize(cut.size() * 2 / 3);
    AddFolder({{"broken.ogg", ogg}, {"cut.ogg", cut}, {"notogg.ogg", std::string(3000, 'O')}});
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    EXPECT_EQ(audio->LoadSound("notogg.ogg", "Not", NHashedString(), true), nullptr);
    // The decoder may refuse a damaged file at once; a file it opens must play or end, never hang.
    int loaded = 0;
    for (char const* name : {"broken.ogg", "cut.ogg"}) {
        NAudioInterface* const stream = audio->LoadSound(name, name, NHashedString(), true);
        if (stream == nullptr) continue;
        ++loaded;
        stream->Play(true);
    }
    EXPECT_GE(loaded, 1);
    NAudioOfflineRenderer renderer;
    renderer.StepUntil(44100 * 5);
    SUCCEED();
}

TEST_F(OggVorbisTest, AnOggFileLoadedWithoutStreamingIsRefused) {
    AddFolder({{"sine.ogg", EncodeOggSine(440.0, 0.2)}});
    EXPECT_EQ(NAudioMgr::GetInstance()->LoadSound("sine.ogg", "Sine", NHashedString(), false), nullptr);
}

}  // namespace
