#pragma once
// What its entity collects, and what collects it, on touch.
// Waits for the rest of the entity layer: the collect rule.

#include "NSerialComponent.h"

class NCollectComponent : public NSerialComponent {
    N_DECLARE_RTTI(NCollectComponent, NSerialComponent)
public:
    explicit NCollectComponent(EEnforcement enforcement = kEnforce);
    ~NCollectComponent() override;

    NHashedString GetSerialDataTag() override;  // "Collect"
    void WriteSerialData(NDefFileNode& block) override;
};
