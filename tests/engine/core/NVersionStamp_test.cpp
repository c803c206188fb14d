/*
 * Checks a stamp made of a kind, a major and a minor number, and its comparisons against other
 * major and minor pairs.
 */
#include "NVersionStamp.h"

#include <gtest/gtest.h>

TEST(NVersionStamp, DefaultIsZeroed) {
    NVersionStamp const stamp;
    EXPECT_TRUE(stamp.IsKind(0));
    EXPECT_TRUE(stamp.Equals(0, 0));
}

TEST(NVersionStamp, Comparisons) {
    NVersionStamp const stamp(7, 2, 5);
    EXPECT_TRUE(stamp.IsKind(7));
    EXPECT_FALSE(stamp.IsKind(2));

    struct Case {
        int major, minor;
        bool atLeast, atMost, equals;
    };
    // The major number decides first and the minor only breaks ties: 2.5 is at least 1.9 although
    // 5 is below 9.
    Case const cases[] = {
        {2, 5, true, true, true},    {2, 4, true, false, false}, {2, 6, false, true, false},
        {1, 9, true, false, false},  {3, 0, false, true, false}, {-1, 0, true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        EXPECT_EQ(c.atLeast, stamp.IsAtLeast(c.major, c.minor));
        EXPECT_EQ(c.atMost, stamp.IsAtMost(c.major, c.minor));
        EXPECT_EQ(c.equals, stamp.Equals(c.major, c.minor));
    }

    // Both ends of the range are inclusive, so 2.5 lies within 2.5 to 2.5.
    EXPECT_TRUE(stamp.IsWithin(2, 5, 2, 5));
    EXPECT_TRUE(stamp.IsWithin(1, 0, 3, 0));
    EXPECT_FALSE(stamp.IsWithin(2, 6, 3, 0));
    EXPECT_FALSE(stamp.IsWithin(1, 0, 2, 4));
}
