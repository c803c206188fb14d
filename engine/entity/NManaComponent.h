#pragma once
// A pool of mana that abilities spend and that refills over time.
// Waits for the rest of the entity layer: the pool, its refill and saved state.

#include "NSerialComponent.h"

class NManaComponent : public NSerialComponent {
    N_DECLARE_RTTI(NManaComponent, NSerialComponent)
public:
    explicit NManaComponent(EEnforcement enforcement = kEnforce);
    ~NManaComponent() override;

    NHashedString GetSerialDataTag() override;  // "Mana"
    void WriteSerialData(NDefFileNode& block) override;
};
