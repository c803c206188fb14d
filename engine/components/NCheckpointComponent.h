#pragma once
// A place the player restarts from.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NCheckpointComponent : public NSerialComponent {
    N_DECLARE_RTTI(NCheckpointComponent, NSerialComponent)
public:
    explicit NCheckpointComponent(EEnforcement enforcement = kEnforce);
    ~NCheckpointComponent() override;

    NHashedString GetSerialDataTag() override;  // "Checkpoint"
    void WriteSerialData(NDefFileNode& block) override;
};
