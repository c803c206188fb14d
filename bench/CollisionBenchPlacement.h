// What the collision benchmarks place their room's boxes with: a shape held still at one point, blocking
// everything it meets.
#pragma once

#include "NCollisionInterfaceController.h"

class NCollisionInterface;

class Place : public NCollisionInterfaceController {
public:
    NVec3 position;
    explicit Place(NVec3 const& p) : position(p) {}
    NVec3 GetPosition() override { return position; }
    NQuaternion GetRotation() override { return NQuaternion(); }
    NVec3 GetScale() override { return NVec3(1, 1, 1); }
    NRTTIBase* GetCollisionOwner() override { return nullptr; }
    void AdjustContact(NCollisionResult&) override {}
    void AdjustResponseScalars(float*, float*, bool) override {}
};

inline bool Blocks(NCollisionInterface*, NCollisionInterface*) { return true; }
