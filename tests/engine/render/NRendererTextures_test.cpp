/*
 * Checks how the renderer makes, fills, locks, reads back and destroys textures, and how it loads
 * them from DDS files. Two tests need no window; the rest use a fixture that opens one and adds a
 * temporary folder to the stream manager. Raw pixel data travels through a temporary stdio stream
 * into CreateTextureObject, while DDS tests write a file to the folder and load it by name. The
 * result is then judged by asking GL about its levels and by reading the pixels back as RGBA
 * bytes. Tests destroy the textures they make, and several compare the count of registered
 * wrappers before and after.
 */
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DDSBytes.h"
#include "GLTestFixture.h"
#include "NGLObjMgr.h"
#include "NGLObjectTexture.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

TEST(RendererTextureFormatTest, FormatCodesMapToGLInternalFormatsAndOthersToMinusOne) {
    struct Case {
        int code;
        int internalFormat;
    };
    // The codes form two runs, 1 to 5 and 4097 to 4099. The values just outside each run, 0, 6,
    // 4096 and 4100, must be refused, as must a negative code.
    Case const cases[] = {
        {1, GL_RGB},
        {2, GL_RGBA},
        {3, GL_RGBA16F},
        {4, GL_RGBA32F},
        {5, GL_R16F},
        {4097, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {4098, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
        {4099, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {0, -1},
        {6, -1},
        {4096, -1},
        {4100, -1},
        {-2, -1},
    };
    for (Case const& c : cases) EXPECT_EQ(NRenderer::GetGLTextureFormat(c.code), c.internalFormat) << "code " << c.code;
}

TEST(RendererTextureFormatTest, WithoutAContextNothingIsMadeAndCubesNeverHaveGLObjects) {
    NRenderer* const renderer = NRenderer::GetInstance();
    // A real object whose address serves as a non-null start value, so the null checks prove that
    // the output was written.
    NGLObjectTexture sentinel(0);
    NGLObjectTexture* texture = &sentinel;
    int mips = -7;
    renderer->CreateTextureObject(4, 4, 2, 1, 0, texture, mips, nullptr, 0, false);
    EXPECT_EQ(texture, nullptr);
    // The mip count is reported even though no texture was made: the requested 1 replaces the -7.
    EXPECT_EQ(mips, 1);
    texture = &sentinel;
    // Cubes behave the same way: the texture comes back null and the requested 3 levels are still
    // reported.
    renderer->CreateCubeTextureObject(64, 2, 3, false, texture, mips);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(mips, 3);
    renderer->DestroyCubeTextureObject();
    // The renderer is a shared instance, so it is dropped here to let the next test begin with a
    // new one.
    NRenderer::DestroyInstance();
}

// ---- With a real GL context (a virtual display under the test command) ------------------------

class TextureGLTest : public GLTestFixture<> {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        if (!OpenGLWindow("texture test", kWidth, kHeight)) return;
        // A failed assertion in SetUp keeps the test body from running, but TearDown still
        // follows.
        ASSERT_TRUE(folder.IsValid());
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    void TearDown() override {
        // Dropping the manager also drops its reference to this test's folder, so the next test
        // does not search it.
        NStreamMgr::DestroyInstance();
        CloseGLWindow();
    }

    // A stdio stream over the bytes, at their start; closed by the caller.
    static FILE* Bytes(std::string const& bytes) {
        // The system removes a tmpfile when it is closed, so nothing needs to be deleted
        // afterwards.
        FILE* const file = std::tmpfile();
        if (file == nullptr) return nullptr;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Writing leaves the position at the end; without the rewind the renderer would find no
        // data to read.
        std::rewind(file);
        return file;
    }
    NGLObjectTexture* Make(int w, int h, int format, int mips, std::string const* data, int bytesPerUnit, bool compressed) {
        // Null data passes a null stream, which asks for storage without contents.
        FILE* const file = data != nullptr ? Bytes(*data) : nullptr;
        NGLObjectTexture* texture = nullptr;
        int mipsOut = -1;
        renderer->CreateTextureObject(w, h, format, mips, 0, texture, mipsOut, file, bytesPerUnit, compressed);
        // Holds for refused requests too: a mip count of -1 or one beyond the chain comes back
        // unchanged along with a null texture.
        EXPECT_EQ(mipsOut, mips);
        // The stream stays with the caller: CreateTextureObject reads from it but must leave it
        // open, or it would be closed twice.
        if (file != nullptr) std::fclose(file);
        return texture;
    }
    static GLint LevelParameter(NGLObjectTexture const* texture, int level, GLenum parameter) {
        GLint value = -1;
        // The query works on the bound texture, so it is bound for the moment and unbound
        // afterwards, leaving no texture bound for later steps.
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }
    static GLint Parameter(NGLObjectTexture const* texture, GLenum parameter) {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }
    static std::vector<uint8_t> Pixels(NRenderer* renderer, NGLObjectTexture* texture) {
        // byteSize is the size of the level 0 read-back at four bytes per pixel, so the buffer
        // fits exactly whatever the internal format.
        std::vector<uint8_t> out(static_cast<size_t>(texture->byteSize), 0);
        renderer->ReadTexturePixels(texture, out.data(), out.size());
        return out;
    }
    // GLEW fills in its extension flags when it is initialised on a context, so ask only after the
    // window is open.
    static bool HasS3TC() { return GLEW_EXT_texture_compression_s3tc != 0; }

    TempFolder folder{"vork_textures"};
};

TEST_F(TextureGLTest, PixelDataInBlueGreenRedOrderIsReadBackRedFirst) {
    // 2 x 2, BGRA: blue, green / red, white-half-alpha.
    std::string const bgra("\xff\x00\x00\xff" "\x00\xff\x00\xff" "\x00\x00\xff\xff" "\xff\xff\xff\x80", 16);
    int const before = NGLObjMgr::GetCount();
    // The arguments say 2 x 2, format code 2 for RGBA, one level, and 4 bytes per pixel. The
    // source string was built with an explicit length because it contains zero bytes.
    NGLObjectTexture* texture = Make(2, 2, 2, 1, &bgra, 4, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(NGLObjMgr::Contains(texture));
    EXPECT_EQ(NGLObjMgr::GetCount(), before + 1);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->internalFormat, static_cast<unsigned int>(GL_RGBA));
    EXPECT_EQ(texture->pixelType, static_cast<unsigned int>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(texture->byteSize, 16);
    // Red and blue change places and alpha stays: the first pixel is stored as 255, 0, 0, 255,
    // which is blue, and is read back as 0, 0, 255, 255.
    std::vector<uint8_t> const expected = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128};
    EXPECT_EQ(Pixels(renderer, texture), expected);
    GLint bound = -1;
    // Creating and reading a texture must not leave it bound, or later GL calls would change it by
    // accident.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    // Copied before the call, since destroying the texture also sets the pointer to null.
    GLuint const name = texture->glName;
    renderer->DestroyTextureObject(texture);
    EXPECT_EQ(texture, nullptr);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(NGLObjMgr::GetCount(), before);
}

TEST_F(TextureGLTest, ThreeByteRowsOfOddWidthArePackedTightly) {
    // 3 x 2 BGR: rows of 9 bytes, which GL would read as 12 with its default row alignment.
    std::string bgr;
    // Pixel i holds 10i, 10i + 1, 10i + 2, so each byte tells where it came from. The second row
    // starts at byte 9 with 30; with rows of 12 bytes it would start at byte 12 and read 40.
    for (int i = 0; i < 6; ++i) bgr += std::string{static_cast<char>(i * 10), static_cast<char>(i * 10 + 1), static_cast<char>(i * 10 + 2)};
    NGLObjectTexture* texture = Make(3, 2, 1, 1, &bgr, 3, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->internalFormat, static_cast<unsigned int>(GL_RGB));
    std::vector<uint8_t> const pixels = Pixels(renderer, texture);
    for (int i = 0; i < 6; ++i) {
        // The third stored byte is red and comes out first. The source has no alpha, so the
        // read-back supplies 255.
        EXPECT_EQ(pixels[i * 4 + 0], i * 10 + 2) << "pixel " << i;
        EXPECT_EQ(pixels[i * 4 + 1], i * 10 + 1) << "pixel " << i;
        EXPECT_EQ(pixels[i * 4 + 2], i * 10) << "pixel " << i;
        EXPECT_EQ(pixels[i * 4 + 3], 255) << "pixel " << i;
    }
    renderer->DestroyTextureObject(texture);
}

TEST_F(TextureGLTest, MipLevelsHalveDownToOneByOneAndGLSamplesOnlyThoseMade) {
    // A side of 256 halves eight times to reach 1, which makes nine levels with the first.
    NGLObjectTexture* texture = Make(256, 128, 2, 9, nullptr, 0, false);
    ASSERT_NE(texture, nullptr);
    for (int level = 0; level < 9; ++level) {
        int const w = level < 8 ? 256 >> level : 1;
        // The height reaches 1 a level before the width does and has to stay there: at level 8 the
        // shift 128 >> 8 would give 0, while the level is 1 x 1.
        int const h = level < 7 ? 128 >> level : 1;
        EXPECT_EQ(LevelParameter(texture, level, GL_TEXTURE_WIDTH), w) << "level " << level;
        EXPECT_EQ(LevelParameter(texture, level, GL_TEXTURE_HEIGHT), h) << "level " << level;
    }
    // The highest level is the count minus one. GL would otherwise expect a chain down to 1 x 1
    // and treat a texture with fewer levels as incomplete under a mipmap filter.
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAX_LEVEL), 8);
    renderer->DestroyTextureObject(texture);

    texture = Make(256, 128, 2, 1, nullptr, 0, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_BASE_LEVEL), 0);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAX_LEVEL), 0);
    // GL reports width 0 for a level that was never made.
    EXPECT_EQ(LevelParameter(texture, 1, GL_TEXTURE_WIDTH), 0);
    renderer->DestroyTextureObject(texture);

    // mipCount 0: one level, the range left open for generated mipmaps.
    texture = Make(16, 16, 2, 0, nullptr, 0, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_WIDTH), 16);
    // 1000 is GL's own initial value, so here the renderer has not narrowed the range.
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAX_LEVEL), 1000);
    renderer->DestroyTextureObject(texture);
}

TEST_F(TextureGLTest, FloatFormatsGetStorageOfTheirOwnInternalFormat) {
    struct Case {
        int code;
        GLint internalFormat;
    } const cases[] = {{3, GL_RGBA16F}, {4, GL_RGBA32F}, {5, GL_R16F}};
    for (Case const& c : cases) {
        NGLObjectTexture* texture = Make(8, 4, c.code, 1, nullptr, 0, false);
        ASSERT_NE(texture, nullptr) << "code " << c.code;
        EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        // The size is 128 bytes for all three formats because it counts four bytes per pixel for
        // the read-back, not GL's storage; RGBA32F alone would take 8 * 4 * 16 = 512.
        EXPECT_EQ(texture->byteSize, 8 * 4 * 4);
        renderer->DestroyTextureObject(texture);
    }
}

TEST_F(TextureGLTest, TexturesTheFormatOrSizeCannotMakeAreRefusedWithNothingLeftBehind) {
    GLint maxSide = 0;
    // The largest side depends on the driver, so it is asked for, and the case below goes one past
    // it.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // Sixteen bytes are enough for each case that uses them: a 2 x 2 RGBA image takes exactly 16
    // and a 4 x 4 DXT1 image takes 8. Those cases are therefore refused for their mismatched
    // arguments and not for lack of data.
    std::string const sixteen(16, '\x40');
    // One byte less than the 2 * 2 * 4 = 16 that the last case needs.
    std::string const shortData(15, '\x40');
    struct Case {
        char const* what;
        int w, h, format, mips;
        std::string const* data;
        int bytesPerUnit;
        bool compressed;
    };
    // The chain of a 2 x 2 texture has two levels, 2 and 1, so asking for three is one too many.
    Case const cases[] = {
        {"format 0", 2, 2, 0, 1, nullptr, 0, false},
        {"format 6", 2, 2, 6, 1, nullptr, 0, false},
        {"compressed code 4100", 4, 4, 4100, 1, nullptr, 8, true},
        {"width 0", 0, 2, 2, 1, nullptr, 0, false},
        {"negative height", 2, -2, 2, 1, nullptr, 0, false},
        {"wider than GL takes", maxSide + 1, 1, 2, 1, nullptr, 0, false},
        {"negative mip count", 2, 2, 2, -1, nullptr, 0, false},
        {"more levels than the chain", 2, 2, 2, 3, nullptr, 0, false},
        {"DXT1 not marked compressed", 4, 4, 4097, 1, &sixteen, 8, false},
        {"RGBA8 marked compressed", 2, 2, 2, 1, &sixteen, 4, true},
        {"DXT1 with 16-byte blocks", 4, 4, 4097, 1, &sixteen, 16, true},
        {"2 bytes per pixel", 2, 2, 2, 1, &sixteen, 2, false},
        {"data ending early", 2, 2, 2, 1, &shortData, 4, false},
    };
    int const before = NGLObjMgr::GetCount();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Make(c.w, c.h, c.format, c.mips, c.data, c.bytesPerUnit, c.compressed), nullptr);
        // Compared after each case, so a leftover wrapper is pinned to the request that caused it.
        EXPECT_EQ(NGLObjMgr::GetCount(), before);
    }
    // The refusals must not leave a GL error pending either; GL keeps it until it is read, so one
    // check after the loop is enough.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGLTest, ALockedLevelComesAsRGBAOfItsOwnSizeAndGoesBackOnUnlock) {
    NGLObjectTexture* texture = Make(4, 4, 2, 3, nullptr, 0, false);
    ASSERT_NE(texture, nullptr);
    uint8_t* const level0 = static_cast<uint8_t*>(renderer->LockTextureObject(texture, 0, false));
    ASSERT_NE(level0, nullptr);
    // A second lock is refused while the first is open. The first pointer stays good, and the loop
    // below writes through it.
    EXPECT_EQ(renderer->LockTextureObject(texture, 0, false), nullptr);  // locked already
    for (int i = 0; i < 16; ++i) {
        level0[i * 4 + 0] = static_cast<uint8_t>(i);
        level0[i * 4 + 1] = 100;
        level0[i * 4 + 2] = 200;
        level0[i * 4 + 3] = 255;
    }
    // Unlocking sends the pixels to GL and frees the CPU copy, so level0 must not be used after
    // this.
    renderer->UnlockTextureObject(texture, 0);
    EXPECT_EQ(texture->cpuCopy, nullptr);
    std::vector<uint8_t> const pixels = Pixels(renderer, texture);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pixels[i * 4 + 0], i);
        EXPECT_EQ(pixels[i * 4 + 1], 100);
        EXPECT_EQ(pixels[i * 4 + 2], 200);
    }

    // Level 1 is 2 x 2 and stays so after the unlock, so the chain stays whole.
    uint8_t* const level1 = static_cast<uint8_t*>(renderer->LockTextureObject(texture, 1, false));
    ASSERT_NE(level1, nullptr);
    // The locked memory is sized for this level alone: 2 * 2 * 4 = 16 bytes, not the 64 of level
    // 0.
    std::memset(level1, 0x7f, 2 * 2 * 4);
    renderer->UnlockTextureObject(texture, 1);
    // Uploading with the size of level 0 would make this level 4 x 4 and break the chain, so both
    // levels are measured after the unlock.
    EXPECT_EQ(LevelParameter(texture, 1, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(LevelParameter(texture, 1, GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_WIDTH), 4);

    // Three levels were made, numbered 0 to 2, so 3 is the first that does not exist.
    EXPECT_EQ(renderer->LockTextureObject(texture, 3, false), nullptr);   // no such level
    EXPECT_EQ(renderer->LockTextureObject(texture, -1, false), nullptr);
    renderer->UnlockTextureObject(texture, 0);  // not locked: nothing
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer->DestroyTextureObject(texture);
}

TEST_F(TextureGLTest, ReadingBackMoreBytesThanTheTextureHoldsCopiesOnlyWhatItHolds) {
    // With equal bytes throughout, the swap of red and blue makes no difference, and only the
    // number of bytes copied is tested.
    std::string const bgra(16, '\x22');
    NGLObjectTexture* texture = Make(2, 2, 2, 1, &bgra, 4, false);
    ASSERT_NE(texture, nullptr);
    // The buffer is four times the texture's 16 bytes, and the 0xEE filling shows any write past
    // them.
    std::vector<uint8_t> buffer(64, 0xEE);
    renderer->ReadTexturePixels(texture, buffer.data(), buffer.size());
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0x22) << i;
    for (size_t i = 16; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
    // Six bytes are one and a half pixels: the copy stops at the buffer's size even in the middle
    // of a pixel.
    std::vector<uint8_t> small(6, 0xEE);
    renderer->ReadTexturePixels(texture, small.data(), small.size());
    EXPECT_EQ(small, std::vector<uint8_t>(6, 0x22));
    renderer->DestroyTextureObject(texture);
}

TEST_F(TextureGLTest, UncompressedDDSFilesBecomeRGBOrRGBATextures) {
    struct Case {
        uint32_t bits;
        GLint internalFormat;
    } const cases[] = {{24, GL_RGB}, {32, GL_RGBA}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.bits);
        DDSHeaderFields f;
        f.width = 2;
        f.height = 1;
        f.bitCount = c.bits;
        // Blue then red, each in file order blue, green, red (, alpha).
        std::string pixels = c.bits == 24 ? std::string("\xff\x00\x00" "\x00\x00\xff", 6) : std::string("\xff\x00\x00\x40" "\x00\x00\xff\x80", 8);
        // Both rounds write the same name, so the second load has to return the new contents and
        // not those of the first.
        ASSERT_TRUE(WriteFileBytes(folder.Join("pic.dds"), MakeDDS(f, pixels)));
        NGLObjectTexture* texture = nullptr;
        int w = 0, h = 0, mips = 0;
        // Starts as true so that the false of a plain texture has to be written by the loader.
        bool cube = true;
        ASSERT_TRUE(renderer->LoadDDSTexture("pic.dds", texture, w, h, mips, cube));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(mips, 1);
        EXPECT_FALSE(cube);
        EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        std::vector<uint8_t> const read = Pixels(renderer, texture);
        // A 24-bit file has no alpha and reads back as 255; a 32-bit file keeps its own values.
        uint8_t const alpha0 = c.bits == 24 ? 255 : 0x40;
        uint8_t const alpha1 = c.bits == 24 ? 255 : 0x80;
        EXPECT_EQ(read, (std::vector<uint8_t>{0, 0, 255, alpha0, 255, 0, 0, alpha1}));
        renderer->DestroyTextureObject(texture);
    }
}

TEST_F(TextureGLTest, ACompressedDDSFileLoadsEveryLevelInOrder) {
    if (!HasS3TC()) GTEST_SKIP() << "no S3TC in this GL";
    DDSHeaderFields f;
    f.width = f.height = 64;
    // From 64 down to 1 there are seven levels: 64, 32, 16, 8, 4, 2 and 1.
    f.mipCount = 7;
    f.pixelFlags = 0x4;
    f.fourCC = "DXT1";
    // DXT1 takes 8 bytes for each 4 x 4 block, so level 0 has 16 * 16 * 8 = 2048 bytes. The last
    // three levels take 8 each, because even a 2 x 2 or 1 x 1 level fills a whole block.
    ASSERT_TRUE(WriteFileBytes(folder.Join("Tiles.dds"), MakeDDS(f, std::string(2048 + 512 + 128 + 32 + 8 + 8 + 8, '\0'))));
    NGLObjectTexture* texture = nullptr;
    int w = 0, h = 0, mips = 0;
    bool cube = true;
    // Names match the folder's entries without regard to case.
    ASSERT_TRUE(renderer->LoadDDSTexture("tiles.dds", texture, w, h, mips, cube));
    EXPECT_EQ(mips, 7);
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 2048);
    // Level 2 is 16 x 16, or 16 blocks of 8 bytes. A level read from the wrong place or with the
    // wrong size would not match.
    EXPECT_EQ(LevelParameter(texture, 2, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 128);
    EXPECT_EQ(LevelParameter(texture, 6, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAX_LEVEL), 6);
    renderer->DestroyTextureObject(texture);
}

TEST_F(TextureGLTest, ACubeMapFileReportsCubeAndLoadsItsFirstFace) {
    DDSHeaderFields f;
    f.width = f.height = 1;
    // The caps2 bits are what mark this file as a cube; width, height and pixel data would
    // otherwise describe a plain 1 x 1 texture.
    f.caps2 = 0x200 | 0xFC00;
    std::string faces;
    // One pixel per face, with values that differ from face to face. Face 0 is 0, 10, 20 and reads
    // back as 20, 10, 0; face 1 would give 21, 11, 1.
    for (int i = 0; i < 6; ++i) faces += std::string{static_cast<char>(i), static_cast<char>(i + 10), static_cast<char>(i + 20), '\x7f'};
    ASSERT_TRUE(WriteFileBytes(folder.Join("sky.dds"), MakeDDS(f, faces)));
    NGLObjectTexture* texture = nullptr;
    int w = 0, h = 0, mips = 0;
    bool cube = false;
    ASSERT_TRUE(renderer->LoadDDSTexture("sky.dds", texture, w, h, mips, cube));
    EXPECT_TRUE(cube);
    EXPECT_EQ(Pixels(renderer, texture), (std::vector<uint8_t>{20, 10, 0, 0x7f}));
    renderer->DestroyTextureObject(texture);
}

TEST_F(TextureGLTest, MissingOrDamagedDDSFilesMakeNothingAndLeaveTheOutputsAlone) {
    DDSHeaderFields f;
    f.width = f.height = 4;
    f.mipCount = 3;
    // Three levels of 4, 2 and 1 pixels a side at four bytes each: 64 + 16 + 4 bytes.
    std::string const whole = MakeDDS(f, std::string(64 + 16 + 4, '\x01'));
    // Only the last byte of the smallest level is missing, yet the whole file must be refused and
    // the complete levels before it not kept.
    ASSERT_TRUE(WriteFileBytes(folder.Join("short.dds"), whole.substr(0, whole.size() - 1)));
    // A DDS file starts with 128 bytes of signature and header, so 100 bytes end inside it.
    ASSERT_TRUE(WriteFileBytes(folder.Join("header.dds"), whole.substr(0, 100)));
    ASSERT_TRUE(WriteFileBytes(folder.Join("empty.dds"), ""));
    DDSHeaderFields odd = f;
    odd.mipCount = 0;
    odd.bitCount = 16;
    // 64 bytes are more than 4 x 4 pixels of 16 bits need, so the bit count is the reason for the
    // refusal and not missing data.
    ASSERT_TRUE(WriteFileBytes(folder.Join("bits16.dds"), MakeDDS(odd, std::string(64, '\0'))));
    int const before = NGLObjMgr::GetCount();
    for (char const* name : {"absent.dds", "short.dds", "header.dds", "empty.dds", "bits16.dds"}) {
        SCOPED_TRACE(name);
        // The fixture's own address is just a recognisable non-null value and is never used as a
        // texture. Unlike CreateTextureObject, a failed load must leave all five outputs
        // untouched.
        NGLObjectTexture* texture = reinterpret_cast<NGLObjectTexture*>(this);
        int w = -5, h = -6, mips = -7;
        bool cube = true;
        EXPECT_FALSE(renderer->LoadDDSTexture(name, texture, w, h, mips, cube));
        EXPECT_EQ(texture, reinterpret_cast<NGLObjectTexture*>(this));
        EXPECT_EQ(w, -5);
        EXPECT_EQ(h, -6);
        EXPECT_EQ(mips, -7);
        EXPECT_TRUE(cube);
        EXPECT_EQ(NGLObjMgr::GetCount(), before);
    }
    // The whole file loads.
    ASSERT_TRUE(WriteFileBytes(folder.Join("whole.dds"), whole));
    NGLObjectTexture* texture = nullptr;
    int w = 0, h = 0, mips = 0;
    bool cube = false;
    // Loading the undamaged bytes shows that the short files above were refused for what was cut
    // off and not for their header values.
    ASSERT_TRUE(renderer->LoadDDSTexture("whole.dds", texture, w, h, mips, cube));
    EXPECT_EQ(mips, 3);
    renderer->DestroyTextureObject(texture);
}

}  // namespace
