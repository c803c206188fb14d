#pragma once
// What fixed-step motion reads of the application's clock: the game time of the running fixed step, the
// length of one fixed step, and how far the frame being drawn lies between the last two steps. The
// application installs its answers at start-up; a program without one (a tool, a test that installs
// nothing) reads time 0, step 0 (no pushes) and fraction 1 (frames show the latest step).

struct NFixedStepClock {
    float (*getGameTime)();               // seconds of game time at the running fixed step
    float (*getStepLength)();             // seconds per fixed step
    float (*getInterpolationFraction)();  // 0..1

    static void Set(NFixedStepClock const& clock);  // null members answer the defaults above
    static bool HasGameTime();                      // an answer for the game time is installed
    static float GameTime();
    static float StepLength();
    static float InterpolationFraction();
};
