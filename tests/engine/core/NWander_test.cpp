/*
 * Checks a wandering 2D offset made by taps that travel round a closed ring of points. Tick moves
 * each tap by its own rate, and Evaluate adds up the taps' positions, weighted and scaled.
 * Configure replaces the ring and the taps, and Init brings the defaults back. Where a test needs
 * exact positions it places the taps by hand first, then steps or evaluates.
 */
#include "NWander.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "NTickableManager.h"

namespace {

// Serves as both the weight and the inverse speed from one tap to the next: the weights are 1,
// 0.618 and 0.382, the speeds 1, 1.618 and 2.618.
constexpr float kRatio = 0.618034f;

// Gives all taps the same position, so that after a step they differ only through their rates.
void PutTaps(NWander& wander, int index, float phase) {
    for (uint32_t i = 0; i < wander.Taps.count; ++i) {
        wander.Taps[i].Index = index;
        wander.Taps[i].Phase = phase;
    }
}

bool IsDefaultRing(NWander const& wander) {
    if (wander.Points.count != 32) return false;
    for (uint32_t i = 0; i < 32; ++i) {
        if (wander.Points[i] != NVec2(NWander::kDefaultRing[i][0], NWander::kDefaultRing[i][1])) return false;
    }
    return true;
}

// The invariant after every step: the index names an existing point and the phase is in [0, 1), a
// full phase having become phase 0 of the next point. A NaN phase fails too, since its comparisons
// are false.
void ExpectTapsOnTheRing(NWander const& wander) {
    for (uint32_t i = 0; i < wander.Taps.count; ++i) {
        EXPECT_GE(wander.Taps[i].Index, 0);
        EXPECT_LT(wander.Taps[i].Index, wander.PointCount);
        EXPECT_GE(wander.Taps[i].Phase, 0.0f);
        EXPECT_LT(wander.Taps[i].Phase, 1.0f);
    }
}

}  // namespace

TEST(NWander, StartsWithTheDefaultsAndTheDefaultRing) {
    srand(7);
    NWander wander;
    EXPECT_EQ(1.0f, wander.TimeScale);
    EXPECT_EQ(32, wander.PointCount);
    EXPECT_EQ(3, wander.TapCount);
    EXPECT_EQ(kRatio, wander.FrequencyRatio);
    EXPECT_EQ(1.0f, wander.Speed);
    // The default weights add up to 2, so at phase zero a scale of 0.5 turns the sum into a
    // weighted average of the taps' points.
    EXPECT_NEAR(0.5f, wander.Scale, 1e-6f);
    EXPECT_TRUE(IsDefaultRing(wander));
    ASSERT_EQ(3u, wander.Taps.count);
    ExpectTapsOnTheRing(wander);
}

TEST(NWander, EachTapRunsFasterByTheInverseRatio) {
    NWander wander;
    PutTaps(wander, 0, 0.0f);
    wander.Tick(1.0f);
    EXPECT_EQ(1, wander.Taps[0].Index);
    EXPECT_NEAR(0.0f, wander.Taps[0].Phase, 1e-6f);
    // Tap 1 covers 1 / 0.618034 = 1.618 points, so it ends at index 1 with phase 0.618; tap 2
    // covers 2.618 and ends at index 2.
    EXPECT_EQ(1, wander.Taps[1].Index);
    EXPECT_NEAR(0.618034f, wander.Taps[1].Phase, 1e-5f);
    EXPECT_EQ(2, wander.Taps[2].Index);
    EXPECT_NEAR(0.618034f, wander.Taps[2].Phase, 1e-4f);

    // Speed and time scale multiply the step.
    PutTaps(wander, 0, 0.0f);
    // Tap 0 then moves 1 * 0.5 * 0.5 = 0.25 of a point and stays at index 0.
    wander.Speed = 0.5f;
    wander.TimeScale = 0.5f;
    wander.Tick(1.0f);
    EXPECT_EQ(0, wander.Taps[0].Index);
    EXPECT_NEAR(0.25f, wander.Taps[0].Phase, 1e-6f);
}

TEST(NWander, ATapPassingSeveralPointsInOneStepWrapsAroundTheRing) {
    NWander wander;
    PutTaps(wander, 30, 0.5f);
    wander.Tick(3.75f);  // tap 0: 4.25 points on from 30.5
    // 30.5 + 3.75 = 34.25, and taking off the ring's 32 points leaves index 2 with phase 0.25.
    EXPECT_EQ(2, wander.Taps[0].Index);
    EXPECT_NEAR(0.25f, wander.Taps[0].Phase, 1e-6f);
    ExpectTapsOnTheRing(wander);
}

TEST(NWander, HugeOrBrokenStepsEndWithTheTapsOnTheRing) {
    NWander wander;
    // Infinity and NaN give no usable distance, yet the taps must still end at a valid index and a
    // finite phase.
    for (float step : {1e9f, 1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        PutTaps(wander, 5, 0.5f);
        wander.Tick(step);  // beyond 2^24 a point-by-point loop would never end
        ExpectTapsOnTheRing(wander);
        NVec2 const offset = wander.Evaluate();
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y)) << step;
    }
}

TEST(NWander, AtPhaseZeroTheOffsetIsTheWeightedSumOfTheTapsPoints) {
    NWander wander;
    int const indices[3] = {4, 31, 17};
    for (int i = 0; i < 3; ++i) {
        wander.Taps[i].Index = indices[i];
        wander.Taps[i].Phase = 0.0f;
    }
    NVec2 expected(0.0f, 0.0f);
    float weight = 1.0f;
    // At phase zero only the point a tap stands on counts, so its neighbours can be left out of
    // the expected sum.
    for (int i = 0; i < 3; ++i, weight *= kRatio) expected += wander.Points[indices[i]] * weight;
    expected *= wander.Scale;
    NVec2 const got = wander.Evaluate();
    EXPECT_NEAR(expected.x, got.x, 1e-5f);
    EXPECT_NEAR(expected.y, got.y, 1e-5f);
}

TEST(NWander, ThePathIsContinuousWhereATapPassesAPoint) {
    NWander wander;
    // The largest float below 1 on the last point lies just before point 0, so this pair also
    // covers the seam where the ring closes.
    PutTaps(wander, 31, std::nextafter(1.0f, 0.0f));
    NVec2 const before = wander.Evaluate();
    PutTaps(wander, 0, 0.0f);
    NVec2 const after = wander.Evaluate();
    EXPECT_NEAR(before.x, after.x, 1e-5f);
    EXPECT_NEAR(before.y, after.y, 1e-5f);
}

TEST(NWander, IsAdvancedByTheEngineGroup) {
    NWander wander;
    PutTaps(wander, 0, 0.0f);
    // Nothing here registers the wander, so constructing it must be enough for the manager to
    // reach it, and only the engine group may move it.
    NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, 1.0f);
    EXPECT_EQ(0, wander.Taps[0].Index);
    NTickableManager::GetInstance()->Tick(kTickGroupEngine, 0.5f);
    EXPECT_NEAR(0.5f, wander.Taps[0].Phase, 1e-6f);
}

TEST(NWander, ConfigureBuildsARingThatPassesTheSpreadTest) {
    srand(12345);
    NWander wander;
    NWanderSettings settings;
    settings.PointCount = 40;
    settings.TapCount = 4;
    settings.FrequencyRatio = 0.5f;
    settings.Speed = 2.0f;
    settings.Scale = 0.75f;
    wander.Configure(settings);
    EXPECT_EQ(40, wander.PointCount);
    EXPECT_EQ(4, wander.TapCount);
    EXPECT_EQ(0.5f, wander.FrequencyRatio);
    EXPECT_EQ(2.0f, wander.Speed);
    EXPECT_EQ(0.75f, wander.Scale);  // taken as given
    ASSERT_EQ(40u, wander.Points.count);
    ASSERT_EQ(4u, wander.Taps.count);
    ExpectTapsOnTheRing(wander);

    // 1 / sqrt(2), which gives the diagonals unit length, so the dot products below are true
    // projections.
    float const d = 0.70710677f;
    NVec2 const directions[4] = {NVec2(1.0f, 0.0f), NVec2(0.0f, 1.0f), NVec2(d, d), NVec2(-d, d)};
    for (NVec2 const& direction : directions) {
        // Points within the unit circle project to between -1 and 1, so the first point replaces
        // both starting extremes.
        float largest = -2.0f, smallest = 2.0f, sum = 0.0f;
        for (uint32_t i = 0; i < wander.Points.count; ++i) {
            EXPECT_LE(wander.Points[i].Length(), 1.0f + 1e-6f);
            float const p = wander.Points[i].Dot(direction);
            largest = std::fmax(largest, p);
            smallest = std::fmin(smallest, p);
            sum += p;
        }
        EXPECT_GT(largest, 0.9f);
        EXPECT_LT(smallest, -0.9f);
        // The mean projection must stay near zero: the ring has to be balanced about the origin as
        // well as wide.
        EXPECT_LE(std::fabs(sum / 40.0f), 0.05f);
    }
}

TEST(NWander, ARingTooSmallToPassFallsBackToTheDefaultRing) {
    srand(99);
    NWander wander;
    NWanderSettings settings;
    settings.PointCount = 2;  // two points can never reach past 0.9 along all four directions
    wander.Configure(settings);
    // The fallback replaces the requested count too; an index range based on 2 would not match the
    // 32 points.
    EXPECT_EQ(32, wander.PointCount);
    EXPECT_TRUE(IsDefaultRing(wander));
    ExpectTapsOnTheRing(wander);
}

TEST(NWander, ConfigureWithoutPointsOrTapsStaysUsable) {
    NWander wander;
    NWanderSettings settings;
    settings.PointCount = 0;
    settings.TapCount = -3;
    wander.Configure(settings);
    EXPECT_EQ(32, wander.PointCount);
    EXPECT_TRUE(IsDefaultRing(wander));
    // A negative tap count is taken as zero, while a zero point count brings in the default ring.
    EXPECT_EQ(0, wander.TapCount);
    EXPECT_EQ(0u, wander.Taps.count);
    wander.Tick(1.0f);
    // With no taps the sum is empty, so the offset is exactly zero.
    EXPECT_EQ(NVec2(0.0f, 0.0f), wander.Evaluate());
}

TEST(NWander, InitRestoresTheDefaultsAfterConfigure) {
    srand(5);
    NWander wander;
    NWanderSettings settings;
    settings.PointCount = 64;
    settings.TapCount = 5;
    settings.Speed = 3.0f;
    settings.Scale = 2.0f;
    wander.Configure(settings);
    // Set directly on the object rather than through the settings, and Init has to reset it as
    // well.
    wander.TimeScale = 4.0f;
    wander.Init();
    EXPECT_EQ(32, wander.PointCount);
    EXPECT_EQ(3, wander.TapCount);
    EXPECT_EQ(1.0f, wander.Speed);
    EXPECT_EQ(1.0f, wander.TimeScale);
    EXPECT_NEAR(0.5f, wander.Scale, 1e-6f);
    EXPECT_TRUE(IsDefaultRing(wander));
    ASSERT_EQ(3u, wander.Taps.count);
    ExpectTapsOnTheRing(wander);
}
