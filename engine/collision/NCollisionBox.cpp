#include "NCollisionBox.h"

#include "NCollisionPoint.h"

NCollisionBox::NCollisionBox(EEnforcement enforcement) : NCollisionInstance(enforcement), halfExtents() {}

NCollisionBox::NCollisionBox(NVec3 const& extents, NVec3 const& offset) : NCollisionInstance(kEnforce), halfExtents(extents) {
    localOffset = offset;
}

bool NCollisionBox::BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface* counterpart,
                                            NCollisionInterface*, NAABB const&) {
    float ex = 0.0f;
    float ey = 0.0f;
    float ez = 0.0f;
    if (NCollisionBox const* const box = Cast<NCollisionBox>(counterpart)) {
        ex = halfExtents.x + box->halfExtents.x;
        ey = halfExtents.y + box->halfExtents.y;
        ez = halfExtents.z + box->halfExtents.z;
    } else if (Cast<NCollisionPoint>(counterpart) != nullptr) {
        ex = halfExtents.x;
        ey = halfExtents.y;
        ez = halfExtents.z;
    } else {
        return true;
    }
    NVec3 const c = GetWorldPosition();
    float const z = c.z + ez;
    NVec3 const corners[4] = {NVec3(c.x - ex, c.y - ey, z), NVec3(c.x + ex, c.y - ey, z), NVec3(c.x + ex, c.y + ey, z), NVec3(c.x - ex, c.y + ey, z)};
    // Walking the corners this way round makes every side's normal (direction x +Z) point outwards:
    // -y, +x, +y, -x.
    for (int i = 0; i < 4; ++i) out.push(NExpandedCollision::MakeSegment(corners[i], corners[(i + 1) % 4]));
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
