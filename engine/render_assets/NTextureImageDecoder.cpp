#include "NTextureImageDecoder.h"

#include "NBitmap.h"

void NTextureImageDecoder::Install() { NTexture::SetImageDecoder(&NTextureImageDecoder::Decode); }

bool NTextureImageDecoder::Decode(char const* fileName, NBitmap const* image, NTexture::ImageCallback callback,
                                  NUtilVector<uint32_t>& pixels, int& width, int& height) {
    pixels.setSize(0);
    width = 0;
    height = 0;
    NBitmap bitmap;
    if (fileName != nullptr) {
        // LoadBMP logs why a file is refused.
        if (!bitmap.LoadBMP(fileName)) return false;
    } else if (image != nullptr) {
        bitmap.CopyFrom(*image);
    } else {
        return false;
    }
    if (callback != nullptr) callback(&bitmap);
    // A callback may have freed or remade the image: its own fields say what is there now.
    if (bitmap.width < 0 || bitmap.height < 0) return false;
    pixels.setSize(static_cast<uint32_t>(bitmap.width) * static_cast<uint32_t>(bitmap.height));
    uint32_t next = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) pixels[next++] = bitmap.GetPixel(x, y);
    }
    width = bitmap.width;
    height = bitmap.height;
    return true;
}
