#pragma once
// Lets the player interact with its entity.
// Waits for the gameplay components: the interaction itself, its prompt and saved state; whether the
// entity may be interacted with is kept now.

#include "NSerialComponent.h"

class NFrobComponent : public NSerialComponent {
    N_DECLARE_RTTI(NFrobComponent, NSerialComponent)
public:
    bool frobbable;  // "bFrobbable": the player may interact with the entity

    explicit NFrobComponent(EEnforcement enforcement = kEnforce);
    ~NFrobComponent() override;

    NHashedString GetSerialDataTag() override;  // "Frob"
    void WriteSerialData(NDefFileNode& block) override;
};
