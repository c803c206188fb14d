/*
 * Pins how colours move between float channels and bytes, how the four bytes pack into one 32-bit
 * value, and how a byte colour is scaled or divided by a float colour. Expected bytes are written
 * as ints and compared channel by channel through ExpectBytes. Results drop their fraction and are
 * held to 0..255, with NaN read as 0.
 */
#include "NColor.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

float const kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectBytes(NColor32 const& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

}  // namespace

TEST(NColorTest, FloatToBytesTruncatesThenClamps)
{
    struct Case {
        NColor in;
        int r, g, b, a;
    };
    Case const cases[] = {
        {NColor(1.5f, -0.2f, 0.999f, 1.0f), 255, 0, 254, 255},
        {NColor(0.5f, 0.0039f, 1.0f, 0.0f), 127, 0, 255, 0},  // 127.5 truncates, 0.99 truncates to 0
        {NColor(kNaN, 1e30f, -1e30f, 0.004f), 0, 255, 0, 1},  // out-of-range and NaN stay defined
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.r);
        ExpectBytes(NColor32(c.in), c.r, c.g, c.b, c.a);
    }
}

TEST(NColorTest, BytesToFloatUsesTheFixedReciprocal)
{
    // These float comparisons are exact, so the conversion has to multiply by this very constant.
    // Dividing by 255 could differ in the last bit. Full alpha is therefore also checked against 1
    // with a tolerance.
    NColor const c(NColor32(0, 1, 128, 255));
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 0.003921569f);
    EXPECT_EQ(c.b, 128 * 0.003921569f);
    EXPECT_EQ(c.a, 255 * 0.003921569f);
    EXPECT_NEAR(c.a, 1.0f, 1e-6f);
}

TEST(NColorTest, PackedValueHasRedLowAndAlphaHigh)
{
    NColor32 const c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.GetPacked(), 0x44332211u);
    EXPECT_EQ(NColor32::FromPacked(0x44332211u), c);
    static_assert(sizeof(NColor32) == 4, "NColor32 is four bytes");
}

TEST(NColorTest, ByteTimesAndDividedByChannelClamp)
{
    NColor32 const base(200, 100, 50, 255);
    ExpectBytes(base * NColor(2.0f, 0.5f, -1.0f, kNaN), 255, 50, 0, 0);
    // 200 * 0.999 is 199.8 and 255 * 0.999 is 254.745; rounding would give 200 and 255 here.
    ExpectBytes(base * NColor(0.999f, 0.999f, 0.999f, 0.999f), 199, 99, 49, 254);
    ExpectBytes(base / NColor(0.5f, 4.0f, 0.0f, 1.0f), 255, 25, 255, 255);  // x / 0 is +inf, clamped
    ExpectBytes(NColor32(0, 0, 0, 0) / NColor(0.0f, 0.0f, 0.0f, 0.0f), 0, 0, 0, 0);  // 0 / 0 is NaN, reads 0

    NColor32 inPlace = base;
    inPlace *= NColor(2.0f, 0.5f, -1.0f, 1.0f);
    EXPECT_EQ(inPlace, base * NColor(2.0f, 0.5f, -1.0f, 1.0f));
    inPlace = base;
    inPlace /= NColor(0.5f, 4.0f, 3.0f, 1.0f);
    EXPECT_EQ(inPlace, base / NColor(0.5f, 4.0f, 3.0f, 1.0f));
}
