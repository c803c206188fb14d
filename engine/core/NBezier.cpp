/*
 * Evaluate reads coefficients stored by init, so changed control points need init again.
 */
#include "NBezier.h"

void NBezier::init() {
    // The order matters: B needs C, and A needs both.
    C = (B1 - B0) * 3.0f;
    B = (B2 - B1) * 3.0f - C;
    A = B3 - B0 - C - B;
}

NVec3 NBezier::Evaluate(float t) const { return ((A * t + B) * t + C) * t + B0; }
