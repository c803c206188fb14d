#pragma once
// The direction its entity faces, and whether its sprite is flipped.
// Waits for the rest of the entity layer: the facing direction, flip and saved state.

#include "NSerialComponent.h"

class NFacingComponent : public NSerialComponent {
    N_DECLARE_RTTI(NFacingComponent, NSerialComponent)
public:
    explicit NFacingComponent(EEnforcement enforcement = kEnforce);
    ~NFacingComponent() override;

    NHashedString GetSerialDataTag() override;  // "Facing"
    void WriteSerialData(NDefFileNode& block) override;
};
