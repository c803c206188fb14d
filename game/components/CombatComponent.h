#pragma once
// What an entity needs to fight: the stats of the hits it deals, whether it is a weapon, the enemy it is
// engaged with and a priority list of default targets. Weapons (definition "Role" "weapon") resolve their
// hits once per fixed step, after everything has moved (CombatComponentHits.cpp): each newly touched
// entity with health takes one DamageInstance per contact, and the wielder recoils from a blow that
// achieved nothing or bounces off a thrust. The player asks its own component whether a swing or its
// recovery is playing. Saves the target and the live default targets. Main thread only.

#include <initializer_list>

#include "NHandle.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NUtilMap.h"
#include "NUtilSet.h"
#include "NUtilVector.h"

class NAnimComponent;
class NCollisionInterface;
class NEntity;
struct NVec3;

class CombatComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(CombatComponent, NSerialComponent)
public:
    static constexpr int kTickPriority = -50;     // before the entities that read the targets this step
    static constexpr float kRecoilBase = 32.0f;   // recoil speed of a blow that achieved nothing
    static constexpr float kRecoilPerDepth = 64.0f;
    static constexpr float kRecoilFalloff = 10.0f;

    bool bIsWeapon = false;
    NUtilSet<NCollisionInterface*> hitInterfaces;     // hit when the contact began and touched since; identities only
    NUtilVector<NCollisionInterface*> touchedInterfaces;  // touched in the current step
    NUtilVector<NCollisionInterface*> releasedInterfaces; // scratch: no longer touched
    NHandle TargetEnemy;
    NUtilMap<NUtilVector<NHandle>, float> DefTargets;    // by priority
    float damage = 0.0f;
    float knockback = 0.0f;
    float falloff = 1.0f;
    NHashedString type;

    explicit CombatComponent(EEnforcement enforcement = kEnforce);
    ~CombatComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Combat"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float timeStep) override;      // fixed step: dead default targets pruned
    void PostTick(uint8_t group, float timeStep) override;  // fixed step, weapons: ResolveHits

    void SetTargetEnemy(NHandle target) { TargetEnemy = target; }
    NHandle GetTargetEnemy();    // TargetEnemy while it lives, else GetDefaultTarget
    NHandle GetDefaultTarget();  // the first handle of the highest non-empty bucket that lives
    void AddDefTarget(NHandle target, float priority);  // a handle that resolves to nothing is ignored

    bool IsAttacking() const;         // a swing or thrust plays
    bool IsInAttackCooldown() const;  // a swing's recovery plays
    // The same two questions of an animation, for an entity that fights without the component.
    static bool AttackPlaying(NAnimComponent const* anim);
    static bool AttackCooldownPlaying(NAnimComponent const* anim);
    bool IsDownThrusting() const;
    bool IsUpThrusting() const;
    bool IsStabbingUp() const;
    bool IsThrusting() const;

    // One step of a weapon's hits with the wielder's displacement this step (CombatComponentHits.cpp).
    void ResolveHits(NVec3 const& displacement);
    // Who is ultimately responsible for what the handle names: its handler, else the wielder it is
    // attached to, and onward; itself when it has neither.
    static NHandle ResolveInstigator(NHandle handle);

private:
    static bool AnyPlaying(NAnimComponent const* anim, std::initializer_list<char const*> names);
    NAnimComponent const* Anim() const;
};
