#pragma once
// Turns software bitmaps into the pixels textures are filled with. The renderer library sits below this
// one and cannot read images itself, so the application installs this decoder into NTexture before the
// renderer starts; ".bmp" textures and textures made from bitmaps then pass through here.
//
// Plain functions, main thread.

#include <cstdint>

#include "NTexture.h"
#include "NUtilVector.h"

class NBitmap;

class NTextureImageDecoder {
public:
    static void Install();  // makes Decode the texture image decoder

    // NTexture::ImageDecoder: the BMP file read through the stream sources (fileName given) or a copy of
    // image; the callback runs on it; then every pixel by GetPixel, rows from the top, left to right.
    // False, with pixels empty and sizes 0, when the file cannot be read or there is no image.
    static bool Decode(char const* fileName, NBitmap const* image, NTexture::ImageCallback callback, NUtilVector<uint32_t>& pixels,
                       int& width, int& height);
};
