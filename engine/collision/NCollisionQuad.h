#pragma once
// A quad: against a moving sphere it offers one fixed triangle lifted by the sphere's radius, whatever
// its own position. Nothing in the game makes one; it stays part of the engine's set of shapes.

#include "NCollisionInstance.h"

class NCollisionQuad : public NCollisionInstance {
    N_DECLARE_RTTI(NCollisionQuad, NCollisionInstance)
public:
    explicit NCollisionQuad(EEnforcement enforcement = kEnforce);

    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                 NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) override;  // always true
    bool TestOverlapAt(NCollisionInterface* counterpart, NVec3 const& position, NCollisionInterface* moving, NUtilVector<NCollisionResult>& out) override;  // false
    NAABB GetLocalBounds() override;  // all zero
    bool ContactsOnlyLeaveOutElements() const override { return true; }  // it reads none
};
