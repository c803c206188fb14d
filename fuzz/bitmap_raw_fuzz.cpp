// The small readers of the bitmap on arbitrary bytes: the 5-bit export, raw 8-bit rows with sides taken
// from the input, and RIFF palettes into an image of a fitting palette.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BitmapFuzzCheck.h"
#include "NBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    {
        NBitmap image;
        if (image.LoadRaw5FromMemory(data, size, "fuzz")) CheckAcceptedBitmap(image);
    }
    if (size >= 2) {
        NBitmap image;
        int const w = 1 + data[0] % 64, h = 1 + data[1] % 64;
        bool const loaded = image.LoadRaw8FromMemory(data + 2, size - 2, w, h, "fuzz");
        if (loaded != (size - 2 >= size_t(w) * h)) abort();
        if (loaded) CheckAcceptedBitmap(image);
    }
    {
        // An image whose palette has as many entries as the file claims, when it can.
        int const count = size >= 24 ? static_cast<int16_t>(data[22] | (data[23] << 8)) : 0;
        int bits = -1;
        for (int b = 1; b <= 7; ++b)
            if (count == (1 << b)) bits = b;
        NBitmap image;
        image.Create(3, 3, 1, bits);
        NBitmap const before(image);
        int const result = image.LoadPaletteFromMemory(data, size, "fuzz");
        if (result != 0 && result != EINVAL) abort();
        if (result != 0 && std::memcmp(before.palette, image.palette, size_t(image.paletteCount) * 4) != 0) abort();
    }
    return 0;
}
