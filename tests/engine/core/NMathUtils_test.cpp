/*
 * Pins down the math helpers, largely with tables in which a row stands for one rule about
 * ordinary, short, malformed or extreme input. The random helpers are checked by running a second
 * generator from the same seed in step with the first, so the number and order of draws are part
 * of what is fixed. The cosine transforms are checked by constant input, preserved energy and
 * round trips. In the table loops SCOPED_TRACE identifies the row that failed.
 */
#include "NMathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NMersenne.h"

namespace {

// NaN compares false with every number, so a solver that refused only on \"discriminant < 0\"
// would let it through.
float const kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectVec3Near(NVec3 const& actual, NVec3 const& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// Digits are read in pairs as red, green, blue and alpha. Missing colour digits give 0 but a
// missing alpha gives 255, so short text is opaque: \"12345\" reads as 12, 34 and 50 with full
// alpha.
TEST(NMathUtilsTest, ParseHexColor)
{
    struct Case {
        char const* text;
        int r, g, b, a;
    };
    Case const cases[] = {
        {"#FF8000", 255, 128, 0, 255},
        {"ff800040", 255, 128, 0, 64},
        {"", 0, 0, 0, 255},
        {nullptr, 0, 0, 0, 255},
        {"#", 0, 0, 0, 255},
        {"#F", 240, 0, 0, 255},           // a pair cut after one digit takes 0 as its second digit
        {"12345", 0x12, 0x34, 0x50, 255},
        {"aBcDeF01", 0xAB, 0xCD, 0xEF, 0x01},
        {"zz1", 0, 0x10, 0, 255},          // non-hex characters read as 0 and are consumed
        {"FFFFFFFFFF", 255, 255, 255, 255},  // characters after the four pairs are ignored
        {"##10", 0x01, 0, 0, 255},         // only one number sign is skipped; the second reads as digit 0
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(null)" : c.text);
        NColor32 const color = ParseHexColor(c.text);
        EXPECT_EQ(color.r, c.r);
        EXPECT_EQ(color.g, c.g);
        EXPECT_EQ(color.b, c.b);
        EXPECT_EQ(color.a, c.a);
    }
}

// Each character shifts the value left by four bits and adds its digit, within 32 bits. By that
// rule the \"0x\" prefix adds nothing: both characters count as 0, and 1F then gives 31.
TEST(NMathUtilsTest, HexStringToUInt)
{
    struct Case {
        char const* text;
        unsigned int value;
    };
    Case const cases[] = {
        {"0x1F", 31u},
        {"ff", 255u},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"123456789", 0x23456789u},  // the oldest digits shift out
        {"1g", 0x10u},               // a non-hex character adds 0 but still shifts
        {"", 0u},
        {nullptr, 0u},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(null)" : c.text);
        EXPECT_EQ(HexStringToUInt(c.text), c.value);
    }
}

// Up to four numbers fill the vector from the left, missing ones stay 0 and a fifth is ignored.
// The inputs are exactly representable as floats, which is why the comparison can be exact.
TEST(NMathUtilsTest, ParseVec4Text)
{
    struct Case {
        char const* text;
        NVec4 value;
    };
    Case const cases[] = {
        {"1 2", NVec4(1, 2, 0, 0)},
        {"1   2  3    4     5", NVec4(1, 2, 3, 4)},
        {"-1.5 2e1 0.25 7", NVec4(-1.5f, 20, 0.25f, 7)},
        {"1 abc 3", NVec4(1, 0, 3, 0)},  // a non-number reads 0 and keeps its place
        {"4 ", NVec4(4, 0, 0, 0)},
        {"  5 6", NVec4(5, 6, 0, 0)},     // leading blanks do not read the first number twice
        {"1\t2", NVec4(1, 0, 0, 0)},      // only blanks separate numbers
        {"", NVec4()},
        {nullptr, NVec4()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(null)" : c.text);
        EXPECT_EQ(ParseVec4Text(c.text), c.value);
    }
}

TEST(NMathUtilsTest, SolveQuadratic)
{
    struct Case {
        float a, b, c;
        bool solved;
        float r1, r2;
    };
    // r1 takes the plus sign of the root. For 1, -3, 2 the discriminant is 9 - 8 = 1, so r1 = (3 +
    // 1) / 2 = 2 and r2 = (3 - 1) / 2 = 1. A double root still counts as solved and fills both
    // results.
    Case const cases[] = {
        {1, -3, 2, true, 2, 1},
        {1, 2, 1, true, -1, -1},
        {-1, 0, 4, true, -2, 2},   // r1 = (sqrt(d) - b) / 2a is the smaller root when a < 0
        {0, 2, 1, false, 0, 0},    // a = 0 is refused even though b is not
        {1, 0, 1, false, 0, 0},    // negative discriminant
        {kNaN, 1, 1, false, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        // No row expects 7, so a refused equation passes only if both results were overwritten
        // with 0.
        float r1 = 7.0f;
        float r2 = 7.0f;
        EXPECT_EQ(SolveQuadratic(r1, r2, c.a, c.b, c.c), c.solved);
        EXPECT_FLOAT_EQ(r1, c.r1);
        EXPECT_FLOAT_EQ(r2, c.r2);
    }
}

TEST(NMathUtilsTest, ComputeInterceptVelocity)
{
    // Passed as the second argument with a value far from the other inputs; if it took part in the
    // result, the expected velocities would not come out.
    NVec2 const unused(123, 456);
    struct Case {
        char const* name;
        NVec2 shooter, target, targetVelocity;
        float speed;
        NVec2 expected;
    };
    // In the crossing row the target is at (40, 30) after one second, 50 away, which a shot of
    // speed 50 just covers; hence the velocity (40, 30). The unreachable target flees at 20 from a
    // shot of 5, so the result points at its present position. With shooter and target at one
    // point there is no direction, and the result must be zero, not NaN from a normalisation.
    Case const cases[] = {
        {"still target", NVec2(0, 0), NVec2(3, 4), NVec2(0, 0), 10, NVec2(6, 8)},
        {"leads a crossing target", NVec2(0, 0), NVec2(0, 30), NVec2(40, 0), 50, NVec2(40, 30)},
        {"offset shooter", NVec2(10, 10), NVec2(10, 40), NVec2(40, 0), 50, NVec2(40, 30)},
        {"unreachable: aims at the target", NVec2(0, 0), NVec2(10, 0), NVec2(20, 0), 5, NVec2(5, 0)},
        {"zero aim stays zero", NVec2(1, 1), NVec2(1, 1), NVec2(0, 0), 5, NVec2(0, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NVec2 const v = ComputeInterceptVelocity(c.shooter, unused, c.target, c.targetVelocity, c.speed);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    }
}

TEST(NMathUtilsTest, ComputeArcInterceptVelocity)
{
    struct Case {
        char const* name;
        NVec2 defaultVelocity, target, targetVelocity;
        NVec2 expected;
    };
    // Launched from the origin with vertical speed 10 under gravity -10: back at height 0 after 2 s.
    Case const cases[] = {
        {"meets the target", NVec2(100, 0), NVec2(50, 0), NVec2(0, 0), NVec2(25, 10)},
        {"adds the target's speed", NVec2(100, 0), NVec2(50, 0), NVec2(5, 0), NVec2(30, 10)},
        {"clamped to the default speed", NVec2(10, 0), NVec2(50, 0), NVec2(0, 0), NVec2(10, 10)},
        {"clamped by magnitude", NVec2(-10, 0), NVec2(-50, 0), NVec2(0, 0), NVec2(-10, 10)},
        {"target too high: default speed", NVec2(-7, 0), NVec2(50, 100), NVec2(0, 0), NVec2(-7, 10)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NVec2 const v = ComputeArcInterceptVelocity(NVec2(0, 0), c.defaultVelocity, c.target, c.targetVelocity, -10.0f, 10.0f);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        // Exact on purpose: the vertical launch speed is handed through, not computed.
        EXPECT_EQ(v.y, c.expected.y);
    }
}

TEST(NMathUtilsTest, RandomUnitVectorDrawsTwiceFromTheGenerator)
{
    NMersenne generator(1234u);
    NMersenne mirror(1234u);
    for (int i = 0; i < 100; ++i) {
        NVec3 const v = RandomUnitVector(&generator);
        // The draw order is fixed: first the turn about z, then the value that sets the height.
        // One draw more or fewer would put the two generators out of step for the remaining
        // iterations.
        float const u = mirror.RandomFloat();
        float const w = mirror.RandomFloatInclusive();
        // Taking the height 2w - 1 evenly from -1 to 1, and not the angle itself, spreads the
        // directions evenly over the sphere; w = 0.5 lands on the equator.
        float const theta = std::acos(2.0f * w - 1.0f);
        float const phi = 2.0f * 3.14159265f * u;
        ExpectVec3Near(v, NVec3(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta)), 1e-5f);
        EXPECT_NEAR(v.Length(), 1.0f, 1e-5f);
    }
}

TEST(NMathUtilsTest, RandomPointInUnitSphereStaysInsideAndIsReproducible)
{
    NMersenne a(99u);
    NMersenne b(99u);
    // Seeds only the overload without a generator; a and b carry their own state.
    std::srand(7u);
    float longest = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        NVec3 const p = RandomPointInUnitSphere(&a);
        // Equal seeds and equal call counts must give identical points, so no tolerance is
        // allowed. An extra call on just one of the two generators would break this.
        EXPECT_EQ(p, RandomPointInUnitSphere(&b));
        EXPECT_LE(p.Length(), 1.0f + 1e-6f);
        longest = std::max(longest, p.Length());
        EXPECT_LE(RandomPointInUnitSphere().Length(), 1.0f + 1e-6f);  // the C library generator
    }
    // For evenly spread points 1 - 0.9 * 0.9 * 0.9, about 27 percent, lie beyond radius 0.9, so
    // 1000 draws pass this with plenty of room.
    EXPECT_GT(longest, 0.9f);  // the cube root spreads points out to the surface
}

TEST(NMathUtilsTest, GetLeastAlignedAxisPrefersTheLaterAxisOnTies)
{
    NVec3 const X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    struct Case {
        NVec3 v;
        NVec3 axis;
    };
    // The axis with the smallest absolute component wins. (0, 0, 3) ties X with Y and gives Y;
    // (-3, -2, -1) gives Z because signs are ignored. The zero vector ties all three and gives Z.
    Case const cases[] = {
        {NVec3(1, 1, 1), Z}, {NVec3(0, 0, 3), Y}, {NVec3(2, 0, 0), Z}, {NVec3(0, 1, 0), Z},
        {NVec3(1, 2, 3), X}, {NVec3(3, 1, 2), Y}, {NVec3(-3, -2, -1), Z}, {NVec3(0, 0, 0), Z},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        EXPECT_EQ(GetLeastAlignedAxis(c.v), c.axis);
        NVec3 const p = GetPerpendicular(c.v);
        EXPECT_NEAR(p.Dot(c.v), 0.0f, 1e-5f);
        // A zero vector has no perpendicular direction, so only its dot product is checked.
        if (c.v.LengthSquared() > 0.0f) {
            // The least aligned axis stands at least about 54.7 degrees from the vector, whose
            // sine is about 0.82, so 0.5 leaves a margin.
            EXPECT_GT(p.Length(), 0.5f);
        }
    }
    // An input of length 5 gives length 1, so its length does not carry over. The sign depends on
    // the operand order and would flip if the cross product were reversed.
    EXPECT_EQ(GetPerpendicular(NVec3(0, 0, 5)), NVec3(-1, 0, 0));  // Z crossed with Y, not normalised
}

TEST(NMathUtilsTest, DCT1DOfAConstantIsOnlyTheDCTerm)
{
    float values[4] = {1, 1, 1, 1};
    DCT1D(values, 4);
    EXPECT_NEAR(values[0], 2.0f, 1e-6f);  // sqrt(1/4) * 4
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(values[i], 0.0f, 1e-6f);
    }
    // These two calls only have to return; nothing is compared afterwards.
    DCT1D(nullptr, 4);  // refused quietly
    DCT1D(values, 0);
}

TEST(NMathUtilsTest, DCT1DRoundTripAndEnergy)
{
    // Covers the single element and a length that is not a power of two.
    for (int count : {1, 2, 5, 8, 16}) {
        SCOPED_TRACE(count);
        std::vector<float> input(count);
        for (int i = 0; i < count; ++i) {
            input[i] = std::sin(1.7f * i) * 3.0f + 0.25f * i;
        }
        std::vector<float> values = input;
        DCT1D(values.data(), count);
        float energyIn = 0.0f, energyOut = 0.0f;
        for (int i = 0; i < count; ++i) {
            energyIn += input[i] * input[i];
            energyOut += values[i] * values[i];
        }
        // An orthonormal transform preserves the sum of squares. For count 1 the only input is
        // sin(0) * 3 + 0 = 0, so the tolerance is 0 as well and the output must be 0.
        EXPECT_NEAR(energyOut, energyIn, 1e-4f * energyIn);  // orthonormal
        InverseDCT1D(values.data(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(values[i], input[i], 1e-4f);
        }
    }
}

TEST(NMathUtilsTest, DCT2DRoundTrip)
{
    // Unequal sides make a mix-up of rows and columns show.
    int const rows = 3, columns = 5;
    float data[rows][columns];
    float* rowPointers[rows];
    for (int r = 0; r < rows; ++r) {
        // The transforms take an array of row pointers and work in place, so the results appear in
        // data.
        rowPointers[r] = data[r];
        for (int c = 0; c < columns; ++c) {
            data[r][c] = 1.0f + r * 0.5f - c * c * 0.125f;
        }
    }
    float original[rows][columns];
    std::memcpy(original, data, sizeof data);
    DCT2D(rowPointers, rows, columns);
    InverseDCT2D(rowPointers, rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            EXPECT_NEAR(data[r][c], original[r][c], 1e-4f);
        }
    }
    // A constant 2D array holds only its DC term: sqrt(rows * columns) times the value.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            data[r][c] = 2.0f;
        }
    }
    DCT2D(rowPointers, rows, columns);
    EXPECT_NEAR(data[0][0], 2.0f * std::sqrt(15.0f), 1e-4f);
    EXPECT_NEAR(data[1][2], 0.0f, 1e-5f);
}

TEST(NMathUtilsTest, FieldOfViewConversion)
{
    EXPECT_NEAR(VerticalToHorizontalFOV(60.0f, 1.0f), 60.0f, 1e-4f);
    // The tangent of the half angle scales with the aspect: tan(45 degrees) * 2 = 2, giving about
    // 126.87 degrees. The reverse conversion divides, so 90 degrees at aspect 0.5 gives the same
    // angle. 57.29578 is degrees per radian.
    EXPECT_NEAR(VerticalToHorizontalFOV(90.0f, 2.0f), 2.0f * std::atan(2.0f) * 57.29578f, 1e-3f);
    EXPECT_NEAR(HorizontalToVerticalFOV(90.0f, 0.5f), 2.0f * std::atan(2.0f) * 57.29578f, 1e-3f);
    for (float aspect : {0.75f, 1.3333334f, 1.7777778f}) {
        EXPECT_NEAR(HorizontalToVerticalFOV(VerticalToHorizontalFOV(45.0f, aspect), aspect), 45.0f, 1e-3f);
    }
}

TEST(NMathUtilsTest, IntToBinaryText)
{
    struct Case {
        uint32_t value;
        size_t bufferSize;
        int bits;
        int result;
        char const* text;
    };
    // The result is the number of digits written, or -1 on refusal, and a refused call still
    // leaves an empty string. The buffer needs bits + 1 bytes: 32 digits just fit in 33, while 8
    // digits do not fit in 8. The 35-digit row matters because shifting a 32-bit value by 32 or
    // more is undefined in C++, so those digits need their own handling.
    Case const cases[] = {
        {5u, 16, 8, 8, "00000101"},
        {0xFFu, 16, 4, 4, "1111"},      // only the low bits
        {5u, 16, 0, 0, ""},
        {0x80000001u, 33, 32, 32, "10000000000000000000000000000001"},
        {1u, 36, 35, 35, "00000000000000000000000000000000001"},  // bits above 31 read 0
        {5u, 8, 8, -1, ""},             // no room for the zero byte: refused, nothing overflows
        {5u, 16, -3, -1, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> buffer(c.bufferSize + 1, 'X');  // one guard byte past the declared size
        EXPECT_EQ(IntToBinaryText(c.value, buffer.data(), c.bufferSize, c.bits), c.result);
        EXPECT_STREQ(buffer.data(), c.text);
        EXPECT_EQ(buffer[c.bufferSize], 'X');
    }
    EXPECT_EQ(IntToBinaryText(1u, nullptr, 0, 4), -1);
}

TEST(NMathUtilsTest, FloatToBinaryText)
{
    // -1.5 is -1.1 in binary times 2 to the power 0: the stored exponent is 0 + 127, and the
    // mantissa keeps only the half, as its top bit. The smallest denormal below has a zero
    // exponent and just the lowest mantissa bit.
    NFloatBinaryText const minusOneAndHalf = FloatToBinaryText(-1.5f);
    EXPECT_STREQ(minusOneAndHalf.sign, "1");
    EXPECT_STREQ(minusOneAndHalf.exponent, "01111111");
    EXPECT_STREQ(minusOneAndHalf.mantissa, "10000000000000000000000");
    NFloatBinaryText const smallest = FloatToBinaryText(std::numeric_limits<float>::denorm_min());
    EXPECT_STREQ(smallest.sign, "0");
    EXPECT_STREQ(smallest.exponent, "00000000");
    EXPECT_STREQ(smallest.mantissa, "00000000000000000000001");
}

TEST(NMathUtilsTest, MathLibBanner)
{
    // The whole text has to match, including the double space and the line ending.
    EXPECT_STREQ(GetMathLibConfig(), "VORK Math:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n");
}
