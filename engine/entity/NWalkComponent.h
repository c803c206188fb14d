#pragma once
// Walks its entity along the ground, with footstep sounds.
// Waits for the rest of the entity layer: the walk speed, footsteps and saved state.

#include "NSerialComponent.h"

class NWalkComponent : public NSerialComponent {
    N_DECLARE_RTTI(NWalkComponent, NSerialComponent)
public:
    explicit NWalkComponent(EEnforcement enforcement = kEnforce);
    ~NWalkComponent() override;

    NHashedString GetSerialDataTag() override;  // "Walk"
    void WriteSerialData(NDefFileNode& block) override;
};
