#pragma once
// A cubic Bezier curve in polynomial form: set the four control points, call init, then evaluate.

#include "NVec3.h"

class NBezier {
public:
    NVec3 B0, B1, B2, B3;  // control points; the curve runs from B0 (t = 0) to B3 (t = 1)
    NVec3 A, B, C;         // polynomial coefficients, from init

    void init();                        // computes A, B and C from the control points
    NVec3 Evaluate(float t) const;      // ((A t + B) t + C) t + B0
};
