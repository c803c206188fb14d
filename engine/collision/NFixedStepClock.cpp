/*
 * Answers clock reads through one shared table of callbacks, testing for null on each call.
 */
#include "NFixedStepClock.h"

namespace {

// Constant-initialised, so static constructors elsewhere can already query it.
NFixedStepClock sClock = {nullptr, nullptr, nullptr};

}  // namespace

// Replaces all three; a null member drops the earlier callback.
void NFixedStepClock::Set(NFixedStepClock const& clock) { sClock = clock; }

bool NFixedStepClock::HasGameTime() { return sClock.getGameTime != nullptr; }

float NFixedStepClock::GameTime() { return sClock.getGameTime != nullptr ? sClock.getGameTime() : 0.0f; }

float NFixedStepClock::StepLength() { return sClock.getStepLength != nullptr ? sClock.getStepLength() : 0.0f; }

float NFixedStepClock::InterpolationFraction() { return sClock.getInterpolationFraction != nullptr ? sClock.getInterpolationFraction() : 1.0f; }
