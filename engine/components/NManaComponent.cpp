#include "NManaComponent.h"

#include <algorithm>

#include "NAllegianceComponent.h"
#include "NEntity.h"

NManaComponent::NManaComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NTickableGameFixed(), depletedCallbacks(), damagedCallbacks(), current(3), maximum(3), cooldown(0.0f) {}

NManaComponent::~NManaComponent() {}

void NManaComponent::SetMax(int value) {
    maximum = value;
    current = std::min(value, std::max(current, 0));
}

void NManaComponent::SetCurrent(int value) { current = std::min(maximum, std::max(value, 0)); }

void NManaComponent::Add(int amount) {
    if (current >= maximum) return;
    // In 64 bits: a large amount must not wrap around below the current value.
    current = static_cast<int>(std::min<long long>(static_cast<long long>(current) + amount, maximum));
    if (current < 0) current = 0;
}

void NManaComponent::Damage(int amount, NHandle source) {
    NAllegianceComponent* const mine = CastRelated<NAllegianceComponent>(owner);
    NRTTIBase* const sourceObject = source.GetObject();
    if (sourceObject != nullptr && mine != nullptr) {
        NAllegianceComponent* const theirs = CastRelated<NAllegianceComponent>(sourceObject);
        if (theirs == nullptr || !mine->IsEnemyOf(theirs)) return;
    }
    if (current <= 0 || cooldown > 0.0f) return;
    cooldown = mine != nullptr && mine->allegiance == NAllegianceComponent::kPlayer ? kPlayerCooldown : kOtherCooldown;
    // A negative amount (a heal passed as a drain) must not lift the pool past its maximum.
    current = static_cast<int>(std::min<long long>(std::max<long long>(static_cast<long long>(current) - amount, 0), maximum));
    // The owner is looked up again after each event: an action may destroy the entity (and this
    // component with it), so nothing of this component is touched once its handle no longer resolves.
    NHandle const self = handle;
    NHandle const ownerHandle = owner != nullptr ? owner->GetHandle() : NHandle();
    FireEvent(NHashedString("OnDamaged"), ownerHandle, source);
    if (self.GetObject() != this) return;
    NEntity* const entity = owner;
    if (damagedCallbacks.functions.count > 0) {
        NDelegate<VOID_TYPE, NEntity*, NHandle> const callbacks = damagedCallbacks;  // a callback may destroy this component
        callbacks(entity, source);
    }
    if (self.GetObject() != this || current != 0) return;
    FireEvent(NHashedString("OnDepleted"), ownerHandle, source);
    if (self.GetObject() != this) return;
    if (depletedCallbacks.functions.count > 0) {
        NDelegate<VOID_TYPE, NEntity*, NHandle> const callbacks = depletedCallbacks;
        callbacks(entity, source);
    }
}

void NManaComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const maxKey("Max"), defaultKey("Default");
    if (node.keys.contains(maxKey)) SetMax(node.GetKeyValue(maxKey).ToInt());
    if (node.keys.contains(defaultKey)) SetCurrent(node.GetKeyValue(defaultKey).ToInt());
}

NHashedString NManaComponent::GetSerialDataTag() {
    static NHashedString const StdTagMana("Mana");
    return StdTagMana;
}

void NManaComponent::WriteSerialData(NDefFileNode&) {}

void NManaComponent::Tick(uint8_t group, float timeStep) {
    if ((group & kTickGroupFixedStep) != 0) cooldown -= timeStep;
}

void NManaComponent::PostTick(uint8_t, float) {}
