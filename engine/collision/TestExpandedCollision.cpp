#include "TestExpandedCollision.h"

#include <cmath>

#include "NCollisionSpace.h"

NVec3 NormalizeOrZero(NVec3 const& v) {
    float const inverse = 1.0f / std::sqrt(v.Dot(v));
    if (!std::isfinite(inverse)) return NVec3();
    return v * inverse;
}

bool PullBackByMargin(NVec3 const& s, NVec3 const& e, NVec3 const& p, NVec3 const& n, float& t, float margin) {
    float const den = e.Dot(n) - s.Dot(n);
    if (den != 0.0f) {
        t = std::fmin(t, (n.Dot(p) + margin - s.Dot(n)) / den);
        t = std::fmax(t, 0.0f);
    }
    // Written as a negated test so a NaN fraction is a miss.
    return t <= 1.0f;
}

namespace {

void SetHit(NCollisionResult& candidate, float t, NVec3 const& point, NVec3 const& normal) {
    candidate.other = NHandle();
    candidate.fraction = t;
    candidate.point = point;
    candidate.normal = normal;
}

}  // namespace

bool SweepSphere(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e) {
    NVec3 const c = element.GetPoint(0);
    float const r = element.geometry[3];
    NVec3 const d = e - s;
    NVec3 const C = c - s;
    float const g = d.Dot(C);
    float const h = d.Dot(d);
    float const q = g * g - (C.Dot(C) - r * r) * h;
    float t = (g - std::sqrt(q)) / h;
    if (!(t >= 0.0f)) return false;  // also a negative q, a zero move, and a start inside the sphere
    NVec3 const P = s + d * t;
    NVec3 const n = NormalizeOrZero(P - c);
    SetHit(candidate, t, P, n);
    if (!PullBackByMargin(s, e, P, n, t, NCollisionSpace::kMargin)) return false;
    candidate.fraction = t;
    candidate.point = s + d * t;
    return true;
}

bool SweepCapsule(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e) {
    NVec3 const p0 = element.GetPoint(0);
    NVec3 const p1 = element.GetPoint(1);
    float const r = element.geometry[6];
    NVec3 const A = p1 - p0;
    float const o = A.Dot(A);
    // The part of v perpendicular to the axis.
    auto perp = [&](NVec3 const& v) { return o > 0.0f ? v - A * (v.Dot(A) / o) : NVec3(); };
    NVec3 const d = e - s;
    NVec3 const S = perp(s - p0);
    NVec3 const D = perp(d);
    float const a = D.Dot(D);
    float const b = 2.0f * S.Dot(D);
    float const q = b * b - 4.0f * a * (S.Dot(S) - r * r);
    if (!(q >= 0.0f) || !(std::fabs(a) > 0.0f)) return false;
    float const root = std::sqrt(q);
    float t = std::fmin((-b + root) / (2.0f * a), (-b - root) / (2.0f * a));
    if (!(t >= 0.0f)) return false;
    NVec3 const P = s + d * t;
    NVec3 const n = NormalizeOrZero(perp(P - p0));
    SetHit(candidate, t, P, n);
    if (!PullBackByMargin(s, e, P, n, t, NCollisionSpace::kMargin)) return false;
    // Beyond either end of the axis the end spheres answer, not the capsule.
    if ((P - p0).Dot(p1 - p0) < 0.0f || (P - p1).Dot(p0 - p1) < 0.0f) return false;
    candidate.fraction = t;
    candidate.point = s + d * t;
    return true;
}

bool SweepTriangle(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e) {
    NVec3 const p[3] = {element.GetPoint(0), element.GetPoint(1), element.GetPoint(2)};
    NVec3 const n = NormalizeOrZero(NormalizeOrZero(p[1] - p[0]).Cross(NormalizeOrZero(p[2] - p[0])));
    NVec3 const d = e - s;
    float const w = d.Dot(n);
    if (!(w < 0.0f)) return false;  // only moves against the normal hit
    float t = (p[0].Dot(n) - s.Dot(n)) / w;
    if (!(t >= 0.0f)) return false;
    NVec3 const P = s + d * t;
    SetHit(candidate, t, P, n);
    if (!PullBackByMargin(s, e, P, n, t, NCollisionSpace::kMargin)) return false;
    for (int i = 0; i < 3; ++i) {
        NVec3 const& a = p[i];
        NVec3 const& b = p[(i + 1) % 3];
        if ((P - a).Dot(n.Cross(b - a)) < 0.0f) return false;
    }
    candidate.fraction = t;
    candidate.point = s + d * t;
    return true;
}

bool SweepSegment(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e) {
    NVec3 const p0 = element.GetPoint(0);
    NVec3 const p1 = element.GetPoint(1);
    NVec3 const u = NormalizeOrZero(p1 - p0);
    NVec3 const n(u.y, -u.x, 0.0f);  // u x +Z
    NVec3 const d = e - s;
    float const w = d.Dot(n);
    if (!(w < 0.0f)) return false;
    float t = (p0.Dot(n) - s.Dot(n)) / w;
    if (!(t >= 0.0f)) return false;
    NVec3 const P = s + d * t;
    SetHit(candidate, t, P, n);
    if (!PullBackByMargin(s, e, P, n, t, NCollisionSpace::kMargin)) return false;
    NVec3 const pulled = s + d * t;
    // A point just past an end still hits when pulling it back brings it over the segment, so a mover
    // grazing a corner does not slip through the join of two sides.
    bool const beyondStart = (P - p0).Dot(p1 - p0) < 0.0f && (pulled - p0).Dot(p1 - p0) < 0.0f;
    bool const beyondEnd = (P - p1).Dot(p0 - p1) < 0.0f && (pulled - p1).Dot(p0 - p1) < 0.0f;
    if (beyondStart || beyondEnd) return false;
    candidate.fraction = t;
    candidate.point = pulled;
    return true;
}

bool TestExpandedCollision(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e) {
    // An infinite move meets a surface at fraction 0 with a NaN point; no such contact may come back.
    NVec3 const d = e - s;
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) || !std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) return false;
    switch (element.kind) {
    case NExpandedCollision::kSphere: return SweepSphere(element, candidate, s, e);
    case NExpandedCollision::kCapsule: return SweepCapsule(element, candidate, s, e);
    case NExpandedCollision::kTriangle: return SweepTriangle(element, candidate, s, e);
    case NExpandedCollision::kSegment: return SweepSegment(element, candidate, s, e);
    default: return false;
    }
}
