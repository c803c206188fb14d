/*
 * Checks a cubic curve at both ends and, in between, against the Bernstein polynomial worked out
 * separately from the same control points.
 */
#include "NBezier.h"

#include <gtest/gtest.h>

namespace {

// Sets all four control points before init(), and the tests evaluate only after that. The points
// differ on every axis, so swapping two changes the curve; at t = 0.5 it passes (1.125, 5.375,
// 1.5).
NBezier MakeCurve() {
    NBezier curve;
    curve.B0 = NVec3(1.0f, 2.0f, 0.0f);
    curve.B1 = NVec3(4.0f, 6.0f, 1.0f);
    curve.B2 = NVec3(-3.0f, 8.0f, 2.0f);
    curve.B3 = NVec3(5.0f, -1.0f, 3.0f);
    curve.init();
    return curve;
}

// The Bernstein form of the same curve, as a reference.
NVec3 Bernstein(NBezier const& c, float t) {
    float const u = 1.0f - t;
    return c.B0 * (u * u * u) + c.B1 * (3.0f * u * u * t) + c.B2 * (3.0f * u * t * t) + c.B3 * (t * t * t);
}

}  // namespace

TEST(NBezier, RunsFromTheFirstToTheLastControlPoint) {
    NBezier const curve = MakeCurve();
    EXPECT_EQ(curve.B0, curve.Evaluate(0.0f));
    EXPECT_EQ(curve.B3, curve.Evaluate(1.0f));
}

TEST(NBezier, MatchesTheBernsteinFormInBetween) {
    NBezier const curve = MakeCurve();
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        NVec3 const got = curve.Evaluate(t);
        NVec3 const want = Bernstein(curve, t);
        // The tolerance allows for different float rounding in the two forms.
        EXPECT_NEAR(want.x, got.x, 1e-5f) << t;
        EXPECT_NEAR(want.y, got.y, 1e-5f) << t;
        EXPECT_NEAR(want.z, got.z, 1e-5f) << t;
    }
}
