// The health component's damage pipeline: the gate, god mode, shield and health, thresholds, kills and knockback.
#include <algorithm>
#include <cmath>

#include "NAIComponent.h"
#include "NAllegianceComponent.h"
#include "NAnimComponent.h"
#include "NCollisionComponent.h"
#include "NEntity.h"
#include "NGodModeComponent.h"
#include "NHealthComponent.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

bool IsFiniteVector(NVec3 const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// Every sequence but the hurt animations stops, rewound: a depleted entity shows only its hurt pose.
void StopAllExcept(NAnimComponent* anim, NHashedString keep, NHashedString keepLoop) {
    NUtilVector<NHashedString> names;
    for (NUtilMapIter<NAnimComponent::Sequence, NHashedString> it(anim->sequences); it.valid(); it.next()) names.push(it.node->key);
    for (uint32_t i = 0; i < names.count; ++i) {
        if (names[i] != keep && (keepLoop == NHashedString() || names[i] != keepLoop)) anim->Stop(names[i], true);
    }
}

}  // namespace

void NHealthComponent::ApplyDamage(DamageInstance& damage) { ApplyDamageAt(damage, 0); }

void NHealthComponent::ApplyDamageAt(DamageInstance& damage, int depth) {
    NHandle const self = GetHandle();
    GlobalDamageHooks(damage);
    if (!IsAlive(self, this)) return;
    if (DamageModifier.functions.count > 0) damage.Damage = DamageModifier(owner, damage.Causer, damage.Damage, damage.ViaWeakPoint, damage.Type);
    // A blow of no finite size would leave the health no number, which no later blow or heal repairs.
    if (!std::isfinite(damage.Damage)) {
        LogLine(FormatString("NHealthComponent: ignored a blow of %f.", static_cast<double>(damage.Damage)));
        return;
    }

    if (bIsWeakPoint) {
        NHealthComponent* const base = BaseHealth(this);
        // A chain of weak points based on one another in a ring would forward for ever.
        if (base == nullptr || base == this || depth >= kMaxWeakPointSteps) return;
        damage.ViaWeakPoint = true;
        base->ApplyDamageAt(damage, depth + 1);
        return;
    }
    if (!CanTakeDamage(damage) || !IsAlive(self, this)) return;
    if (Health + Shield <= 0.0f) return;

    damage.Applied = true;
    StartKnockback(damage);
    RemInvTime = MyInvDuration;
    float const oldHealth = Health;

    NGodModeComponent* const god = owner != nullptr ? owner->GetComponent<NGodModeComponent>() : nullptr;
    if (god == nullptr || !god->bEnabled || damage.Forced) {
        float amount = damage.Damage;
        if (bIntegerHealth) amount = amount > 0.0f ? std::max(1.0f, std::floor(amount)) : 0.0f;
        float const absorbed = Shield > 0.0f ? std::min(amount, Shield) : 0.0f;
        Shield = std::max(0.0f, Shield - absorbed);
        // A negative amount (through the modifier or the damage rules) heals, but never past the maximum.
        float const raised = std::max(0.0f, Health - (amount - absorbed));
        Health = raised > Health ? std::max(Health, std::min(raised, MaxHealth)) : raised;
        if (bIntegerHealth) {
            Health = std::floor(Health);
            Shield = std::floor(Shield);
        }
    }

    // Highest first: a blow through several levels runs them from the top down.
    for (uint32_t i = 0; i < Thresholds.count; ++i) {
        if (Thresholds[i].Value < oldHealth && Thresholds[i].Value >= Health) {
            ExecuteNodeChildren(Thresholds[i].Actions, self, damage.Causer);
            if (!IsAlive(self, this)) return;
        }
    }

    SetHurtState(Health + Shield <= 0.0f && bWantsBossDying ? kBossDying : kHurt);
    static NHashedString const onDamaged("OnDamaged"), onDepleted("OnDepleted");
    if (!FireAndCheck(onDamaged, self, damage.Causer)) return;
    if (!CallHooks(OnDamagedHooks, self, owner, damage.Causer, damage.Damage, damage.ViaWeakPoint, damage.Type)) return;
    if (Health + Shield > 0.0f) return;

    if (NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(owner)) spatial->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
    if (NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(owner)) collision->EnableCollision(false);
    if (NAIComponent* const ai = ResolveComponent<NAIComponent>(owner)) ai->Kill();
    if (NAnimComponent* const anim = ResolveComponent<NAnimComponent>(owner)) StopAllExcept(anim, MyHurtAnim, MyHurtAnimLoop);
    NEntity* const killer = CastRelated<NEntity>(damage.Causer.GetObject());
    Killer = killer != nullptr ? killer->GetHandle() : NHandle();
    if (!FireAndCheck(onDepleted, self, damage.Causer)) return;
    CallHooks(OnDepletedHooks, self, owner, damage.Causer, damage.Damage, damage.ViaWeakPoint, damage.Type);
}

bool NHealthComponent::CanTakeDamage(DamageInstance& damage) {
    bool verdict = false;
    if (RemInvTime <= 0.0f) {
        // The target's side is asked about the attacker's: first the responsible entity, then the striker.
        NAllegianceComponent* const mine = ResolveComponent<NAllegianceComponent>(owner);
        if (mine != nullptr) {
            NAllegianceComponent* const instigator = ResolveComponent<NAllegianceComponent>(damage.Instigator.GetObject());
            NAllegianceComponent* const causer = ResolveComponent<NAllegianceComponent>(damage.Causer.GetObject());
            verdict = (instigator != nullptr && mine->IsEnemyOf(instigator)) || (causer != nullptr && mine->IsEnemyOf(causer));
        }
    }
    if (verdict) {
        if (bIsBoss) verdict = damage.ViaWeakPoint;
        if (bIsWeakPoint) verdict = false;
        if (verdict) verdict = damage.CanDamage;
    }
    if (DamageFilter.functions.count > 0) verdict = DamageFilter(owner, damage.Causer, verdict, damage.ViaWeakPoint, damage.Type);
    return verdict;
}

void NHealthComponent::Kill(DamageInstance& damage) {
    damage.Damage = Health + Shield;
    damage.Forced = true;
    ApplyDamage(damage);
}

void NHealthComponent::StartKnockback(DamageInstance& damage) {
    if (!std::isfinite(damage.Knockback) || !std::isfinite(damage.Falloff) || !IsFiniteVector(damage.Direction)) {
        LogLine(FormatString("NHealthComponent: ignored a knockback of %f with falloff %f.", static_cast<double>(damage.Knockback),
                             static_cast<double>(damage.Falloff)));
        return;
    }
    float const length = damage.Direction.Length();
    float scale = 1.0f / length;
    if (!std::isfinite(scale)) scale = 0.0f;  // no direction: no push
    damage.Knockback = std::fabs(damage.Knockback);
    float const speed = damage.Direction.x * scale * damage.Knockback;
    // A weaker blow never shortens a running knockback.
    if (std::fabs(KnockbackSpeed) < std::fabs(speed)) KnockbackSpeed = speed;
    KnockbackFalloff = damage.Falloff;
}

void NHealthComponent::UpdateKnockback(float dt) {
    if (std::fabs(KnockbackSpeed) > kKnockbackMoveSpeed) {
        if (NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(owner)) spatial->Game_Curr.Velocity.x += KnockbackSpeed;
        if (NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(owner)) collision->SetPrimitivesResponseType(kCollisionResponseSlide);
    }
    KnockbackSpeed += std::min(std::max(dt * KnockbackFalloff, 0.0f), 1.0f) * (0.0f - KnockbackSpeed);
    if (std::fabs(KnockbackSpeed) < kKnockbackStopSpeed) KnockbackSpeed = 0.0f;
}

void NHealthComponent::StopKnockback() { KnockbackSpeed = 0.0f; }

void NHealthComponent::StopKnockbackAgainstWall(NCollisionResult const& contact) {
    // A wall facing against the push (normal and speed of different signs) ends it; one behind does not.
    if (std::fabs(Sign(contact.normal.x) - Sign(KnockbackSpeed)) > 0.5f) KnockbackSpeed = 0.0f;
}

bool NHealthComponent::IsKnockedBack() const { return std::fabs(KnockbackSpeed) >= kKnockbackStopSpeed; }
