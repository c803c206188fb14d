#pragma once
// A shadow its entity casts.
// Waits for the gameplay components: the shadow's placement under its entity and its drawing; whether
// the placement is fixed is kept now.

#include "NSerialComponent.h"

class NShadowComponent : public NSerialComponent {
    N_DECLARE_RTTI(NShadowComponent, NSerialComponent)
public:
    bool fixed;  // the ground placement was taken once and is kept

    explicit NShadowComponent(EEnforcement enforcement = kEnforce);
    ~NShadowComponent() override;

    void SetFixed(bool value);

    NHashedString GetSerialDataTag() override;  // "Shadow"
    void WriteSerialData(NDefFileNode& block) override;
};
