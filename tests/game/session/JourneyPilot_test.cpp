// The journey's pilot as it leaves a ladder for a floor beside it: it climbs on until the hero's feet are
// clear of the floor's top before it steps aside, since a hero stepping off below the top of a ledge drops
// through it. His row is counted from his feet with half a pixel to spare, so feet a hair below the top
// already count as in the row above the floor.

#include <gtest/gtest.h>

#include <cmath>

#include "journey/JourneyPilot.h"

namespace {

struct LeavingCase {
    float feet;  // the hero's feet, in world pixels; the floor's top lies at -440
    bool up, right;
};

class JourneyPilotLeavingALadder : public ::testing::TestWithParam<LeavingCase> {};

TEST_P(JourneyPilotLeavingALadder, StepsAsideOnlyWithHisFeetClearOfTheFloor) {
    LeavingCase const c = GetParam();
    // A walk to the ledge right of the ladder: standing in row -56, on the floor of row -55 (top at -440).
    journey::Step const step{233, -56, journey::kWalk};
    int const row = static_cast<int>(std::floor((c.feet - 0.5f) / journey::kTile));
    ASSERT_EQ(row, -56) << "his row is the step's";
    journey::WayFollower follower;
    journey::WayFollower::Keys const k = follower.Follow(step, 1856.0f, c.feet, row, false, true, 1, 0);
    EXPECT_EQ(k.up, c.up);
    EXPECT_EQ(k.right, c.right);
    EXPECT_FALSE(k.left || k.down || k.jump);
}

INSTANTIATE_TEST_SUITE_P(Feet, JourneyPilotLeavingALadder,
                         ::testing::Values(LeavingCase{-439.7f, true, false}, LeavingCase{-440.0f, false, true}, LeavingCase{-443.0f, false, true}));

}  // namespace
