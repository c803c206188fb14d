#pragma once
// A place the player restarts from.
// Waits for the gameplay components: what activating it does for the player and the saved state; who
// activated it is kept now.

#include "NSerialComponent.h"

class NCheckpointComponent : public NSerialComponent {
    N_DECLARE_RTTI(NCheckpointComponent, NSerialComponent)
public:
    bool activated;
    NHandle activator;  // who activated it last

    explicit NCheckpointComponent(EEnforcement enforcement = kEnforce);
    ~NCheckpointComponent() override;

    void Activate(NHandle by);

    NHashedString GetSerialDataTag() override;  // "Checkpoint"
    void WriteSerialData(NDefFileNode& block) override;
};
