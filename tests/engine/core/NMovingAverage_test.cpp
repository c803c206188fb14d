/*
 * Checks a moving average over a fixed number of slots that start at zero: Add returns the new sum
 * and GetAverage divides it by the size, not by the number of values added.
 */
#include "NMovingAverage.h"

#include <gtest/gtest.h>

TEST(NMovingAverageTest, AveragesTheLastSizeValuesCountingInitialZeros)
{
    NMovingAverage average(3);
    struct Step {
        float value;
        float sum;
        float average;
    };
    // The rows feed one object, so their order matters. The last drops 6: 27 - 6 - 27 = -6.
    Step const steps[] = {
        {3.0f, 3.0f, 1.0f},    // two zeros still count
        {6.0f, 9.0f, 3.0f},
        {9.0f, 18.0f, 6.0f},   // buffer full
        {12.0f, 27.0f, 9.0f},  // 3 dropped
        {-27.0f, -6.0f, -2.0f},
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(average.Add(s.value), s.sum);
        EXPECT_EQ(average.GetAverage(), s.average);
    }
}

TEST(NMovingAverageTest, SizeOneFollowsTheLastValue)
{
    NMovingAverage average(1);
    average.Add(4.0f);
    EXPECT_EQ(average.Add(7.0f), 7.0f);
    EXPECT_EQ(average.GetAverage(), 7.0f);
}

TEST(NMovingAverageTest, SizeZeroIsSafeAndAveragesNothing)
{
    NMovingAverage average(0);
    EXPECT_EQ(average.Add(5.0f), 0.0f);
    EXPECT_EQ(average.GetAverage(), 0.0f);
}

TEST(NMovingAverageTest, CopiesAreIndependent)
{
    NMovingAverage a(2);
    a.Add(2.0f);
    NMovingAverage b = a;
    b.Add(4.0f);
    // Slots 2 and 0 still average 1.
    EXPECT_EQ(a.GetAverage(), 1.0f);
    EXPECT_EQ(b.GetAverage(), 3.0f);
}
