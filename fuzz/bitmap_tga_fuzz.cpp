// The TGA reader, raw and run-length, on arbitrary bytes: nothing is read past the file or written past
// the image, and an accepted image is whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BitmapFuzzCheck.h"
#include "NBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NBitmap image;
    if (image.LoadTGAFromMemory(data, size, "fuzz")) CheckAcceptedBitmap(image);
    else if (image.pixels != nullptr) abort();
    return 0;
}
