#pragma once
// The response curve that a named control and a two-axis control share: the summed reading goes to the
// power, capped by a ramp that starts at rampStart when a press begins and then closes on the reading.
// A new curve passes the reading through unchanged: power 1, no ramp delay, full ramp.

#include <limits>

class NControlResponse {
public:
    float power = 1.0f;           // exponent of the response curve
    float rampStart = 1.0f;       // ramp value when a press begins and when the control falls idle
    float pressThreshold = 1.0f;  // the summed reading must exceed this to begin a press
    float rampDelay = 0.0f;       // seconds after the start of a press before the ramp moves
    float rampRate = 1.0f;        // fraction of the remaining distance the ramp covers per second (at most all of it per update)
    float ramp = 1.0f;            // current upper limit of the shaped output
    float pressTime = std::numeric_limits<float>::infinity();  // game time the current press began; +infinity while none runs
};
