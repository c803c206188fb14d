#include "NCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CameraTest, APerspectiveFieldOfViewIsStoredInRadiansAnOrthographicOneAsGiven) {
    NCamera camera(90.0f, 16.0f / 9.0f, 0.01f, 1000.0f);
    EXPECT_NEAR(camera.GetFOV(), 1.5708f, 0.0001f);
    EXPECT_NEAR(camera.SetFOV(60.0f), 1.0472f, 0.0001f);
    EXPECT_TRUE(camera.dirty);
    camera.orthographic = true;
    EXPECT_EQ(camera.SetFOV(60.0f), 60.0f);  // the view height in world units
}

}  // namespace

namespace {

float Distance(NVec3 const& a, NVec3 const& b) { return (a - b).Length(); }

TEST(CameraTest, MovesAlongAndTurnsAboutItsOwnAxes) {
    NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
    camera.MoveForward(2.0f);
    camera.MoveRight(1.0f);
    camera.MoveUp(-3.0f);
    EXPECT_LT(Distance(camera.eye, NVec3(1.0f, -3.0f, 2.0f)), 1e-5f);
    // A quarter turn of yaw points the view along the old right axis (or against it) and keeps the up axis.
    camera.Yaw(1.5707963f);
    EXPECT_NEAR(std::fabs(camera.forward.x), 1.0f, 1e-5f);
    EXPECT_LT(Distance(camera.up, NVec3(0.0f, 1.0f, 0.0f)), 1e-5f);
    // The frame stays orthonormal under any mix of turns.
    camera.Roll(0.3f);
    camera.Pitch(-0.7f);
    EXPECT_NEAR(camera.forward.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(camera.forward.Dot(camera.up), 0.0f, 1e-5f);
    EXPECT_NEAR(camera.forward.Dot(camera.right), 0.0f, 1e-5f);
}

TEST(CameraTest, PitchStopsShortOfStraightUpOrDown) {
    NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
    camera.Pitch(1.0f);
    camera.Pitch(1.0f);  // would pass the vertical
    EXPECT_FLOAT_EQ(camera.pitch, NCamera::kMaxPitch);
    EXPECT_NEAR(std::asin(std::fabs(camera.forward.y)), NCamera::kMaxPitch, 1e-4f);
    camera.Pitch(-10.0f);
    EXPECT_FLOAT_EQ(camera.pitch, -NCamera::kMaxPitch);
}

}  // namespace
