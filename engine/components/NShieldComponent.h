#pragma once
// Blocks damage from the front.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NShieldComponent : public NSerialComponent {
    N_DECLARE_RTTI(NShieldComponent, NSerialComponent)
public:
    explicit NShieldComponent(EEnforcement enforcement = kEnforce);
    ~NShieldComponent() override;

    NHashedString GetSerialDataTag() override;  // "Shield"
    void WriteSerialData(NDefFileNode& block) override;
};
