#pragma once
// Runs its entity's behaviour sets.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NAIComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAIComponent, NSerialComponent)
public:
    explicit NAIComponent(EEnforcement enforcement = kEnforce);
    ~NAIComponent() override;

    NHashedString GetSerialDataTag() override;  // "AI"
    void WriteSerialData(NDefFileNode& block) override;
};
