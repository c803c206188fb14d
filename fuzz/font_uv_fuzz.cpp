// The font glyph-table reader (".uv") on arbitrary bytes: a table is read whole or refused whole, never
// read past its end; whatever it enters must then lay out and walk text without harm.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NFont.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NFont font;
    bool const ok = font.LoadFontDataFromBytes(data, static_cast<int64_t>(size), "fuzz.uv");
    if (!ok && font.characters.count != 0) abort();  // a refused table enters nothing
    char text[] = "The quick brown fox\njumps over the lazy dog. \xC3\xA9\xE2\x82\xAC";
    float w = 0.0f, h = 0.0f;
    font.LayoutString(text, 1000, &w, &h, true, 1.0f, 1.0f, 40.0f, 200.0f, 1.0f);
    font.QueueString(text, static_cast<int>(sizeof text - 1), NColor32(255, 255, 255, 255), NColor32(255, 255, 255, 255), false, 0, 0, 1, 1,
                     30.0f, 60.0f, 1.0f, false);
    font.RenderWith(nullptr, nullptr);
    return 0;
}
