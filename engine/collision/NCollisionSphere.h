#pragma once
// A sphere. Against a moving sphere it offers one sphere element of the two radii together (each scaled
// by the smallest axis of its controller's scale); it answers no overlap.

#include "NCollisionInstance.h"

class NCollisionSphere : public NCollisionInstance {
    N_DECLARE_RTTI(NCollisionSphere, NCollisionInstance)
public:
    float radius;

    explicit NCollisionSphere(EEnforcement enforcement = kEnforce);
    explicit NCollisionSphere(float radius);

    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                 NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) override;
    bool TestOverlapAt(NCollisionInterface* counterpart, NVec3 const& position, NCollisionInterface* moving, NUtilVector<NCollisionResult>& out) override;  // false
    NAABB GetLocalBounds() override;  // +-(radius x smallest scale axis) on every axis
    bool ContactsOnlyLeaveOutElements() const override { return true; }  // it reads none
};
