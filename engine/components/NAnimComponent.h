#pragma once
// Plays its entity's animation sequences.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NAnimComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAnimComponent, NSerialComponent)
public:
    explicit NAnimComponent(EEnforcement enforcement = kEnforce);
    ~NAnimComponent() override;

    NHashedString GetSerialDataTag() override;  // "Anim"
    void WriteSerialData(NDefFileNode& block) override;
};
