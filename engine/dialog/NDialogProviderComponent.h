#pragma once
// The side of a dialog that speaks: a character's dialog tree.
// Waits for the dialog subsystem: the dialog tree, its nodes and saved state; whom it talks to and
// whether a dialog was started are kept now.

#include "NSerialComponent.h"

class NDialogProviderComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDialogProviderComponent, NSerialComponent)
public:
    NHandle consumer;    // the consumer it talks to
    bool dialogActive;   // a dialog was started

    explicit NDialogProviderComponent(EEnforcement enforcement = kEnforce);
    ~NDialogProviderComponent() override;

    void StartDialog();  // from the tree's first node

    NHashedString GetSerialDataTag() override;  // "DialogProvider"
    void WriteSerialData(NDefFileNode& block) override;
};
