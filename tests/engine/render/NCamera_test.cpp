#include "NCamera.h"

#include <gtest/gtest.h>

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
