#include "NCollisionBox.h"

#include <cmath>

#include "NCollisionPoint.h"
#include "NCollisionSpace.h"

NCollisionBox::NCollisionBox(EEnforcement enforcement) : NCollisionInstance(enforcement), halfExtents() {}

NCollisionBox::NCollisionBox(NVec3 const& extents, NVec3 const& offset) : NCollisionInstance(kEnforce), halfExtents(extents) {
    localOffset = offset;
}

namespace {

// How far inside every side a start must lie before OffersNothingFrom answers for it: a hundredth of a
// unit, and more far from the origin, where a float's steps grow (1e-5 of the coordinate is some eighty
// of them). Within that the traces are left to decide.
bool ClearlyBelow(float a, float b) { return a < b - (0.01f + 1e-5f * (std::fabs(a) + std::fabs(b))); }

}  // namespace

bool NCollisionBox::ExpandedExtents(NCollisionInterface* counterpart, NVec3& extents) const {
    if (NCollisionBox const* const box = Cast<NCollisionBox>(counterpart)) {
        extents = NVec3(halfExtents.x + box->halfExtents.x, halfExtents.y + box->halfExtents.y, halfExtents.z + box->halfExtents.z);
        return true;
    }
    if (Cast<NCollisionPoint>(counterpart) != nullptr) {
        extents = halfExtents;
        return true;
    }
    return false;
}

bool NCollisionBox::OffersNothingFrom(NCollisionInterface* moving, NVec3 const& start) {
    NVec3 e;
    if (!ExpandedExtents(moving, e)) return false;
    // The corners as BuildExpandedCollisions makes them. Each side's trace meets it at a fraction of
    // (side - start) along its outward normal over the move along it: a start inside makes that
    // negative for every side the move heads into (a miss), and the others are missed anyway.
    return StartsWellInside(GetWorldPosition(), e, start);
}

bool NCollisionBox::StartsWellInside(NVec3 const& c, NVec3 const& e, NVec3 const& start) {
    return ClearlyBelow(c.x - e.x, start.x) && ClearlyBelow(start.x, c.x + e.x) && ClearlyBelow(c.y - e.y, start.y) && ClearlyBelow(start.y, c.y + e.y);
}

bool NCollisionBox::MissedByMove(NVec3 const& c, NVec3 const& e, NVec3 const& start, NVec3 const& end) { return SidesInReach(c, e, start, end) == 0; }

uint32_t NCollisionBox::SidesInReach(NVec3 const& c, NVec3 const& e, NVec3 const& start, NVec3 const& end) {
    if (!(e.x > 0.0f && e.y > 0.0f)) return 0xFu;
    // A side's trace hits only at a fraction of at least 0 (a start on its outside), and the hit pulled
    // back by the margin must lie within the move (an end within the margin of the line, or past it);
    // the side's normal is exactly along one axis, so only that axis counts. Along the side nothing is
    // ruled out: a grazing move may be met beside the side's end, where its line is crossed far ahead.
    // ClearlyBelow leaves rounding to the traces.
    float const m = NCollisionSpace::kMargin;
    float const x0 = c.x - e.x, x1 = c.x + e.x, y0 = c.y - e.y, y1 = c.y + e.y;
    float const dx = end.x - start.x, dy = end.y - start.y;
    bool const top = dy > 0.0f && !ClearlyBelow(y0, start.y) && !ClearlyBelow(end.y, y0 - m);
    bool const right = dx < 0.0f && !ClearlyBelow(start.x, x1) && !ClearlyBelow(x1 + m, end.x);
    bool const bottom = dy < 0.0f && !ClearlyBelow(start.y, y1) && !ClearlyBelow(y1 + m, end.y);
    bool const left = dx > 0.0f && !ClearlyBelow(x0, start.x) && !ClearlyBelow(end.x, x0 - m);
    return (top ? 1u : 0u) | (right ? 2u : 0u) | (bottom ? 4u : 0u) | (left ? 8u : 0u);
}

NExpandedCollision NCollisionBox::Side(NVec3 const& c, NVec3 const& e, int i) {
    float const z = c.z + e.z;
    // Walking the corners this way round makes every side's normal (direction x +Z) point outwards:
    // -y, +x, +y, -x.
    auto const corner = [&](int k) {
        switch (k % 4) {
        case 0: return NVec3(c.x - e.x, c.y - e.y, z);
        case 1: return NVec3(c.x + e.x, c.y - e.y, z);
        case 2: return NVec3(c.x + e.x, c.y + e.y, z);
        default: return NVec3(c.x - e.x, c.y + e.y, z);
        }
    };
    return NExpandedCollision::MakeSegment(corner(i), corner(i + 1));
}

bool NCollisionBox::BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface* counterpart,
                                            NCollisionInterface*, NAABB const&) {
    NVec3 e;
    if (!ExpandedExtents(counterpart, e)) return true;
    NVec3 const c = GetWorldPosition();
    for (int i = 0; i < 4; ++i) out.push(Side(c, e, i));
    return true;
}

bool NCollisionBox::TestOverlapAt(NCollisionInterface* counterpart, NVec3 const& p, NCollisionInterface*, NUtilVector<NCollisionResult>& out) {
    NVec3 const c = GetWorldPosition();
    NVec3 const& e = halfExtents;
    bool overlaps = false;
    if (NCollisionBox const* const box = Cast<NCollisionBox>(counterpart)) {
        NVec3 const& f = box->halfExtents;
        overlaps = c.x - e.x <= p.x + f.x && c.y - e.y <= p.y + f.y && c.x + e.x >= p.x - f.x && c.y + e.y >= p.y - f.y;
    } else if (Cast<NCollisionPoint>(counterpart) != nullptr) {
        overlaps = c.x - e.x <= p.x && p.x <= c.x + e.x && c.y - e.y <= p.y && p.y <= c.y + e.y;
    }
    if (!overlaps) return false;
    NCollisionResult contact;
    contact.other = GetHandle();
    out.push(contact);
    return true;
}

NAABB NCollisionBox::GetLocalBounds() { return NAABB(halfExtents); }
