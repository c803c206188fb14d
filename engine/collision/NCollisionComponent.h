#pragma once
// The collision primitives of an entity in the collision space.
// Waits for the collision subsystem: the primitives, their definition block, contacts and saved state;
// the switch that turns them all off is kept now.

#include "NSerialComponent.h"

class NCollisionComponent : public NSerialComponent {
    N_DECLARE_RTTI(NCollisionComponent, NSerialComponent)
public:
    bool collisionEnabled;  // true at construction

    explicit NCollisionComponent(EEnforcement enforcement = kEnforce);
    ~NCollisionComponent() override;

    void EnableCollision(bool enable);  // false disables every primitive of the component

    NHashedString GetSerialDataTag() override;  // "Collision"
    void WriteSerialData(NDefFileNode& block) override;
};
