#pragma once
// Health and shield, damage thresholds, dying and its flashes.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NHealthComponent : public NSerialComponent {
    N_DECLARE_RTTI(NHealthComponent, NSerialComponent)
public:
    explicit NHealthComponent(EEnforcement enforcement = kEnforce);
    ~NHealthComponent() override;

    NHashedString GetSerialDataTag() override;  // "Health"
    void WriteSerialData(NDefFileNode& block) override;
};
