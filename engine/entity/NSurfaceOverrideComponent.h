#pragma once
// Replaces the surface names of the contacts its entity reports.
// Waits for the rest of the entity layer: the override table (and the collision subsystem, which applies it).

#include "NSerialComponent.h"

class NSurfaceOverrideComponent : public NSerialComponent {
    N_DECLARE_RTTI(NSurfaceOverrideComponent, NSerialComponent)
public:
    explicit NSurfaceOverrideComponent(EEnforcement enforcement = kEnforce);
    ~NSurfaceOverrideComponent() override;

    NHashedString GetSerialDataTag() override;  // "SurfaceOverride"
    void WriteSerialData(NDefFileNode& block) override;
};
