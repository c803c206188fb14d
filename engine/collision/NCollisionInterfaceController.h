#pragma once
// What places a collision shape in the world: the object a shape is attached to (an entity's spatial
// component). Shapes have no position of their own.

#include "NQuaternion.h"
#include "NVec3.h"

class NRTTIBase;
struct NCollisionResult;

class NCollisionInterfaceController {
public:
    virtual ~NCollisionInterfaceController() = default;
    virtual NVec3 GetPosition() = 0;             // world position of the controlled object
    virtual NQuaternion GetRotation() = 0;
    virtual NVec3 GetScale() = 0;
    virtual NRTTIBase* GetCollisionOwner() = 0;  // where components are looked up from
    // Called on each newly accepted nearest contact of a sweep; may rewrite its normal.
    virtual void AdjustContact(NCollisionResult& contact) = 0;
    // Called before a slide or redirect response; may raise the lateral and vertical blend scalars
    // (0: plain slide, 1: the full remaining length kept along that axis).
    virtual void AdjustResponseScalars(float* lateral, float* vertical, bool flag) = 0;
};
