#pragma once
// A point: the usual moving probe. Asked to expand itself it hands the request to its counterpart
// (which then builds its elements around its own position); it offers nothing to another point and
// answers no overlap.

#include "NCollisionInstance.h"

class NCollisionPoint : public NCollisionInstance {
    N_DECLARE_RTTI(NCollisionPoint, NCollisionInstance)
public:
    explicit NCollisionPoint(EEnforcement enforcement = kEnforce);

    // False against a point; otherwise the counterpart's answer, with this point as its counterpart.
    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                 NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) override;
    bool TestOverlapAt(NCollisionInterface* counterpart, NVec3 const& position, NCollisionInterface* moving, NUtilVector<NCollisionResult>& out) override;  // false
    NAABB GetLocalBounds() override;  // all zero
    bool ContactsOnlyLeaveOutElements() const override { return true; }  // its counterpart, the mover, builds them around itself
};
