#pragma once
// Hit points with an absorbing shield, timed invulnerability and stun, a hurt and a boss-dying state with
// colour flashes, horizontal knockback, weak points that pass their damage on to the entity they sit on,
// and health thresholds that run script actions. Every blow reaches an entity through ApplyDamage: the
// game's damage rules (GlobalDamageHooks) see the record first, then the owner's modifier, the gate
// (allegiance, invulnerability, bosses and weak points), god mode, the shield and the health, the
// thresholds, the hurt state and the events "OnDamaged" and "OnDepleted". A depleted entity dies when its
// hurt or dying time runs out ("OnDied", marked deleted); a heal above 0 before then revives it.
//
// The class is split by concern: this file's source holds the data, definitions, saves and setters;
// NHealthComponentDamage.cpp the damage pipeline and knockback; NHealthComponentHurt.cpp the hurt
// state, the timers, death, healing and the flashes.
//
// Main thread only. Events and hooks may destroy the entity: nothing of the component is touched after
// one has done so.

#include "DamageInstance.h"
#include "NDelegate.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NUtilVector.h"

class NEntity;
struct NCollisionResult;

// A health level whose crossing runs script actions.
struct DamageThreshold {
    float Value = 0.0f;    // the health level
    NDefFileNode Actions;  // copies of the "Threshold" node's children (its "Action" and "Query" blocks)
};

class NHealthComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NHealthComponent, NSerialComponent)
public:
    // How many weak points a chain may pass through before it is taken for a loop.
    static constexpr int kMaxWeakPointSteps = 16;
    // Knockback moves the owner while its speed exceeds this, and is dropped once below the second.
    static constexpr float kKnockbackMoveSpeed = 10.0f;
    static constexpr float kKnockbackStopSpeed = 4.0f;
    // The colour cycles: a hurt entity runs four colours at 60 a second, a dying boss three at 24.
    static constexpr float kHurtFlashFreq = 60.0f;
    static constexpr int kHurtFrames = 4;
    static constexpr float kDyingFlashFreq = 24.0f;
    static constexpr int kDyingFrames = 3;

    enum EHurtState { kNotHurt = 0, kHurt = 1, kBossDying = 2 };

    typedef NDelegate<VOID_TYPE, NEntity*, NHandle, float, bool, NHashedString> DamageHooks;  // (owner, causer, amount, via weak point, type)
    typedef NDelegate<VOID_TYPE, NEntity*, NHandle> PartyHooks;                            // (owner, killer or healer)

    DamageHooks OnDamagedHooks;    // after "OnDamaged"
    DamageHooks OnDepletedHooks;   // after "OnDepleted"
    PartyHooks OnDiedHooks;        // after "OnDied", with the killer
    PartyHooks OnRevivedHooks;     // after "OnRevived", with the healer
    PartyHooks OnRefilledHooks;    // after "OnRefilled", with the healer
    // When not empty: the amount of every blow becomes its result (owner, causer, amount, via weak point, type).
    NDelegate<float, NEntity*, NHandle, float, bool, NHashedString> DamageModifier;
    // When not empty: the gate's verdict becomes its result (owner, causer, the gate's own verdict, via weak point, type).
    NDelegate<bool, NEntity*, NHandle, bool, bool, NHashedString> DamageFilter;

    float Health;             // "Default" / saved "Health": current hit points, kept in [0, MaxHealth] by the setters
    float MaxHealth;          // "Max" / "MaxHealth"
    float Shield;             // saved "Shield": absorbs damage before Health; never negative
    bool bIntegerHealth;      // "Integer": amounts are floored, and a blow or heal counts at least 1
    float MyInvDuration;      // "InvTime" / "MyInvDuration": invulnerability after each accepted blow and after revival
    float MyStunDuration;     // "StunTime" / "MyStunDuration": length of the hurt state
    float MyDyingDuration;    // "DyingTime" / "MyDyingDuration": length of the boss-dying state
    float RemInvTime;         // "RemInvTime": invulnerable while above 0; keeps falling below
    float RemStunTime;        // "RemStunTime": hurt or dying time left
    bool bStunned;            // "bStunned": kept and saved only
    bool bFreezeWhenStunned;  // "Freeze" / "bFreezeWhenStunned": the whole hurt state incapacitates, not only dying
    bool bIsBoss;             // "Boss" / "bIsBoss": damage counts only when it arrives through a weak point
    bool bIsWeakPoint;        // "WeakPoint" / "bIsWeakPoint": passes all damage to its base's health, takes none
    float KnockbackSpeed;     // "KnockbackSpeed": signed speed added to the owner's velocity x each fixed step
    float KnockbackFalloff;   // "KnockbackFalloff": share of the speed lost per second
    int MyHurtState;          // "MyHurtState": EHurtState
    float HurtFlashFreq;      // "HurtFlashFreq": colour-cycle (and blink) rate of the last hurt state; 1 before any
    int NumHurtFrames;        // "NumHurtFrames": colours in the cycle
    NHandle Killer;           // "Killer": the entity whose blow depleted the component
    NHashedString MyHurtAnim;      // "HurtAnim" / "MyHurtAnim": played when hurt; "NULL": none
    NHashedString MyHurtAnimLoop;  // "HurtAnimLoop": left playing when depleted, stopped when the hurt state ends
    bool bWantsBossDying;     // "Boss", then "BossDying" / "bWantsBossDying": depletion enters the boss-dying state
    NUtilVector<DamageThreshold> Thresholds;  // "Threshold" children; highest Value first once built

    // Every blow passes these first, in order: the game installs its damage rules here at start-up. A hook
    // may change any field of the record.
    static NDelegate<VOID_TYPE, DamageInstance&> GlobalDamageHooks;

    explicit NHealthComponent(EEnforcement enforcement = kEnforce);  // 1 of 1, not hurt; ticks in the fixed step and per frame
    ~NHealthComponent() override;

    // The health that really takes damage for a component: along weak points, each to the health of the
    // entity its owner is based on (the owner needs an attachment and a basing component). The component
    // itself when it is no weak point or when the chain breaks or loops; null for null. redirected (when
    // given) tells whether a step was taken.
    static NHealthComponent* ResolveWeakPoint(NHealthComponent* component, bool* redirected = nullptr);

    void SetMaxHealth(float value);  // then Health clamped into [0, value]; no number changes nothing
    void SetHealth(float value);     // clamped into [0, MaxHealth]; no number changes nothing
    void SetShield(float value);     // at least 0; no number changes nothing
    bool IsIncapacitated() const;    // hurt with bFreezeWhenStunned; otherwise hurt and depleted

    // Damage (NHealthComponentDamage.cpp).
    void ApplyDamage(DamageInstance& damage);     // the whole pipeline; Applied set when the blow counted
    bool CanTakeDamage(DamageInstance& damage);   // the gate
    void Kill(DamageInstance& damage);            // Health + Shield as a forced blow
    void StartKnockback(DamageInstance& damage);  // takes the record's knockback unless a stronger one runs
    void UpdateKnockback(float dt);               // the owning actor's fixed step: pushes and decays the knockback
    void StopKnockback();
    void StopKnockbackAgainstWall(NCollisionResult const& contact);  // ends it when the wall stands against it
    bool IsKnockedBack() const;

    // Hurt state, death and healing (NHealthComponentHurt.cpp).
    void SetHurtState(int state);  // needs the owner's sprite component; nothing without one
    void UpdateTimers(float dt);   // invulnerability and hurt time; death when a depleted entity's time runs out
    void UpdateFlash();            // the colour cycle while hurt, the blink while invulnerable
    void Heal(DamageInstance& heal);  // Health raised by heal.Damage up to MaxHealth; "OnRevived", "OnRefilled"
    void Refill(NHandle causer);      // heals to MaxHealth

    // Reads definition keys and "Threshold" children, then the saved keys of the "EZNode" child. Amounts
    // that are no finite number, or negative where they cannot be, are refused one by one with a log line.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // sorts Thresholds, highest first
    NHashedString GetSerialDataTag() override;  // "Health"
    void WriteSerialData(NDefFileNode& block) override;  // the twenty saved keys
    void Tick(uint8_t group, float timeStep) override;   // fixed step: UpdateTimers, UpdateFlash; per frame: UpdateFlash
    void PostTick(uint8_t group, float timeStep) override;  // nothing

private:
    void ApplyDamageAt(DamageInstance& damage, int depth);  // depth: weak points passed so far
    // The health of the entity a weak point's owner is based on, or null when a link is missing.
    static NHealthComponent* BaseHealth(NHealthComponent const* weakPoint);
    // Calls every entry of a hook list, re-reading the count after each, until the entity is gone; false
    // when it went (a hook destroyed it).
    template <class Hooks, class... Args>
    bool CallHooks(Hooks const& hooks, NHandle self, Args... args);
    // Whether the component behind self is still this one. Static: once an event or hook may have
    // destroyed the component, not even a member function of it is called.
    static bool IsAlive(NHandle self, NHealthComponent const* component) { return self.GetObject() == component; }
    bool FireAndCheck(NHashedString name, NHandle self, NHandle other);  // FireEvent, then IsAlive
    NHandle OwnerHandle() const;
};

template <class Hooks, class... Args>
bool NHealthComponent::CallHooks(Hooks const& hooks, NHandle self, Args... args) {
    for (uint32_t i = 0; i < hooks.functions.count; ++i) {
        if (hooks.functions.data[i] == nullptr) continue;
        NHealthComponent const* const component = this;
        hooks.functions.data[i](args...);
        if (!IsAlive(self, component)) return false;
    }
    return true;
}
