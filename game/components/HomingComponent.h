#pragma once
// Steers a moving entity (a homing shot) toward a target entity: each fixed step its velocity turns
// toward the target at a limited rate while its speed stays exactly as launched. Planar: the z
// difference is ignored. The target is named by an entity token ("Player") and resolved once, when the
// definition is read; once it is gone the owner flies straight on. Nothing is saved. Main thread only.

#include "NHandle.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"

class HomingComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(HomingComponent, NSerialComponent)
public:
    NHandle Target;         // "Target": the entity token's entity at read time
    bool Lazy = true;       // "Lazy": kept; the steering does not depend on it
    float Speed = 10000.0f; // "Speed": the part of the turn taken per second (the default turns fully each step)

    explicit HomingComponent(EEnforcement enforcement = kEnforce);
    ~HomingComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Homing"
    void WriteSerialData(NDefFileNode&) override {}

    void Tick(uint8_t group, float step) override;  // fixed step: the turn toward the target
    void PostTick(uint8_t, float) override {}
};
