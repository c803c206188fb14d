/*
 * Sets a two-axis control's starting state; the zero direction's dot product with any other is 0,
 * above the -0.1 limit.
 */
#include "NControl2D.h"

NControl2D::NControl2D(NHashedString group_, NHashedString negativeFirst_, NHashedString positiveFirst_, NHashedString positiveSecond_, NHashedString negativeSecond_)
    : group(group_),
      negativeFirst(negativeFirst_),
      positiveFirst(positiveFirst_),
      positiveSecond(positiveSecond_),
      negativeSecond(negativeSecond_),
      lastDirection{0.0f, 0.0f},
      turnLimit(-0.1f) {}
