#pragma once
// Platformer physics: gravity, jumping and standing on ground.
// Waits for the collision subsystem: the physics tuning, forces and the grounded test; the two flags
// that other components read are kept and saved now.

#include "NSerialComponent.h"

class NPhysicsComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPhysicsComponent, NSerialComponent)
public:
    bool grounded;         // the entity stands on ground ("bGrounded")
    bool suppressPhysics;  // "SuppressPhysics" or "Suppress" in the definition ("bSuppressPhysics")

    explicit NPhysicsComponent(EEnforcement enforcement = kEnforce);
    ~NPhysicsComponent() override;

    void OnSetOwner() override;
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Physics"
    void WriteSerialData(NDefFileNode& block) override;
};
