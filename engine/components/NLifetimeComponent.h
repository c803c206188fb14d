#pragma once
// Limits how long an entity exists: counts its lifetime down in the fixed game step and deletes the
// entity permanently when the time is up. In its last seconds the entity blinks, slowly and then fast,
// with a phase of its own so that several expiring entities do not blink in step.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class NLifetimeComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NLifetimeComponent, NSerialComponent)
public:
    float LifetimeRemaining;  // seconds of game time left; 10 by default
    float FlickerStagger;     // blink phase offset, radians in [0, 2 pi), drawn at construction
    float Slow;               // below this many seconds left, 10 blinks per second
    float Fast;               // below this many, 20 per second

    explicit NLifetimeComponent(EEnforcement enforcement = kEnforce);
    ~NLifetimeComponent() override;

    // Whether the entity shows at that game time (the sine of the blink phase is not negative); also true
    // above the thresholds, where the blinking leaves visibility alone.
    bool IsBlinkVisible(float gameTime) const;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Lifetime"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float timeStep) override;      // fixed step: counts down, deletes at 0
    void PostTick(uint8_t group, float timeStep) override;  // per frame: blinks
};
