#pragma once
// The boomerang arc: a constant acceleration along the owner's facing (against it for a negative Acc),
// so that an entity thrown one way slows, stops and flies back. The thrower gives the launch velocity
// and the facing; this only writes the acceleration, at the build and again every fixed step. Nothing
// is saved. Main thread only.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class BoomerangComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(BoomerangComponent, NSerialComponent)
public:
    float Acc = 0.0f;  // "Acc": pixels per second squared along the facing

    explicit BoomerangComponent(EEnforcement enforcement = kEnforce);
    ~BoomerangComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Acc" when present
    void PostBuildComponent(NHandle context, bool restored) override;      // the acceleration at once
    NHashedString GetSerialDataTag() override;                              // "Boomerang"
    void WriteSerialData(NDefFileNode&) override {}

    void Tick(uint8_t group, float step) override;  // fixed step: the acceleration again
    void PostTick(uint8_t, float) override {}

    bool ApplyAcceleration();  // false when the owner lacks its spatial or facing component
};
