#include "NTableSine.h"

#include <cmath>

namespace {

constexpr int kTableSize = 256;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kEntriesPerRadian = 40.743664f;  // 256 / 2 pi
constexpr float kHalfPi = 1.5707964f;
// Beyond this an index no longer fits an int (and a float no longer carries a fraction).
constexpr float kLargestIndex = 2147483520.0f;

float const* Table() {
    static float table[kTableSize];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < kTableSize; ++i) table[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
        built = true;
    }
    return table;
}

}  // namespace

float TableSine(float angle) {
    float const x = angle * kEntriesPerRadian;
    if (!std::isfinite(x) || std::fabs(x) >= kLargestIndex) return 0.0f;
    float const whole = std::floor(x);
    float const fraction = x - whole;
    // floor keeps negative angles on the right entries; the mask is the modulo for both signs.
    int const i = static_cast<int>(static_cast<long long>(whole) & (kTableSize - 1));
    float const* const table = Table();
    return table[i] + (table[(i + 1) & (kTableSize - 1)] - table[i]) * fraction;
}

float TableCosine(float angle) { return TableSine(angle + kHalfPi); }
