#pragma once
// The side of a dialog that speaks: a character's dialog tree.
// Waits for the dialog subsystem: the dialog tree, its nodes and saved state.

#include "NSerialComponent.h"

class NDialogProviderComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDialogProviderComponent, NSerialComponent)
public:
    explicit NDialogProviderComponent(EEnforcement enforcement = kEnforce);
    ~NDialogProviderComponent() override;

    NHashedString GetSerialDataTag() override;  // "DialogProvider"
    void WriteSerialData(NDefFileNode& block) override;
};
