#include "NColor.h"

namespace {

// The float nearest 1/255, written out so every build converts bytes to exactly the same floats.
constexpr float kByteToUnit = 0.003921569f;
constexpr float kUnitToByte = 255.0f;

// Truncates toward zero and clamps to 0..255. Clamping first keeps out-of-range and NaN inputs
// away from the float-to-int conversion (NaN gives 0).
uint8_t TruncateToByte(float value)
{
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(static_cast<int>(value));
}

}  // namespace

NColor::NColor(NColor32 const& c)
    : r(c.r * kByteToUnit), g(c.g * kByteToUnit), b(c.b * kByteToUnit), a(c.a * kByteToUnit)
{
}

NColor32::NColor32(NColor const& c)
    : r(TruncateToByte(c.r * kUnitToByte)),
      g(TruncateToByte(c.g * kUnitToByte)),
      b(TruncateToByte(c.b * kUnitToByte)),
      a(TruncateToByte(c.a * kUnitToByte))
{
}

NColor32 NColor32::FromPacked(uint32_t packed)
{
    return NColor32(static_cast<uint8_t>(packed & 0xFFu), static_cast<uint8_t>((packed >> 8) & 0xFFu),
                    static_cast<uint8_t>((packed >> 16) & 0xFFu), static_cast<uint8_t>((packed >> 24) & 0xFFu));
}

uint32_t NColor32::GetPacked() const
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

NColor32 NColor32::operator*(NColor const& c) const
{
    return NColor32(TruncateToByte(r * c.r), TruncateToByte(g * c.g), TruncateToByte(b * c.b),
                    TruncateToByte(a * c.a));
}

NColor32 NColor32::operator/(NColor const& c) const
{
    return NColor32(TruncateToByte(r / c.r), TruncateToByte(g / c.g), TruncateToByte(b / c.b),
                    TruncateToByte(a / c.a));
}

NColor32& NColor32::operator*=(NColor const& c)
{
    *this = *this * c;
    return *this;
}

NColor32& NColor32::operator/=(NColor const& c)
{
    *this = *this / c;
    return *this;
}
