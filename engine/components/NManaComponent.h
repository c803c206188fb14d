#pragma once
// A small integer pool that hostile sources drain, with a short invulnerability after each drain, firing
// "OnDamaged" and "OnDepleted" like a health bar. Nothing is saved: a rebuilt entity starts from its
// definition.

#include "NDelegate.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"

class NEntity;

class NManaComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NManaComponent, NSerialComponent)
public:
    // Invulnerability after a drain: a second for the player's side, shorter for everyone else.
    static constexpr float kPlayerCooldown = 1.0f;
    static constexpr float kOtherCooldown = 0.275f;

    NDelegate<VOID_TYPE, NEntity*, NHandle> depletedCallbacks;  // (owner, source) after "OnDepleted"
    NDelegate<VOID_TYPE, NEntity*, NHandle> damagedCallbacks;   // (owner, source) after "OnDamaged"
    int current;     // 3; kept within 0..maximum
    int maximum;     // 3
    float cooldown;  // seconds until the next drain counts; runs below 0 and stays there

    explicit NManaComponent(EEnforcement enforcement = kEnforce);
    ~NManaComponent() override;

    void SetMax(int value);      // maximum = value; current = min(value, max(current, 0))
    void SetCurrent(int value);  // current = min(maximum, max(value, 0))
    void Refill() { current = maximum; }
    void Add(int amount);        // only below the maximum; never past it
    // Drains amount from a hostile (or unresolvable) source outside the cooldown; fires the events.
    void Damage(int amount, NHandle source);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Max", then "Default"
    NHashedString GetSerialDataTag() override;  // "Mana"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
    void Tick(uint8_t group, float timeStep) override;      // fixed step: the cooldown runs down
    void PostTick(uint8_t group, float timeStep) override;  // nothing
};
