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
        : min(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)), max(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)) {}
    // The box of half extents around the origin (signs of the extents ignored).
    explicit NAABB(NVec3 const& halfExtents)
        : min(-std::fabs(halfExtents.x), -std::fabs(halfExtents.y), -std::fabs(halfExtents.z)),
          max(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)) {}
};
