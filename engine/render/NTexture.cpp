#include "NTexture.h"

#include <cstring>

#include "NGLObjMgr.h"
#include "NGLObjectTexture.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NStringMgr.h"

namespace {

// Characters at the end of a file name that tell its kind.
constexpr size_t kExtensionLength = 4;

bool EndsWith(char const* text, char const* ending) {
    size_t const length = std::strlen(text);
    return length >= kExtensionLength && std::strcmp(text + length - kExtensionLength, ending) == 0;
}

// Largest power of two not above side (1 for any side below 2).
int CubeFaceSize(int side) {
    int size = 1;
    while (size <= side / 2) size *= 2;
    return size;
}

}  // namespace

NTexture::ImageDecoder NTexture::imageDecoder = nullptr;

void NTexture::SetImageDecoder(ImageDecoder decoder) { imageDecoder = decoder; }

NTexture::ImageDecoder NTexture::GetImageDecoder() { return imageDecoder; }

void NTexture::InitEmpty(NHashedString textureName) {
    name = textureName;
    glTexture = nullptr;
    renderTarget = nullptr;
    cube = false;
    width = 0;
    height = 0;
    mipLevels = -1;
}

NTexture::NTexture(char const* fileName, NHashedString textureName, ImageCallback callback) {
    InitEmpty(gNullHashedString);
    char const* const file = fileName != nullptr ? fileName : "";
    if (EndsWith(file, ".bmp")) {
        UploadImage(file, nullptr, callback);
    } else if (EndsWith(file, ".dds")) {
        NRenderer* const renderer = NRenderer::GetInstance();
        int w = 0;
        int h = 0;
        int levels = -1;
        bool isCube = false;
        if (renderer->ReadDDSTextureSize(file, w, h, levels, isCube)) {
            width = w;
            height = h;
            mipLevels = levels;
            cube = isCube;
            deferredFile = file;
        }
    } else {
        LogLine(FormatString("NTexture: \"%s\" is neither a .bmp nor a .dds file; the texture stays empty", file));
    }
    name = textureName;
}

NTexture::NTexture(NBitmap const& image, NHashedString textureName, ImageCallback callback) {
    InitEmpty(gNullHashedString);
    UploadImage(nullptr, &image, callback);
    name = textureName;
}

NTexture::NTexture(int textureWidth, int textureHeight, int format, NHashedString textureName, bool mipmaps, bool unused, bool isCube) {
    InitEmpty(textureName);
    width = textureWidth;
    height = textureHeight;
    cube = isCube;
    NRenderer* const renderer = NRenderer::GetInstance();
    if (!isCube) {
        // A count of 0 leaves the level range open for mipmaps generated later.
        renderer->CreateTextureObject(textureWidth, textureHeight, format, mipmaps ? 0 : 1, 0, glTexture, mipLevels, nullptr, 0,
                                      format > 4095);
    } else {
        int const side = textureWidth < textureHeight ? textureWidth : textureHeight;
        renderer->CreateCubeTextureObject(CubeFaceSize(side), format, mipmaps ? 0 : 1, unused, glTexture, mipLevels);
    }
}

NTexture::NTexture(NGLObjectTexture* texture, NHashedString textureName, NRenderTarget* target) {
    InitEmpty(textureName);
    glTexture = texture;
    renderTarget = target;
    width = -1;
    height = -1;
}

NTexture::~NTexture() { Release(); }

void NTexture::UploadImage(char const* fileName, NBitmap const* image, ImageCallback callback) {
    NUtilVector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    char const* const what = fileName != nullptr ? fileName : "an image";
    if (imageDecoder == nullptr) {
        LogLine(FormatString("NTexture: no image decoder is installed for %s", what));
    } else if (!imageDecoder(fileName, image, callback, pixels, w, h) || w < 0 || h < 0 ||
               static_cast<int64_t>(w) * h != static_cast<int64_t>(pixels.count)) {
        // The texture is still made at the size the image had, which is 0 x 0 for an unreadable file.
        w = 0;
        h = 0;
        pixels.setSize(0);
    }
    width = w;
    height = h;
    int levels = -1;
    // Made with its pixels (the image's top row the texture's first): an empty texture filled through a
    // lock would be allocated, read back and uploaded again.
    NRenderer::GetInstance()->CreateTextureObjectFromPixels(w, h, pixels.data, glTexture, levels);
    mipLevels = levels;
}

NGLObjectTexture* NTexture::GetGLTexture() {
    if (deferredFile.length <= 0) return glTexture;
    NString const file = deferredFile;
    deferredFile = "";
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return glTexture;
    int w = 0;
    int h = 0;
    int levels = -1;
    bool isCube = false;
    // The header said what the file holds; the loader checks it again with the pixels.
    renderer->LoadDDSTexture(file.text, glTexture, w, h, levels, isCube);
    return glTexture;
}

uint32_t* NTexture::Lock(int mipLevel, bool unused) {
    if (GetGLTexture() == nullptr) return nullptr;
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return nullptr;
    return static_cast<uint32_t*>(renderer->LockTextureObject(glTexture, mipLevel, unused));
}

void NTexture::Unlock(int mipLevel) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (glTexture != nullptr && renderer != nullptr) renderer->UnlockTextureObject(glTexture, mipLevel);
}

void NTexture::Release() {
    name = gNullHashedString;
    deferredFile = "";
    // A render target's texture is the target's to delete.
    if (renderTarget != nullptr) {
        glTexture = nullptr;
        return;
    }
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (cube) {
        if (renderer != nullptr) renderer->DestroyCubeTextureObject();
    }
    if (glTexture == nullptr) return;
    // At shutdown the renderer goes before the textures; its context is gone then and only the wrapper is left.
    if (renderer != nullptr) renderer->DestroyTextureObject(glTexture);
    else NGLObjMgr::ReleaseObject(glTexture);
    glTexture = nullptr;
}
