#pragma once
// Drives its entity from the player's controls.
// Waits for the rest of the entity layer: the control values and their update.

#include "NControllerComponent.h"

class NPlayerControllerComponent : public NControllerComponent {
    N_DECLARE_RTTI(NPlayerControllerComponent, NControllerComponent)
public:
    explicit NPlayerControllerComponent(EEnforcement enforcement = kEnforce);
    ~NPlayerControllerComponent() override;

    NHashedString GetSerialDataTag() override;  // "PlayerController"
    void WriteSerialData(NDefFileNode& block) override;
};
