#include "NHealthComponent.h"

#include <cmath>

#include "NBasingComponent.h"
#include "NEntity.h"

NHealthComponent::NHealthComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), health(1.0f), maxHealth(1.0f), shield(0.0f), hurtAnim(), weakPoint(false), dead(false) {}

NHealthComponent::~NHealthComponent() {}

NHealthComponent* NHealthComponent::ResolveWeakPoint(NHealthComponent* component) {
    NHealthComponent* current = component;
    for (int step = 0; step < kMaxWeakPointSteps && current != nullptr && current->weakPoint; ++step) {
        NBasingComponent* const basing = CastRelated<NBasingComponent>(current);
        NHealthComponent* const next = basing != nullptr ? CastRelated<NHealthComponent>(basing->BaseParent) : nullptr;
        if (next == nullptr || next == current) return current;
        current = next;
    }
    return current != nullptr ? current : component;
}

void NHealthComponent::Heal(DamageInstance& heal) {
    // Not a number heals nothing; a negative heal is no heal either.
    if (!(heal.Damage > 0.0f)) return;
    float const raised = health + heal.Damage;
    health = maxHealth >= 0.0f && raised > maxHealth ? maxHealth : raised;
    if (health > 0.0f) dead = false;
    heal.Applied = true;
}

void NHealthComponent::Refill(NHandle) {
    if (maxHealth >= 0.0f) health = maxHealth;
    if (health > 0.0f) dead = false;
}

void NHealthComponent::SetMaxHealth(float value) {
    if (std::isnan(value)) return;
    maxHealth = value;
    if (maxHealth >= 0.0f && health > maxHealth) health = maxHealth;
    if (health < 0.0f) health = 0.0f;
}

void NHealthComponent::SetShield(float value) { shield = value > 0.0f ? value : 0.0f; }

NDelegate<VOID_TYPE, DamageInstance&> NHealthComponent::GlobalDamageHooks;

void NHealthComponent::ApplyDamage(DamageInstance& damage) {
    if (GlobalDamageHooks.functions.count > 0) GlobalDamageHooks(damage);
    if (!damage.CanDamage || !(damage.Damage > 0.0f) || dead) return;
    float rest = damage.Damage;
    float const absorbed = rest < shield ? rest : shield;
    shield -= absorbed;
    rest -= absorbed;
    if (maxHealth >= 0.0f) {
        health -= rest;
        if (health <= 0.0f) {
            health = 0.0f;
            dead = true;
        }
    }
    damage.Applied = true;
}

void NHealthComponent::Kill(DamageInstance& damage) {
    damage.Damage = health + shield;
    damage.Forced = true;
    ApplyDamage(damage);
}

void NHealthComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const healthKey("Health"), maxKey("MaxHealth"), shieldKey("Shield"), weakKey("WeakPoint"), hurtKey("HurtAnim");
    if (node.keys.contains(maxKey)) maxHealth = node.GetKeyValue(maxKey).ToFloat();
    health = node.keys.contains(healthKey) ? node.GetKeyValue(healthKey).ToFloat() : (node.keys.contains(maxKey) ? maxHealth : health);
    if (node.keys.contains(shieldKey)) SetShield(node.GetKeyValue(shieldKey).ToFloat());
    if (node.keys.contains(weakKey)) weakPoint = node.GetKeyValue(weakKey).ToBool();
    if (node.keys.contains(hurtKey)) hurtAnim = node.GetKeyValue(hurtKey).ToHashedString(false);
}

NHashedString NHealthComponent::GetSerialDataTag() {
    static NHashedString const StdTagHealth("Health");
    return StdTagHealth;
}

void NHealthComponent::WriteSerialData(NDefFileNode&) {}
