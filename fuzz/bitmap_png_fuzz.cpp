// The PNG reader on arbitrary bytes: damaged, truncated and oversized images are refused without
// reading past the input or allocating beyond what the input could fill.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BitmapFuzzCheck.h"
#include "NBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NBitmap image;
    if (image.LoadPNGFromMemory(data, size, "fuzz")) CheckAcceptedBitmap(image);
    else if (image.pixels != nullptr) abort();
    return 0;
}
