#pragma once
// One primitive element a stationary shape offers to a swept move: a sphere, a capsule, a one-sided
// triangle or a one-sided vertical segment, with the name of the surface it belongs to.

#include <cstdint>

#include "NHashedString.h"
#include "NVec3.h"

struct NExpandedCollision {
    // Element kinds; any other value never produces a contact.
    static constexpr uint32_t kSphere = 1;    // centre p0, radius in geometry[3]
    static constexpr uint32_t kCapsule = 2;   // axis p0 -> p1, radius in geometry[6]
    static constexpr uint32_t kTriangle = 3;  // corners p0, p1, p2; blocks from the side (p1 - p0) x (p2 - p0) points to
    static constexpr uint32_t kSegment = 5;   // p0 -> p1; blocks from the side (p1 - p0) x +Z points to

    uint32_t kind = 0;
    float geometry[12] = {};  // up to four points of three floats; unused floats stay zero
    NHashedString surface;    // the default name for the engine's shapes; a tile's collision type for tiles
    bool frictionOverride = false;  // the surface has a ground friction of its own (ice), taken by what lands on it
    float friction = 0.0f;          // that friction
    uint32_t value = 0;       // free for the instance kind that made the element

    // Equal in kind, surface and friction flag, with the friction and every coordinate agreeing within a
    // relative 1e-5 (|a - b| <= min(|a|, |b|) x 1e-5): the same face built again compares equal.
    bool operator==(NExpandedCollision const& o) const;

    NVec3 GetPoint(int i) const { return NVec3(geometry[3 * i], geometry[3 * i + 1], geometry[3 * i + 2]); }  // i in 0..3
    void SetPoint(int i, NVec3 const& p) { geometry[3 * i] = p.x; geometry[3 * i + 1] = p.y; geometry[3 * i + 2] = p.z; }

    static NExpandedCollision MakeSphere(NVec3 const& centre, float radius);
    static NExpandedCollision MakeCapsule(NVec3 const& p0, NVec3 const& p1, float radius);
    static NExpandedCollision MakeTriangle(NVec3 const& p0, NVec3 const& p1, NVec3 const& p2);
    static NExpandedCollision MakeSegment(NVec3 const& p0, NVec3 const& p1);
};

inline bool NExpandedCollision::operator==(NExpandedCollision const& o) const {
    auto const near = [](float a, float b) {
        float const d = a > b ? a - b : b - a;
        float const ma = a < 0.0f ? -a : a, mb = b < 0.0f ? -b : b;
        return d <= (ma < mb ? ma : mb) * 1e-5f;
    };
    if (kind != o.kind || surface != o.surface || frictionOverride != o.frictionOverride || !near(friction, o.friction)) return false;
    for (int i = 0; i < 12; ++i) {
        if (!near(geometry[i], o.geometry[i])) return false;
    }
    return true;
}

inline NExpandedCollision NExpandedCollision::MakeSphere(NVec3 const& centre, float radius) {
    NExpandedCollision e;
    e.kind = kSphere;
    e.SetPoint(0, centre);
    e.geometry[3] = radius;
    return e;
}

inline NExpandedCollision NExpandedCollision::MakeCapsule(NVec3 const& p0, NVec3 const& p1, float radius) {
    NExpandedCollision e;
    e.kind = kCapsule;
    e.SetPoint(0, p0);
    e.SetPoint(1, p1);
    e.geometry[6] = radius;
    return e;
}

inline NExpandedCollision NExpandedCollision::MakeTriangle(NVec3 const& p0, NVec3 const& p1, NVec3 const& p2) {
    NExpandedCollision e;
    e.kind = kTriangle;
    e.SetPoint(0, p0);
    e.SetPoint(1, p1);
    e.SetPoint(2, p2);
    return e;
}

inline NExpandedCollision NExpandedCollision::MakeSegment(NVec3 const& p0, NVec3 const& p1) {
    NExpandedCollision e;
    e.kind = kSegment;
    e.SetPoint(0, p0);
    e.SetPoint(1, p1);
    return e;
}
