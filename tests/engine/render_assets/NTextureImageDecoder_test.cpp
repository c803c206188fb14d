/*
 * Tests how a BMP file or a bitmap in memory becomes texture pixels. The first group calls the
 * decoder directly and checks the order of the pixels, the callback that may alter a copy of the
 * image, and the emptied results on failure. The second group goes through the renderer with a
 * real GL context and reads the uploaded bytes back. For that the decoder must be installed in
 * NTexture before a texture is loaded, and the textures have to be destroyed while the GL window
 * is still open.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "NBitmap.h"
#include "engine/render/GLTestFixture.h"
#include "NGLObjMgr.h"
#include "NGLObjectTexture.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "support/TestFiles.h"

namespace {

// Colours with red in the low byte: top-left, top-right, bottom-left, bottom-right.
constexpr uint32_t kColors[4] = {0xFF0000FFu, 0x8000FF00u, 0x40FF0000u, 0xFF102030u};
// Differs from all four image colours, so a changed top-left pixel can only come from the
// callback.
constexpr uint32_t kMarked = 0xFFABCDEFu;

NBitmap MakeImage() {
    NBitmap image;
    image.Create(2, 2, 4, -1);
    image.SetPixel(0, 0, kColors[0]);
    image.SetPixel(1, 0, kColors[1]);
    image.SetPixel(0, 1, kColors[2]);
    image.SetPixel(1, 1, kColors[3]);
    return image;
}

// Counts across tests, so each test that checks it sets it to 0 first.
int gCallbackRuns = 0;
void MarkTopLeft(NBitmap* image) {
    ++gCallbackRuns;
    image->SetPixel(0, 0, kMarked);
}

// Copies into a standard vector, which can be compared and printed by the test macros.
std::vector<uint32_t> Values(NUtilVector<uint32_t> const& pixels) { return std::vector<uint32_t>(pixels.data, pixels.data + pixels.count); }

TEST(TextureImageDecoderTest, AnImageBecomesItsPixelsTopRowFirstAfterTheCallbackRanOnACopy) {
    NBitmap const image = MakeImage();
    NUtilVector<uint32_t> pixels;
    int width = -1;
    int height = -1;
    ASSERT_TRUE(NTextureImageDecoder::Decode(nullptr, &image, nullptr, pixels, width, height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(Values(pixels), (std::vector<uint32_t>{kColors[0], kColors[1], kColors[2], kColors[3]}));

    gCallbackRuns = 0;
    // The output still holds the four pixels of the first call; getting exactly four again shows
    // that decoding replaces them and does not append.
    ASSERT_TRUE(NTextureImageDecoder::Decode(nullptr, &image, &MarkTopLeft, pixels, width, height));
    EXPECT_EQ(gCallbackRuns, 1);
    EXPECT_EQ(Values(pixels), (std::vector<uint32_t>{kMarked, kColors[1], kColors[2], kColors[3]}));
    EXPECT_EQ(image.GetPixel(0, 0), kColors[0]);  // the caller's image is left alone
}

TEST(TextureImageDecoderTest, UnreadableInputGivesNoPixelsAndNoSize) {
    TempFolder folder("vork_texdecode");
    ASSERT_TRUE(folder.IsValid());
    NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(MakeImage().BuildBMPFile(bmp));
    // The first 60 bytes start like a true BMP but end before the last pixel.
    ASSERT_TRUE(WriteFileBytes(folder.Join("cut.bmp"), std::string(bmp.begin(), bmp.begin() + 60)));
    // Long enough for a header, but with nothing valid in it.
    ASSERT_TRUE(WriteFileBytes(folder.Join("junk.bmp"), std::string(200, 'x')));
    gCallbackRuns = 0;
    for (char const* file : {"absent.bmp", "cut.bmp", "junk.bmp"}) {
        SCOPED_TRACE(file);
        NUtilVector<uint32_t> pixels;
        // The outputs start with stale values, so the checks below show that a failure clears them
        // and does not merely leave them alone.
        pixels.push(7);
        int width = 5;
        int height = 5;
        EXPECT_FALSE(NTextureImageDecoder::Decode(file, nullptr, &MarkTopLeft, pixels, width, height));
        EXPECT_EQ(pixels.count, 0u);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
    NUtilVector<uint32_t> pixels;
    int width = 5;
    int height = 5;
    // Neither a file nor an image is given, which counts as a failure like the unreadable files.
    EXPECT_FALSE(NTextureImageDecoder::Decode(nullptr, nullptr, &MarkTopLeft, pixels, width, height));
    // The callback never runs without a decoded image, so it need not handle a null one.
    EXPECT_EQ(gCallbackRuns, 0);
    // The sources are shared by the whole process, and the temporary folder must not stay among
    // them.
    NStreamMgr::DestroyInstance();
}

// ---- Through the texture manager, with a real GL context ---------------------------------------

class ImageTextureGLTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        // Without a window the rest is left out; TearDown still runs, so it has to cope with a
        // half-finished set-up.
        if (!OpenGLWindow("image texture test", 320, 240)) return;
        ASSERT_TRUE(folder.IsValid());
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
        NTextureImageDecoder::Install();
        gCallbackRuns = 0;
    }
    void TearDown() override {
        // The order matters: textures own GL objects, so they go first, and the window with its
        // context is closed last.
        NTexMgr::DestroyInstance();
        NTexture::SetImageDecoder(nullptr);
        NStreamMgr::DestroyInstance();
        CloseGLWindow();
    }
    std::vector<uint8_t> Pixels(NTexture const* texture) {
        std::vector<uint8_t> out(static_cast<size_t>(texture->glTexture->byteSize), 0);
        renderer->ReadTexturePixels(texture->glTexture, out.data(), out.size());
        return out;
    }
    // The bytes in memory of 32-bit colours with red in the low byte: red, green, blue, alpha.
    static std::vector<uint8_t> Bytes(std::vector<uint32_t> const& colors) {
        // Shifting takes the low byte first on any machine: 0x8000FF00 becomes 00, FF, 00, 80.
        std::vector<uint8_t> out;
        for (uint32_t c : colors)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(c >> (8 * i)));
        return out;
    }

    TempFolder folder{"vork_imagetex"};
};

TEST_F(ImageTextureGLTest, ABMPFileBecomesAnRGBATextureWithTheTopRowFirst) {
    ASSERT_TRUE(MakeImage().SaveBMP(folder.Join("Tiles.bmp").c_str()));
    NHashedString const name("Tiles");
    NTexture* const texture = renderer->LoadTexture("Tiles.bmp", name, &MarkTopLeft);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->glTexture, nullptr);
    EXPECT_EQ(gCallbackRuns, 1);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->mipLevels, 1);
    EXPECT_EQ(Pixels(texture), Bytes({kMarked, kColors[1], kColors[2], kColors[3]}));
    // Shared: neither the file nor the callback is used again.
    EXPECT_EQ(renderer->LoadTexture("Tiles.bmp", name, &MarkTopLeft), texture);
    // Still 1 after the second load, which returned the texture already registered under the name.
    EXPECT_EQ(gCallbackRuns, 1);
}

TEST_F(ImageTextureGLTest, ABitmapIsCopiedThenUploaded) {
    NBitmap const image = MakeImage();
    NTexture* const texture = renderer->CreateTextureFromBitmap(&image, NHashedString("Intro"), &MarkTopLeft);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->glTexture, nullptr);
    EXPECT_EQ(Pixels(texture), Bytes({kMarked, kColors[1], kColors[2], kColors[3]}));
    EXPECT_EQ(image.GetPixel(0, 0), kColors[0]);
    // Counted before the release, so that the drop by exactly one shows the GL object went with
    // the only reference.
    int const wrappers = NGLObjMgr::GetCount();
    renderer->ReleaseTexture(NHashedString("Intro"));
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappers - 1);
}

TEST_F(ImageTextureGLTest, ABMPFileTheSourcesCannotOpenGivesAnEmptyTexture) {
    NTexture* const texture = renderer->LoadTexture("gone.bmp", NHashedString("Gone"), &MarkTopLeft);
    ASSERT_NE(texture, nullptr);
    // The texture exists without a GL object, so callers get a non-null pointer and must check
    // glTexture before using it.
    EXPECT_EQ(texture->glTexture, nullptr);
    EXPECT_EQ(texture->width, 0);
    EXPECT_EQ(texture->height, 0);
    EXPECT_EQ(gCallbackRuns, 0);
    // The empty texture is registered and counted like a loaded one, so its name has to be
    // released as well.
    EXPECT_EQ(NTexMgr::GetInstance()->GetRefCount(NHashedString("Gone")), 1);
}

}  // namespace
