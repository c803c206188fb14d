#pragma once
// Its entity's close attacks.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NMeleeComponent : public NSerialComponent {
    N_DECLARE_RTTI(NMeleeComponent, NSerialComponent)
public:
    explicit NMeleeComponent(EEnforcement enforcement = kEnforce);
    ~NMeleeComponent() override;

    NHashedString GetSerialDataTag() override;  // "Melee"
    void WriteSerialData(NDefFileNode& block) override;
};
