#pragma once
// A two-axis value over four named controls of one group: the first axis runs from the first control
// to the second, the second axis from the fourth to the third. The length of the vector goes through
// the same response curve as a single control, and a diagonal splits it between its two controls
// (about 0.707 each at full length), so moving diagonally is no faster than moving straight.

#include "NControlResponse.h"
#include "NHashedString.h"

class NControl2D : public NControlResponse {
public:
    NHashedString group;   // group of the four controls
    NHashedString negativeFirst;   // the four controls in the order AddControl2D takes them
    NHashedString positiveFirst;
    NHashedString positiveSecond;
    NHashedString negativeSecond;
    float lastDirection[2];  // unit direction of the previous fixed step
    float turnLimit;         // the ramp restarts when the new direction's dot product with the last falls below this

    NControl2D(NHashedString group, NHashedString negativeFirst, NHashedString positiveFirst, NHashedString positiveSecond, NHashedString negativeSecond);
};
