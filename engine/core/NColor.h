#pragma once
// Colours: NColor holds four float channels (1.0 = full), NColor32 four bytes R, G, B, A.
// Both are plain values; conversions and products clamp instead of reporting errors.

#include <cstdint>

struct NColor32;

struct NColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    NColor() = default;
    NColor(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    NColor(NColor32 const& c);  // each byte times 1/255

    NColor operator+(NColor const& c) const { return NColor(r + c.r, g + c.g, b + c.b, a + c.a); }
    NColor operator-(NColor const& c) const { return NColor(r - c.r, g - c.g, b - c.b, a - c.a); }
    NColor operator*(NColor const& c) const { return NColor(r * c.r, g * c.g, b * c.b, a * c.a); }  // channel-wise
    NColor operator*(float s) const { return NColor(r * s, g * s, b * s, a * s); }
    NColor& operator+=(NColor const& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    NColor& operator-=(NColor const& c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
    NColor& operator*=(NColor const& c) { r *= c.r; g *= c.g; b *= c.b; a *= c.a; return *this; }
    NColor& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    bool operator==(NColor const& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(NColor const& c) const { return !(*this == c); }
};

struct NColor32 {
    // Stored in this order so that the packed 32-bit value has R in the low byte and A in the high byte.
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    NColor32() = default;
    NColor32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    NColor32(NColor const& c);               // each channel times 255, truncated toward zero, clamped to 0..255
    static NColor32 FromPacked(uint32_t packed);  // R from the low byte .. A from the high byte
    uint32_t GetPacked() const;                   // R in the low byte .. A in the high byte

    NColor32 operator*(NColor const& c) const;  // each byte times the channel, truncated, clamped to 0..255
    NColor32 operator/(NColor const& c) const;  // each byte divided by the channel, truncated, clamped to 0..255
    NColor32& operator*=(NColor const& c);
    NColor32& operator/=(NColor const& c);
    bool operator==(NColor32 const& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(NColor32 const& c) const { return !(*this == c); }
};
