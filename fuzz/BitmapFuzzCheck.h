// What every bitmap reader's fuzz target checks of an image it accepted: sides in range, every pixel
// readable, and the BMP form of the image reading back to the same pixels.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NBitmap.h"

inline void CheckAcceptedBitmap(NBitmap const& image) {
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 || image.width > NBitmap::kMaxSide ||
        image.height > NBitmap::kMaxSide || image.stride < image.width * image.bytesPerPixel || image.stride % 4 != 0)
        abort();
    uint32_t mix = 0;
    for (int y = -1; y <= image.height; ++y)
        for (int x = -1; x <= image.width; ++x) mix ^= image.GetPixel(x, y);
    (void)mix;

    std::vector<uint8_t> file;
    if (!image.BuildBMPFile(file)) abort();
    NBitmap back;
    if (!back.LoadBMPFromMemory(file.data(), file.size(), "fuzz") || back.width != image.width || back.height != image.height) abort();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (back.GetPixel(x, y) != image.GetPixel(x, y)) abort();

    // Blits of the image onto a small target at a position taken from its size never leave either image.
    NBitmap target;
    target.Create(7, 5, image.bytesPerPixel, -1);
    int const dx = image.width % 9 - 4, dy = image.height % 7 - 3;
    target.Blit(image, dx, dy, 0, 0, image.width, image.height, true);
    target.BlitKeyed(image, dx, dy, 0, 0, image.width, image.height, true);
    target.BlitBlend(image, dx, dy, 0, 0, 0.3f, image.width, image.height, true);
    target.BlitAlpha(image, dx, dy, 0, 0, image.width, image.height, true);
    target.BlitBox(image, dx, dy, 0, 0, 9, 6, image.width, image.height, false, true);
    target.BlitScaled(image, dx, dy, 0, 0, 9, 6, image.width, image.height, false, true);
}
