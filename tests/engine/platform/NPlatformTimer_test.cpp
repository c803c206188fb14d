/*
 * Checks that timers take readings and frequency from SDL's performance counter after
 * InstallSDLCounterSource, by bracketing one reading between two direct ones.
 */
#include "NPlatformTimer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "NTimer.h"

TEST(NPlatformTimer, TimersReadSDLsPerformanceCounterOnceInstalled) {
    InstallSDLCounterSource();
    EXPECT_EQ(NTimer::ReadCounterFrequency(), SDL_GetPerformanceFrequency());
    Uint64 const before = SDL_GetPerformanceCounter();
    uint64_t const reading = NTimer::ReadCounter();
    Uint64 const after = SDL_GetPerformanceCounter();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);

    NTimer timer;
    EXPECT_DOUBLE_EQ(timer.SecondsPerCount, 1.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
    // The source is set through a static call, so it is cleared here.
    NTimer::SetCounterSource(nullptr, nullptr);
}
