#pragma once
// Game-specific per-instance settings.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NSPIComponent : public NSerialComponent {
    N_DECLARE_RTTI(NSPIComponent, NSerialComponent)
public:
    explicit NSPIComponent(EEnforcement enforcement = kEnforce);
    ~NSPIComponent() override;

    NHashedString GetSerialDataTag() override;  // "SPI"
    void WriteSerialData(NDefFileNode& block) override;
};
