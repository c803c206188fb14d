#include "NControl2D.h"

#include <limits>

NControl2D::NControl2D(NHashedString group_, NHashedString negativeFirst_, NHashedString positiveFirst_, NHashedString positiveSecond_, NHashedString negativeSecond_)
    : power(1.0f),
      rampStart(1.0f),
      pressThreshold(1.0f),
      rampDelay(0.0f),
      rampRate(1.0f),
      ramp(1.0f),
      pressTime(std::numeric_limits<float>::infinity()),
      group(group_),
      negativeFirst(negativeFirst_),
      positiveFirst(positiveFirst_),
      positiveSecond(positiveSecond_),
      negativeSecond(negativeSecond_),
      lastDirection{0.0f, 0.0f},
      turnLimit(-0.1f) {}
