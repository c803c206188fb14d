#pragma once
// What the sprite shaders (sprites_SpriteTech*_P0_PS.glsl) draw of a sheet shown in its own colours (a
// NoPalette sprite, whose sub-palette colours are the opaque identity ones): everything but the mask colour
// FF00FF and black (channels summing to under 0.4% of one); the darkest colours are drawn too.

#include <cstdint>

namespace test_support {

// A texel as NBitmap holds it: red in the lowest byte, then green and blue.
inline bool SpriteDrawsOwnColourTexel(uint32_t texel) {
    int const r = static_cast<int>(texel & 0xFF), g = static_cast<int>((texel >> 8) & 0xFF), b = static_cast<int>((texel >> 16) & 0xFF);
    if (r == 0xFF && g == 0 && b == 0xFF) return false;
    return r + g + b > 1;
}

}  // namespace test_support
