/*
 * Starts a control at rest: both factors are 1, so they change nothing, and its outputs and timer
 * are 0.
 */
#include "NNamedControl.h"

NNamedControl::NNamedControl(NHashedString name_, bool hidden_)
    : hidden(hidden_),
      name(name_),
      mouseScale(1.0f),
      scale(1.0f),
      value(0.0f),
      previousValue(0.0f),
      raw(0.0f),
      active(false),
      mouseDriven(false),
      repeatTimer(0.0f),
      crossValue(0.0f),
      crossPreviousValue(0.0f),
      crossPeak(0.0f),
      crossTrough(0.0f) {}
