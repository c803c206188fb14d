/*
 * Checks the two-, three- and four-component vectors: conversions between sizes, arithmetic,
 * lengths and products with a matrix. The inputs are small whole numbers or simple fractions, so
 * most results can be compared exactly.
 */
#include "NVec4.h"

#include <gtest/gtest.h>

#include "NMatrix.h"

TEST(NVecTest, ConversionsCopySharedComponentsAndZeroTheRest)
{
    NVec2 const v2(1, 2);
    NVec3 const v3(1, 2, 3);
    NVec4 const v4(1, 2, 3, 4);
    EXPECT_EQ(NVec2(v3), v2);
    EXPECT_EQ(NVec2(v4), v2);
    EXPECT_EQ(NVec3(v2), NVec3(1, 2, 0));
    EXPECT_EQ(NVec3(v2, 9), NVec3(1, 2, 9));
    EXPECT_EQ(NVec3(v4), v3);
    EXPECT_EQ(NVec4(v2), NVec4(1, 2, 0, 0));
    EXPECT_EQ(NVec4(v2, 8, 9), NVec4(1, 2, 8, 9));
    EXPECT_EQ(NVec4(v3), NVec4(1, 2, 3, 0));
    EXPECT_EQ(NVec4(v3, 9), NVec4(1, 2, 3, 9));
    EXPECT_EQ(NVec4(), NVec4(0, 0, 0, 0));
}

TEST(NVecTest, ArithmeticAndLengths)
{
    NVec3 v(3, 4, 12);
    EXPECT_EQ(v.Length(), 13.0f);
    EXPECT_EQ(v + NVec3(1, 1, 1) - NVec3(1, 1, 1), v);
    EXPECT_EQ(2.0f * v, v * 2.0f);
    EXPECT_EQ(v / 2.0f, NVec3(1.5f, 2, 6));
    EXPECT_EQ(NVec3(1, 0, 0).Cross(NVec3(0, 1, 0)), NVec3(0, 0, 1));
    EXPECT_EQ(NVec2(1, 0).Cross(NVec2(0, 1)), 1.0f);
    // Normalize returns the length from before the scaling, sqrt(9 + 16 + 144) = 13.
    EXPECT_EQ(v.Normalize(), 13.0f);
    EXPECT_FLOAT_EQ(v.Length(), 1.0f);
    NVec4 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, NVec4());  // stays zero, no NaN
}

TEST(NVecTest, VectorTimesMatrixForwardsToTheColumnProduct)
{
    NMatrix m(NVec4(1, 2, 3, 4), NVec4(5, 6, 7, 8), NVec4(9, 10, 11, 12), NVec4(13, 14, 15, 16));
    NVec4 const v4(1, -1, 2, 0.5f);
    EXPECT_EQ(v4 * m, m * v4);
    NVec4 inPlace4 = v4;
    inPlace4 *= m;
    // Each component is one constructor argument of m dotted with v4; x is 1*1 - 2*1 + 3*2 + 4*0.5
    // = 7.
    EXPECT_EQ(inPlace4, NVec4(1 - 2 + 6 + 2, 5 - 6 + 14 + 4, 9 - 10 + 22 + 6, 13 - 14 + 30 + 8));
    NVec2 const v2(2, 3);
    // Both missing components count as 1, so x is 1*2 + 2*3 + 3 + 4 = 15.
    EXPECT_EQ(v2 * m, NVec2(2 + 6 + 3 + 4, 10 + 18 + 7 + 8));
    NVec2 inPlace2 = v2;
    inPlace2 *= m;
    EXPECT_EQ(inPlace2, v2 * m);
}
