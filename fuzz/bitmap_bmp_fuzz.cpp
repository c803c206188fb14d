// The BMP reader on arbitrary bytes: a file is taken whole or refused, never read past its end, and an
// image it accepts survives being written and read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BitmapFuzzCheck.h"
#include "NBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NBitmap image;
    if (image.LoadBMPFromMemory(data, size, "fuzz")) CheckAcceptedBitmap(image);
    else if (image.pixels != nullptr) abort();  // a refused file leaves the (empty) image alone
    return 0;
}
