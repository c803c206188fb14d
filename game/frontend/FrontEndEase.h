#pragma once
// The easing every fade and zoom of the front end shares.

// x clamped to [0, 1].
inline float FrontEndClamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// The smoother step x^3 (6x^2 - 15x + 10) of x clamped to [0, 1]: flat at both ends, so a fade neither
// jumps on nor stops with a jolt. A NaN counts as 0.
inline float SmootherStep(float x) {
    x = x == x ? FrontEndClamp01(x) : 0.0f;
    return x * x * x * (x * (6.0f * x - 15.0f) + 10.0f);
}
