#include "NNamedControl.h"

#include <limits>

NNamedControl::NNamedControl(NHashedString name_, bool hidden_)
    : power(1.0f),
      rampStart(1.0f),
      pressThreshold(1.0f),
      rampDelay(0.0f),
      rampRate(1.0f),
      ramp(1.0f),
      pressTime(std::numeric_limits<float>::infinity()),
      hidden(hidden_),
      name(name_),
      mouseScale(1.0f),
      scale(1.0f),
      value(0.0f),
      previousValue(0.0f),
      raw(0.0f),
      active(false),
      mouseDriven(false),
      repeatTimer(0.0f) {}
