#pragma once
// Lets its entity be picked up, stowed and put back into play.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NPickupComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPickupComponent, NSerialComponent)
public:
    explicit NPickupComponent(EEnforcement enforcement = kEnforce);
    ~NPickupComponent() override;

    NHashedString GetSerialDataTag() override;  // "Pickup"
    void WriteSerialData(NDefFileNode& block) override;
};
