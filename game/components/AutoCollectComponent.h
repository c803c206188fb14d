#pragma once
// Sends a freshly built pickup off from where it appeared: on the first fixed game step after the
// entity is built it adds 100 units per second in a random direction to the entity's velocity, once.
// Nothing is saved, so a restored pickup moves off again.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class AutoCollectComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(AutoCollectComponent, NSerialComponent)
public:
    static constexpr float kImpulse = 100.0f;  // units per second added once

    bool fired = false;  // the impulse's one chance has come (with or without a spatial component to take it)

    explicit AutoCollectComponent(EEnforcement enforcement = kEnforce);
    ~AutoCollectComponent() override;

    void Tick(uint8_t group, float timeStep) override;  // the first fixed step: the impulse
    void PostTick(uint8_t, float) override {}

    NHashedString GetSerialDataTag() override;        // "AutoCollect"
    void WriteSerialData(NDefFileNode&) override {}  // nothing
};
