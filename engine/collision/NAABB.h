#pragma once
// Axis-aligned bounds: the minimum and the maximum corner. Collision compares only x and y; z is
// carried along.

#include <cmath>

#include "NVec3.h"

struct NAABB {
    NVec3 min;
    NVec3 max;

    NAABB() = default;
    // The box spanned by two points: per axis the smaller and the larger coordinate.
    NAABB(NVec3 const& a, NVec3 const& b)
        : min(Lesser(a.x, b.x), Lesser(a.y, b.y), Lesser(a.z, b.z)), max(Greater(a.x, b.x), Greater(a.y, b.y), Greater(a.z, b.z)) {}
    // The box of half extents around the origin (signs of the extents ignored).
    explicit NAABB(NVec3 const& halfExtents)
        : min(-std::fabs(halfExtents.x), -std::fabs(halfExtents.y), -std::fabs(halfExtents.z)),
          max(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)) {}

    // Plain comparisons rather than fmin and fmax: every query builds these for every shape it visits,
    // and these compile to single instructions.
    static float Lesser(float a, float b) { return b < a ? b : a; }
    static float Greater(float a, float b) { return a < b ? b : a; }
};
