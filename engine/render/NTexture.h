#pragma once
// A texture shared by name through NTexMgr: its GL texture, the render target it may belong to, and the
// size and level count it was made with. The texture is API-neutral; the renderer makes, fills, locks
// and deletes the GL texture behind it.
//
// Images (".bmp" files and software bitmaps) are decoded by the render-assets library, which owns
// NBitmap and sits above this one; the application installs that decoder (SetImageDecoder) before the
// renderer starts. Without a decoder such a texture stays empty (0 x 0, no GL texture) with a log line.
//
// Plain class, main thread.

#include <cstdint>

#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class NBitmap;
class NGLObjectTexture;
class NRenderTarget;

class NTexture {
public:
    // Runs on the decoded image before upload and may change its pixels or palette.
    typedef void (*ImageCallback)(NBitmap* image);
    // Fills pixels with width x height 32-bit values, the top row first, red in the low byte (bytes in
    // memory red, green, blue, alpha): from the image file read through the stream sources, or from a copy
    // of image when fileName is null. The callback, if given, runs on the image first. False when the file
    // cannot be read (pixels empty, sizes 0).
    typedef bool (*ImageDecoder)(char const* fileName, NBitmap const* image, ImageCallback callback, NUtilVector<uint32_t>& pixels,
                                 int& width, int& height);

    NHashedString name;
    // Owned, except when the texture wraps a render target's texture; null when none was made, and for a
    // ".dds" file until the texture is first used (GetGLTexture).
    NGLObjectTexture* glTexture;
    NRenderTarget* renderTarget;  // null unless the texture wraps a render target's colour texture
    bool cube;
    int width, height;
    int mipLevels;                // -1 until the renderer reports it

    // From a file; the kind comes from the last four characters, compared exactly: ".bmp" (an image
    // uploaded as RGBA8, one level), ".dds" (through the renderer's DDS loader), anything else no GL texture.
    // A ".dds" file's header is read now, for its size and levels; its pixels are read and uploaded when
    // the texture is first bound or locked, so a texture loaded and never drawn costs neither time nor memory.
    NTexture(char const* fileName, NHashedString textureName, ImageCallback callback);
    // From a copy of the image (the callback runs on the copy), uploaded as a ".bmp" file is.
    NTexture(NBitmap const& image, NHashedString textureName, ImageCallback callback);
    // An empty texture of that size and format; mip levels 1 without mipmaps, 0 (a full chain made later)
    // with. A cube texture has faces of the largest power of two not above the smaller side.
    NTexture(int textureWidth, int textureHeight, int format, NHashedString textureName, bool mipmaps, bool unused, bool isCube);
    // Wraps a render target's colour texture, which stays the target's. Width, height and mip levels -1.
    NTexture(NGLObjectTexture* texture, NHashedString textureName, NRenderTarget* target);
    virtual ~NTexture();  // Release

    // The GL texture, made now from the file when its upload was left for the first use; null when none.
    NGLObjectTexture* GetGLTexture();
    // Whether the texture has pixels to draw: a GL texture, or a file whose header was accepted.
    bool HasImage() const { return glTexture != nullptr || deferredFile.length > 0; }
    // A CPU copy of the level as 32-bit pixels (red in the low byte); edit it, then Unlock. Null when the
    // texture has no GL texture or the level cannot be locked.
    uint32_t* Lock(int mipLevel, bool unused);
    void Unlock(int mipLevel);  // uploads the copy to the level and frees it; nothing unless locked
    // The name becomes the default name; the GL texture is deleted unless a render target owns it.
    void Release();

    static void SetImageDecoder(ImageDecoder decoder);  // null removes it
    static ImageDecoder GetImageDecoder();

    NTexture(NTexture const&) = delete;
    NTexture& operator=(NTexture const&) = delete;

private:
    void InitEmpty(NHashedString textureName);
    // Decodes through the installed decoder and uploads the pixels as an RGBA8 texture of one level.
    void UploadImage(char const* fileName, NBitmap const* image, ImageCallback callback);

    static ImageDecoder imageDecoder;
    NString deferredFile;  // the ".dds" file whose pixels are uploaded at the first use; empty once they are
};
