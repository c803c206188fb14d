/*
 * Checks how the texture manager hands out textures by name: a first request registers one, later
 * requests for that name share it and raise its count, and the last release removes it. The first
 * fixture tests counts, empty textures and mapping records with no GL context. The second opens a
 * window and a temporary folder and follows DDS files, textures made by size and render targets
 * into GL objects, comparing wrapper counts with a baseline taken at set-up. The manager is a
 * singleton, so both tear-downs destroy it and the next test starts with an empty registry.
 */
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DDSBytes.h"
#include "GLTestFixture.h"
#include "NGLObjMgr.h"
#include "NGLObjectTexture.h"
#include "NRenderTarget.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NShaderParamMapping.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "support/TestFiles.h"

namespace {

// A distinct address a render-target texture can record; never used as a target.
int gTargetSlot;

// Texture parameters of no technique pass: the registry keys its records by them and clears them.
NShaderParamMapping* Mapping(int i) {
    // Static storage keeps the three addresses the same for the whole run, so a record set through
    // one call is found again through the next. Valid arguments are 0 to 2; the index is not
    // checked.
    static NShaderParamMapping mappings[3] = {{"p0", nullptr, kShaderParamTexture, 1}, {"p1", nullptr, kShaderParamTexture, 1},
                                              {"p2", nullptr, kShaderParamTexture, 1}};
    return &mappings[i];
}

// ---- Bookkeeping, without a GL context --------------------------------------------------------

class TexMgrTest : public ::testing::Test {
protected:
    void SetUp() override { textures = NTexMgr::GetInstance(); }
    void TearDown() override {
        // Both singletons go after each test, so a name registered by one test, with its count,
        // cannot be found by the next. The pointer taken in SetUp is stale from here on.
        NTexMgr::DestroyInstance();
        NRenderer::DestroyInstance();
    }
    NTexMgr* textures = nullptr;
};

TEST_F(TexMgrTest, ASecondRequestSharesTheTextureAndOnlyTheLastReleaseDeletesIt) {
    NHashedString const name("Shared Texture");
    // The ending .txt is no image kind, so the texture is registered empty and no such file has to
    // exist.
    NTexture* const first = NRenderer::GetInstance()->LoadTexture("first.txt", name, nullptr);
    ASSERT_NE(first, nullptr);
    // The second request does not look at its file: the registered texture is shared.
    NTexture* const second = NRenderer::GetInstance()->LoadTexture("other.dds", name, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(textures->GetRefCount(name), 2);
    // Size and bitmap requests follow the same rule.
    EXPECT_EQ(textures->CreateTexture(8, 8, 2, name, false, false, false), first);
    // A null bitmap under an unregistered name gives null, as the next test shows. Here the
    // registered name is found first and the bitmap does not matter.
    EXPECT_EQ(textures->CreateTextureFromBitmap(nullptr, name, nullptr), first);
    EXPECT_EQ(textures->GetRefCount(name), 4);

    // One registering request and three shared ones make 4, so three releases leave 3, 2 and 1
    // with the same texture still registered.
    for (int left = 3; left >= 1; --left) {
        NRenderer::GetInstance()->ReleaseTexture(name);
        EXPECT_EQ(textures->FindTexture(name), first);
        EXPECT_EQ(textures->GetRefCount(name), left);
    }
    // The fourth release takes the count from 1 to 0 and removes the entry, so first must not be
    // used after it.
    NRenderer::GetInstance()->ReleaseTexture(name);
    EXPECT_FALSE(textures->Contains(name));
    EXPECT_EQ(textures->FindTexture(name), nullptr);
    // Releasing a name no longer registered is ignored.
    NRenderer::GetInstance()->ReleaseTexture(name);
    // The surplus release must neither bring the entry back nor disturb the registry's own count.
    EXPECT_EQ(textures->textures.count, 0u);
}

TEST_F(TexMgrTest, NullInputsGiveNullAndRegisterNothing) {
    NHashedString const name("Nothing");
    EXPECT_EQ(textures->LoadTexture(nullptr, name, nullptr), nullptr);
    EXPECT_EQ(textures->CreateTextureFromBitmap(nullptr, name, nullptr), nullptr);
    EXPECT_FALSE(textures->Contains(name));
    // A null file name gives null even for a registered name.
    ASSERT_NE(textures->LoadTexture("a.txt", name, nullptr), nullptr);
    EXPECT_EQ(textures->LoadTexture(nullptr, name, nullptr), nullptr);
    // Still 1: the null file name is refused before a registered texture is shared, so no
    // reference is added that the caller could not know of.
    EXPECT_EQ(textures->GetRefCount(name), 1);
}

TEST_F(TexMgrTest, FilesOfUnknownKindOrMissingGiveEmptyRegisteredTextures) {
    // The ending is compared exactly: upper case is not recognised. Missing files and files without a
    // decoder for their kind end up empty as well.
    char const* const files[] = {"Title.BMP", "Sky.DDS", "logo.png", "dds", "", "missing.dds", "missing.bmp"};
    // The decoder is a static setting that reaches beyond this test, so it is saved before being
    // cleared. With none set, the image kinds that depend on it take the path without a decoder.
    NTexture::ImageDecoder const saved = NTexture::GetImageDecoder();
    NTexture::SetImageDecoder(nullptr);
    for (char const* file : files) {
        SCOPED_TRACE(file);
        // Each file registers under its own name, so no round shares the entry of an earlier one
        // and the count below is 1 each time.
        NHashedString const name(file[0] != '\0' ? file : "empty file name");
        NTexture* const texture = textures->LoadTexture(file, name, nullptr);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->glTexture, nullptr);
        EXPECT_EQ(texture->renderTarget, nullptr);
        EXPECT_EQ(texture->width, 0);
        EXPECT_EQ(texture->height, 0);
        EXPECT_EQ(texture->name, name);
        EXPECT_EQ(textures->GetRefCount(name), 1);
        // With no GL texture there is nothing to map, so Lock gives null, and the Unlock after it
        // has to tolerate a texture that was not locked.
        EXPECT_EQ(texture->Lock(0, false), nullptr);
        texture->Unlock(0);
    }
    NTexture::SetImageDecoder(saved);
}

// Binding records do not count as references. Texture a is bound to two mappings, but its count of
// 2 comes from its two loads alone, so the second release is the last one and must take the
// records with it, or a lookup would return a deleted texture.
TEST_F(TexMgrTest, BindingRecordsFollowTheRegisteredTextureAndNeverOutliveIt) {
    NHashedString const a("Texture A");
    NHashedString const b("Texture B");
    NTexture* const textureA = textures->LoadTexture("a.txt", a, nullptr);
    NTexture* const textureB = textures->LoadTexture("b.txt", b, nullptr);
    textures->LoadTexture("a.txt", a, nullptr);  // count 2

    textures->SetMappingTexture(Mapping(0), a);
    textures->SetMappingTexture(Mapping(1), a);
    textures->SetMappingTexture(Mapping(2), b);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(0)), textureA);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(2)), textureB);
    // A name nothing is registered under removes the record; so does the default name.
    textures->SetMappingTexture(Mapping(1), NHashedString("Unregistered"));
    EXPECT_EQ(textures->GetMappingTexture(Mapping(1)), nullptr);
    textures->SetMappingTexture(Mapping(1), a);
    textures->SetMappingTexture(Mapping(1), gNullHashedString);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(1)), nullptr);
    // Bound once more so that a has two records, under mappings 0 and 1, when its releases begin.
    textures->SetMappingTexture(Mapping(1), a);

    // References remain: the records stay.
    textures->ReleaseTexture(a);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(0)), textureA);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(1)), textureA);
    // The last release drops every record of the texture and only those.
    textures->ReleaseTexture(a);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(0)), nullptr);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(1)), nullptr);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(2)), textureB);
    // Three records less the two of texture a leave 1, so the dropped ones were taken out of the
    // table and not just set to null.
    EXPECT_EQ(textures->bindings.count, 1u);
}

TEST_F(TexMgrTest, ARenderTargetTextureReplacesTheEntryKeepingCountAndRecords) {
    NHashedString const name("Target Texture");
    NRenderTarget* const target = reinterpret_cast<NRenderTarget*>(&gTargetSlot);  // only stored, never used
    NTexture* const first = textures->SetRenderTargetTexture(nullptr, name, target);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textures->GetRefCount(name), 1);
    EXPECT_EQ(first->renderTarget, target);
    // A render-target entry reads -1 for its size, where a texture left empty by its file reads 0.
    EXPECT_EQ(first->width, -1);
    EXPECT_EQ(first->height, -1);
    EXPECT_EQ(first->mipLevels, -1);
    EXPECT_FALSE(first->cube);
    // The name is registered, so this only raises the count to 2. That gives the replacement below
    // a count other than 1 to preserve.
    textures->LoadTexture("unused.txt", name, nullptr);
    textures->SetMappingTexture(Mapping(0), name);

    // The result is compared with what the registry now holds and not with first, because the old
    // entry has been replaced and its pointer may no longer be used.
    NTexture* const second = textures->SetRenderTargetTexture(nullptr, name, target);
    EXPECT_EQ(textures->FindTexture(name), second);
    EXPECT_EQ(textures->GetRefCount(name), 2);
    EXPECT_EQ(textures->GetMappingTexture(Mapping(0)), second);
}

TEST_F(TexMgrTest, ACubeTextureKeepsItsSizeAndGetsNoGLTexture) {
    // A size of 300 by 200 is kept as given, with no rounding to powers of two.
    NTexture* const texture = textures->CreateTexture(300, 200, 2, NHashedString("Cube"), false, false, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->cube);
    EXPECT_EQ(texture->width, 300);
    EXPECT_EQ(texture->height, 200);
    EXPECT_EQ(texture->mipLevels, 1);
    EXPECT_EQ(texture->glTexture, nullptr);
}

// ---- With a real GL context (a virtual display under the test command) ------------------------

class TexMgrGLTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        // Without a window the rest is left out and textures stays null. gtest still runs
        // TearDown, which therefore does not go through that pointer.
        if (!OpenGLWindow("texture manager test", 320, 240)) return;
        ASSERT_TRUE(folder.IsValid());
        // With the folder among the stream sources, a bare name such as pic.dds is found in it.
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
        textures = NTexMgr::GetInstance();
        // Taken once the window is up, so wrappers the set-up itself made do not enter the
        // differences the tests check.
        wrappersBefore = NGLObjMgr::GetCount();
    }
    void TearDown() override {
        // The manager goes while the window is still open, so the GL textures it holds can be
        // deleted in their context. The shutdown test has destroyed it already, so a second
        // destroy must do no harm.
        NTexMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        CloseGLWindow();
    }
    static std::vector<uint8_t> Pixels(NRenderer* renderer, NGLObjectTexture* texture) {
        // The wrapper's own byte size sets the length: a picture of 2 by 1 at four bytes a pixel
        // gives 8. The size is passed along so the read can be bounded by it.
        std::vector<uint8_t> out(static_cast<size_t>(texture->byteSize), 0);
        renderer->ReadTexturePixels(texture, out.data(), out.size());
        return out;
    }

    TempFolder folder{"vork_texmgr"};
    NTexMgr* textures = nullptr;
    int wrappersBefore = 0;
};

TEST_F(TexMgrGLTest, ADDSFileFromTheStreamSourcesBecomesATextureAndGoesAtTheLastRelease) {
    DDSHeaderFields f;
    f.width = 2;
    f.height = 1;
    // Blue then red, in file order blue, green, red, alpha.
    ASSERT_TRUE(WriteFileBytes(folder.Join("pic.dds"), MakeDDS(f, std::string("\xff\x00\x00\x40" "\x00\x00\xff\x80", 8))));
    NHashedString const name("Picture");
    NTexture* const texture = renderer->LoadTexture("pic.dds", name, nullptr);
    ASSERT_NE(texture, nullptr);
    // The header tells the size; the pixels wait for the first use.
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 1);
    EXPECT_EQ(texture->mipLevels, 1);
    EXPECT_FALSE(texture->cube);
    EXPECT_TRUE(texture->HasImage());
    EXPECT_EQ(texture->glTexture, nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore);
    // The first request for the GL texture does the upload, which is why the wrapper count rises
    // by one only after this line.
    NGLObjectTexture* const uploaded = texture->GetGLTexture();
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(texture->GetGLTexture(), uploaded);  // made once
    // Read back as red, green, blue, alpha. The first pixel, stored as FF 00 00 40, comes back as
    // 00 00 FF 40: red and blue change places and alpha stays.
    EXPECT_EQ(Pixels(renderer, uploaded), (std::vector<uint8_t>{0, 0, 255, 0x40, 255, 0, 0, 0x80}));
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore + 1);

    // The second load raises the count to 2 without another upload, so the first release below
    // must leave the wrapper alive.
    EXPECT_EQ(renderer->LoadTexture("pic.dds", name, nullptr), texture);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore + 1);
    renderer->ReleaseTexture(name);
    EXPECT_TRUE(NGLObjMgr::Contains(texture->glTexture));
    renderer->ReleaseTexture(name);
    EXPECT_FALSE(textures->Contains(name));
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore);
}

TEST_F(TexMgrGLTest, AMissingOrDamagedDDSFileGivesAnEmptyTexture) {
    ASSERT_TRUE(WriteFileBytes(folder.Join("short.dds"), MakeDDS(DDSHeaderFields{}, std::string(10, '\0'))));
    // These 21 characters are shorter than the 128 bytes a DDS signature and header take, and they
    // do not begin with the signature.
    ASSERT_TRUE(WriteFileBytes(folder.Join("garbage.dds"), std::string("not a DDS file at all")));
    for (char const* file : {"absent.dds", "short.dds", "garbage.dds"}) {
        SCOPED_TRACE(file);
        NTexture* const texture = renderer->LoadTexture(file, NHashedString(file), nullptr);
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->HasImage());
        // Asking for the GL texture of an empty one gives null and must not create a wrapper, as
        // the count after the loop confirms.
        EXPECT_EQ(texture->GetGLTexture(), nullptr);
        EXPECT_EQ(texture->width, 0);
        EXPECT_EQ(texture->height, 0);
        EXPECT_EQ(texture->mipLevels, -1);
    }
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore);
}

TEST_F(TexMgrGLTest, ATextureOfASizeCanBeLockedFilledAndReadBack) {
    struct Case {
        bool mipmaps;
        // What mipLevels reads afterwards: 1 for a plain texture, 0 when mipmaps were asked for.
        int levels;
    };
    for (Case const c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.mipmaps);
        NHashedString const name(c.mipmaps ? "Mipmapped" : "Plain");
        NTexture* const texture = renderer->CreateTexture(3, 2, 2, name, c.mipmaps, false, false);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->glTexture, nullptr);
        EXPECT_EQ(texture->width, 3);
        EXPECT_EQ(texture->height, 2);
        EXPECT_EQ(texture->mipLevels, c.levels);
        uint32_t* const pixels = texture->Lock(0, false);
        ASSERT_NE(pixels, nullptr);
        // The six pixels of the 3 by 2 texture are written as one run, with no gap between rows.
        // Pixel 5 becomes 0xFF000050, which a little-endian machine stores as 50 00 00 FF.
        for (uint32_t i = 0; i < 6; ++i) pixels[i] = 0xFF000000u | (i * 0x10u);  // red in the low byte
        texture->Unlock(0);
        std::vector<uint8_t> const read = Pixels(renderer, texture->glTexture);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(read[i * 4], i * 0x10) << i;
            EXPECT_EQ(read[i * 4 + 3], 0xFF) << i;
        }
        // Released in each round, so the wrapper count at the end of the test can be compared with
        // the untouched baseline.
        renderer->ReleaseTexture(name);
    }
    // A format the back end does not know gives a texture without GL object, registered all the same.
    NTexture* const refused = renderer->CreateTexture(4, 4, 77, NHashedString("Odd format"), false, false, false);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->glTexture, nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore);
}

TEST_F(TexMgrGLTest, RenderTargetsRegisterTheirColourTextureUnderTheirName) {
    NHashedString const name("Scene Target");
    // The constructor registers the colour texture itself, and the target holds the one reference
    // counted below.
    NRenderTarget* const target = new NRenderTarget(kEnforce, name, 8, 4, 2, false, true);
    NTexture* const texture = textures->FindTexture(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->renderTarget, target);
    EXPECT_EQ(texture->glTexture, target->colorTexture);
    EXPECT_EQ(textures->GetRefCount(name), 1);
    // A device reset gives the target new GL objects under the same name.
    target->Release(true);
    target->Create(true);
    // Looked up again because the reset may have replaced the entry; the earlier texture pointer
    // is not used past this point. The count must still be 1, or deleting the target would leave
    // the name registered.
    NTexture* const again = textures->FindTexture(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->glTexture, target->colorTexture);
    EXPECT_EQ(textures->GetRefCount(name), 1);
    delete target;
    EXPECT_FALSE(textures->Contains(name));
}

TEST_F(TexMgrGLTest, ATargetNameStillHeldAfterTheTargetWentPointsAtNoFreedTexture) {
    NHashedString const name("Held Target");
    NRenderTarget* const target = new NRenderTarget(kEnforce, name, 4, 4, 2, false, true);
    textures->LoadTexture("held.txt", name, nullptr);  // a second holder of the name
    // The target gives back its own reference, taking the count from 2 to 1. The entry stays for
    // the other holder, so its pointers to the target and its colour texture have to be cleared.
    delete target;
    NTexture* const left = textures->FindTexture(name);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->glTexture, nullptr);
    EXPECT_EQ(left->renderTarget, nullptr);
    textures->ReleaseTexture(name);
    EXPECT_FALSE(textures->Contains(name));
}

TEST_F(TexMgrGLTest, TexturesOutlivingTheRendererAtShutdownReleaseOnlyTheirWrappers) {
    DDSHeaderFields f;
    f.width = f.height = 1;
    // In a DDS header 0x200 marks a cube map and 0xFC00 is the six face bits, 0x400 to 0x8000,
    // together.
    f.caps2 = 0x200 | 0xFC00;  // a cube map: the first face still gets a GL texture
    // Six faces of one pixel at four bytes each make the 24 bytes.
    ASSERT_TRUE(WriteFileBytes(folder.Join("sky.dds"), MakeDDS(f, std::string(24, '\x7f'))));
    NTexture* const sky = renderer->LoadTexture("sky.dds", NHashedString("Sky"), nullptr);
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->cube);
    ASSERT_NE(sky->GetGLTexture(), nullptr);
    ASSERT_NE(renderer->CreateTexture(2, 2, 2, NHashedString("Plain"), false, false, false)->glTexture, nullptr);
    // One wrapper for the sky, uploaded by the request above, and one for the plain texture, made
    // at once.
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore + 2);
    // The shutdown order: the renderer goes first, the texture manager after it.
    NRenderer::DestroyInstance();
    // The fixture's pointer would otherwise still refer to the destroyed renderer when TearDown
    // runs.
    renderer = nullptr;
    NTexMgr::DestroyInstance();
    // PeekInstance does not create a renderer, so null here shows that releasing the textures did
    // not bring a new one into being.
    EXPECT_EQ(NRenderer::PeekInstance(), nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore);
}

}  // namespace
