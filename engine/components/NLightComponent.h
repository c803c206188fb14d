#pragma once
// A light its entity casts.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NLightComponent : public NSerialComponent {
    N_DECLARE_RTTI(NLightComponent, NSerialComponent)
public:
    explicit NLightComponent(EEnforcement enforcement = kEnforce);
    ~NLightComponent() override;

    NHashedString GetSerialDataTag() override;  // "Light"
    void WriteSerialData(NDefFileNode& block) override;
};
