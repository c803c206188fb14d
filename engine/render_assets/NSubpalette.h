#pragma once
// One named sub-palette: the three palette colours a sprite is drawn with, as colour keys 0xRRGGBB in
// slot order red, green, blue (the sheet's three key colours are replaced by them at draw time).
// A new sub-palette holds the placeholder keys, which draw white, light grey and dark grey.
//
// Plain value, main thread.

#include <cstdint>

struct NSubpalette {
    static constexpr int kSlotCount = 3;
    static constexpr uint32_t kPlaceholderWhite = 0xFF000001u;
    static constexpr uint32_t kPlaceholderLightGrey = 0xFF000002u;
    static constexpr uint32_t kPlaceholderDarkGrey = 0xFF000003u;

    uint32_t colors[kSlotCount];  // red, green and blue slots

    NSubpalette() : colors{kPlaceholderWhite, kPlaceholderLightGrey, kPlaceholderDarkGrey} {}
    NSubpalette(uint32_t red, uint32_t green, uint32_t blue) : colors{red, green, blue} {}

    bool operator==(NSubpalette const& o) const { return colors[0] == o.colors[0] && colors[1] == o.colors[1] && colors[2] == o.colors[2]; }
    bool operator!=(NSubpalette const& o) const { return !(*this == o); }
};
