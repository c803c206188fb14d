#pragma once
// A shadow its entity casts.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NShadowComponent : public NSerialComponent {
    N_DECLARE_RTTI(NShadowComponent, NSerialComponent)
public:
    explicit NShadowComponent(EEnforcement enforcement = kEnforce);
    ~NShadowComponent() override;

    NHashedString GetSerialDataTag() override;  // "Shadow"
    void WriteSerialData(NDefFileNode& block) override;
};
