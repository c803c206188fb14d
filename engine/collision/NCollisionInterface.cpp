/*
 * Ties a shape's registration to its lifetime and grows its bounds in steps: local box, facing
 * offset, margin, path. A path made of GetWorldPosition values already holds the offset, so adding
 * kBoundsWithLocalOffset there would count it twice.
 */
#include "NCollisionInterface.h"

#include "NCollisionSpace.h"

NCollisionInterface::NCollisionInterface(EEnforcement enforcement) : NRTTIBase(enforcement), broadPhaseSlot(0xFFFFFFFFu) {
    // The derived shape is not built yet, so registration cannot ask for its bounds or controller.
    NCollisionSpace::GetInstance()->RegisterInterface(this);
}

NCollisionInterface::~NCollisionInterface() {
    // A shape that outlives the space at shutdown must not bring up a new one on its way out.
    if (NCollisionSpace* const space = NCollisionSpace::PeekInstance()) space->UnregisterInterface(this);
}

NAABB NCollisionInterface::GetBounds(uint32_t flags) {
    NAABB bounds = GetLocalBounds();
    if ((flags & kBoundsWithLocalOffset) != 0) {
        NVec3 const offset = GetFacingLocalOffset();
        bounds.min += offset;
        bounds.max += offset;
    }
    if ((flags & kBoundsWithMargin) != 0) {
        float const m = NCollisionSpace::kMargin;
        bounds.min -= NVec3(m, m, m);
        bounds.max += NVec3(m, m, m);
    }
    return bounds;
}

NAABB NCollisionInterface::GetSweptBounds(NVec3 const& from, NVec3 const& to, uint32_t flags) {
    NAABB bounds = GetBounds(flags);
    NAABB const path(from, to);
    // Each end of the box moves by the matching end of the path: -1 to 1 swept from 2 to 5 covers
    // 1 to 6.
    bounds.min += path.min;
    bounds.max += path.max;
    return bounds;
}

bool NCollisionInterface::LeavesOutElement(NUtilVector<NCollisionResult> const&, NExpandedCollision const&) { return false; }

bool NCollisionInterface::OffersNothingFrom(NCollisionInterface*, NVec3 const&) { return false; }
