#pragma once
// Spawns entities from definitions, within counts and times.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NSpawnComponent : public NSerialComponent {
    N_DECLARE_RTTI(NSpawnComponent, NSerialComponent)
public:
    explicit NSpawnComponent(EEnforcement enforcement = kEnforce);
    ~NSpawnComponent() override;

    NHashedString GetSerialDataTag() override;  // "Spawn"
    void WriteSerialData(NDefFileNode& block) override;
};
