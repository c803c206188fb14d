#pragma once
// Makes its entity immune to damage while set.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NGodModeComponent : public NSerialComponent {
    N_DECLARE_RTTI(NGodModeComponent, NSerialComponent)
public:
    explicit NGodModeComponent(EEnforcement enforcement = kEnforce);
    ~NGodModeComponent() override;

    NHashedString GetSerialDataTag() override;  // "GodMode"
    void WriteSerialData(NDefFileNode& block) override;
};
