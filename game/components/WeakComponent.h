#pragma once
// A mark and nothing more: saved under "Weak", with no keys, no state and no behaviour. No component
// word of the game's factory makes it; code adds it where it wants the mark.

#include "NSerialComponent.h"

class WeakComponent : public NSerialComponent {
    N_DECLARE_RTTI(WeakComponent, NSerialComponent)
public:
    explicit WeakComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    ~WeakComponent() override {}

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override { NSerialComponent::ReadDefinition(node, fromSave); }
    NHashedString GetSerialDataTag() override;  // "Weak"
    void WriteSerialData(NDefFileNode&) override {}
};
