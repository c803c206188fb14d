#pragma once
// Health and shield, damage thresholds, dying and its flashes.
// Waits for the gameplay components: damage rules, god mode, knockback, dying and its flashes, the
// events and the saved state. What the logic commands change is here now: health, maximum and shield,
// healing, refilling, killing, the hurt animation's name and the weak-point link.

#include "DamageInstance.h"
#include "NDelegate.h"
#include "NSerialComponent.h"

class NHealthComponent : public NSerialComponent {
    N_DECLARE_RTTI(NHealthComponent, NSerialComponent)
public:
    // How many weak points a chain may pass through before it is taken for a loop.
    static constexpr int kMaxWeakPointSteps = 16;

    float health;          // "Health"
    float maxHealth;       // "MaxHealth"; negative: cannot be used up
    float shield;          // "Shield"; never below 0
    NHashedString hurtAnim;  // "HurtAnim": the animation played when hurt
    bool weakPoint;        // "WeakPoint": damage and healing go to the health of the entity it is based on
    bool dead;             // used up by damage or a kill

    // Hooks every damage record passes through first, in order, before the health looks at it: the game
    // appends its damage rules here at start-up. A hook may change any field of the record.
    static NDelegate<VOID_TYPE, DamageInstance&> GlobalDamageHooks;

    explicit NHealthComponent(EEnforcement enforcement = kEnforce);
    ~NHealthComponent() override;

    // The health that a weak point stands for: along "WeakPoint" components to the health of the entity
    // each is based on. The component itself when it is no weak point, or when the chain breaks or loops.
    static NHealthComponent* ResolveWeakPoint(NHealthComponent* component);

    void Heal(DamageInstance& heal);        // health raised by heal.Damage, at most to the maximum; revives
    void Refill(NHandle instigator);        // health to the maximum
    void SetMaxHealth(float value);         // health clamped into 0..value
    void SetShield(float value);            // at least 0
    void ApplyDamage(DamageInstance& damage);  // the global hooks, then shield first, then health; Applied set when it took effect
    void Kill(DamageInstance& damage);      // forced damage of health plus shield

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Health", "MaxHealth", "Shield", "WeakPoint", "HurtAnim"
    NHashedString GetSerialDataTag() override;  // "Health"
    void WriteSerialData(NDefFileNode& block) override;
};
