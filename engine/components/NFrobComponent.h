#pragma once
// Lets the player interact with its entity.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NFrobComponent : public NSerialComponent {
    N_DECLARE_RTTI(NFrobComponent, NSerialComponent)
public:
    explicit NFrobComponent(EEnforcement enforcement = kEnforce);
    ~NFrobComponent() override;

    NHashedString GetSerialDataTag() override;  // "Frob"
    void WriteSerialData(NDefFileNode& block) override;
};
