#pragma once
// The side its entity fights on, which decides friend and enemy.
// Waits for the rest of the entity layer: the allegiance flags and the friend and enemy tests.

#include "NSerialComponent.h"

class NAllegianceComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAllegianceComponent, NSerialComponent)
public:
    explicit NAllegianceComponent(EEnforcement enforcement = kEnforce);
    ~NAllegianceComponent() override;

    NHashedString GetSerialDataTag() override;  // "Allegiance"
    void WriteSerialData(NDefFileNode& block) override;
};
