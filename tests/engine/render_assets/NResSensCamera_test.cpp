/*
 * Checks that a camera is on the resolution-sensitive list exactly as long as it exists, and that
 * a notified size resets its aspect ratio to width over height, as in 1280 / 720 = 1.7778.
 */
#include "NResSensCamera.h"

#include <gtest/gtest.h>

namespace {

TEST(ResSensCameraTest, FollowsTheResolutionWhileItLives) {
    EXPECT_EQ(NResolutionSensitive::GetList().count, 0u);
    {
        NResSensCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
        ASSERT_EQ(NResolutionSensitive::GetList().count, 1u);
        NResolutionSensitive::NotifyAll(1280, 720);
        EXPECT_NEAR(camera.aspectRatio, 1.7778f, 0.0001f);
        NResolutionSensitive::NotifyAll(0, 720);  // a size without area leaves the aspect alone
        EXPECT_NEAR(camera.aspectRatio, 1.7778f, 0.0001f);
    }
    EXPECT_EQ(NResolutionSensitive::GetList().count, 0u);
}

}  // namespace
