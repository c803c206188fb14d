#pragma once
// Named handles to the entities that handle events for this one (a bullet's shooter).
// Waits for the rest of the entity layer: the handler table and its saved state.

#include "NSerialComponent.h"

class NHandlerComponent : public NSerialComponent {
    N_DECLARE_RTTI(NHandlerComponent, NSerialComponent)
public:
    explicit NHandlerComponent(EEnforcement enforcement = kEnforce);
    ~NHandlerComponent() override;

    NHashedString GetSerialDataTag() override;  // "Handler"
    void WriteSerialData(NDefFileNode& block) override;
};
