#pragma once
// Drives its entity from its AI's decisions.
// Waits for the rest of the entity layer: the control values and their update.

#include "NControllerComponent.h"

class NAIControllerComponent : public NControllerComponent {
    N_DECLARE_RTTI(NAIControllerComponent, NControllerComponent)
public:
    explicit NAIControllerComponent(EEnforcement enforcement = kEnforce);
    ~NAIControllerComponent() override;

    NHashedString GetSerialDataTag() override;  // "AIController"
    void WriteSerialData(NDefFileNode& block) override;
};
