#include "NTimer.h"

#include <gtest/gtest.h>

namespace {

// A counter the test moves by hand: one count per millisecond.
constexpr uint64_t kDrivenFrequency = 1000;
uint64_t sNow = 0;
uint64_t DrivenCounter() { return sNow; }
uint64_t DrivenFrequency() { return kDrivenFrequency; }
void AdvanceSeconds(double seconds) { sNow += static_cast<uint64_t>(seconds * kDrivenFrequency + 0.5); }

class NTimerDriven : public ::testing::Test {
protected:
    void SetUp() override {
        sNow = 1000000;  // not zero, so that arithmetic relying on a zero start would show
        NTimer::SetCounterSource(&DrivenCounter, &DrivenFrequency);
        timer.Reset();
    }
    void TearDown() override { NTimer::SetCounterSource(nullptr, nullptr); }
    NTimer timer;
};

}  // namespace

TEST_F(NTimerDriven, ElapsedTimeIsAsOfTheLastUpdate) {
    AdvanceSeconds(1.25);
    timer.Update();
    EXPECT_FLOAT_EQ(1.25f, timer.GetElapsedTime());
    AdvanceSeconds(5.0);
    EXPECT_FLOAT_EQ(1.25f, timer.GetElapsedTime());  // no update in between: same value twice
    EXPECT_FLOAT_EQ(1.25f, timer.GetElapsedTime());
    timer.Update();
    EXPECT_FLOAT_EQ(6.25f, timer.GetElapsedTime());
    EXPECT_DOUBLE_EQ(5.0, timer.Delta);
}

TEST_F(NTimerDriven, PausedSpanIsExcludedAndDeltaIsZeroWhilePaused) {
    AdvanceSeconds(3.0);
    timer.Update();
    timer.SetPaused(true);
    AdvanceSeconds(1.0);
    timer.Update();
    EXPECT_TRUE(timer.bPaused);
    EXPECT_DOUBLE_EQ(0.0, timer.Delta);
    AdvanceSeconds(1.0);
    timer.SetPaused(false);  // paused for two seconds in all
    AdvanceSeconds(0.5);
    timer.Update();
    EXPECT_FLOAT_EQ(3.5f, timer.GetElapsedTime());
    // The update during the pause moved LastCount on, so the first delta after resuming spans only since then.
    EXPECT_DOUBLE_EQ(1.5, timer.Delta);
}

TEST_F(NTimerDriven, TogglePauseAlternates) {
    timer.TogglePause();
    EXPECT_TRUE(timer.bPaused);
    AdvanceSeconds(2.0);
    timer.TogglePause();
    EXPECT_FALSE(timer.bPaused);
    AdvanceSeconds(1.0);
    timer.Update();
    EXPECT_FLOAT_EQ(1.0f, timer.GetElapsedTime());
}

TEST_F(NTimerDriven, SettingTheHeldStateChangesNothing) {
    AdvanceSeconds(1.0);
    timer.SetPaused(true);
    AdvanceSeconds(2.0);
    timer.SetPaused(true);  // a second pause must not forget when the first began
    AdvanceSeconds(2.0);
    timer.SetPaused(false);
    timer.SetPaused(false);  // a second resume must not subtract the pause again
    AdvanceSeconds(1.0);
    timer.Update();
    EXPECT_FLOAT_EQ(2.0f, timer.GetElapsedTime());
}

TEST_F(NTimerDriven, ResetDuringAPauseCountsThePauseFromTheReset) {
    AdvanceSeconds(5.0);
    timer.SetPaused(true);
    AdvanceSeconds(5.0);
    timer.Reset();
    AdvanceSeconds(2.0);
    timer.SetPaused(false);
    AdvanceSeconds(1.0);
    timer.Update();
    EXPECT_FLOAT_EQ(1.0f, timer.GetElapsedTime());
}

TEST_F(NTimerDriven, NeverReportsNegativeOrWrappedTime) {
    AdvanceSeconds(4.0);
    timer.Update();
    sNow -= 1 * kDrivenFrequency;  // a source swapped for one that lags behind
    timer.Update();
    EXPECT_DOUBLE_EQ(0.0, timer.Delta);
    EXPECT_FLOAT_EQ(3.0f, timer.GetElapsedTime());
    sNow -= 5 * kDrivenFrequency;  // now even before the reset
    timer.Update();
    EXPECT_DOUBLE_EQ(0.0, timer.Delta);
    EXPECT_EQ(0.0f, timer.GetElapsedTime());
}

TEST(NTimer, DefaultSourceIsAMonotonicNanosecondCounter) {
    NTimer::SetCounterSource(nullptr, nullptr);
    EXPECT_EQ(1000000000ull, NTimer::ReadCounterFrequency());
    uint64_t const first = NTimer::ReadCounter();
    EXPECT_LE(first, NTimer::ReadCounter());
    NTimer timer;
    EXPECT_DOUBLE_EQ(1e-9, timer.SecondsPerCount);
    timer.Update();
    EXPECT_GE(timer.GetElapsedTime(), 0.0f);
}

TEST(NTimer, ASourceWithoutFrequencyDoesNotDivideByZero) {
    NTimer::SetCounterSource(&DrivenCounter, [] { return uint64_t{0}; });
    NTimer timer;
    EXPECT_DOUBLE_EQ(1.0, timer.SecondsPerCount);
    NTimer::SetCounterSource(nullptr, nullptr);
}
