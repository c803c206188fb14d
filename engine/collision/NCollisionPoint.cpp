/*
 * Forwards expansion to the counterpart with the roles swapped, while the moving shape and the
 * swept bounds pass through unchanged.
 */
#include "NCollisionPoint.h"

NCollisionPoint::NCollisionPoint(EEnforcement enforcement) : NCollisionInstance(enforcement) {}

bool NCollisionPoint::BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                              NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) {
    // Two points would hand the request back and forth without end, so the pair is refused before
    // forwarding.
    if (counterpart == nullptr || Cast<NCollisionPoint>(counterpart) != nullptr) return false;
    return counterpart->BuildExpandedCollisions(contactsSoFar, out, this, moving, sweptBounds);
}

bool NCollisionPoint::TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) { return false; }

NAABB NCollisionPoint::GetLocalBounds() { return NAABB(); }
