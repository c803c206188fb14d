// The health commands: heal, healcap, setmaxhealth, incmaxhealth, incshield, kill, sethurtanim, damage.
#include "DamageInstance.h"
#include "NBasingComponent.h"
#include "NBuiltInCommands.h"
#include "NEntity.h"
#include "NHandlerComponent.h"
#include "NHealthComponent.h"
#include "NLogicCore.h"

namespace {

// Maximum health that "healcap" may raise to.
constexpr float kHealCapCeiling = 32.0f;

// The target's health component (word 1), through weak points to the health they stand for.
NHealthComponent* WeakPointTarget(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 2) return nullptr;
    NHealthComponent* const health = NLogicCore::ResolveFromToken<NHealthComponent>(words[1], self, other);
    // A null from either step ends the command in its caller, so a sentence with a bad target has
    // no effect.
    return health != nullptr ? NHealthComponent::ResolveWeakPoint(health) : nullptr;
}

// Word 2 as a float amount; the int 0 without it. Strings, handles and nothing count as 0.
float Amount(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return 0.0f;
    return NLogicCore::GetValue(self, other, words[2]).GetFloat();
}

}  // namespace

namespace LogicCommands {

void Heal(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NHealthComponent* const health = WeakPointTarget(words, self, other);
    if (health == nullptr) return;
    float amount = 0.0f;
    if (words.count >= 3) {
        NString const& word = words[2];
        // These words pass the whole maximum, not the missing part: at 5 of 8 health the amount is
        // 8, not 3. Keeping the result within the maximum is left to NHealthComponent::Heal.
        if (word.EqualsNoCase("max") || word.EqualsNoCase("cap") || word.EqualsNoCase("full")) amount = health->MaxHealth;
        else amount = Amount(words, self, other);
    }
    DamageInstance heal;
    // The amount travels in the Damage field of an ordinary DamageInstance; what makes it a heal
    // is the method it is given to. Without word 2 the call still takes place, with an amount of
    // 0.
    heal.Causer = self;
    heal.Damage = amount;
    health->Heal(heal);
}

void HealCap(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NHealthComponent* const health = WeakPointTarget(words, self, other);
    if (health == nullptr) return;
    float const raised = health->MaxHealth + Amount(words, self, other);
    // With a maximum of 20 and an amount of 4 the new maximum is 24; with 30 and 4 the sum of 34
    // is cut to 32.
    health->SetMaxHealth(raised < kHealCapCeiling ? raised : kHealCapCeiling);
    if (words.count < 4) return;
    // The rest of the sentence heals: word 3 becomes the heal amount.
    NUtilVector<NString> heal;
    // Dropping word 2 turns "healcap Self 2 max" into "healcap Self max". Heal does not read word
    // 0, so the old command name does no harm, and "max" now means the maximum just raised above.
    for (uint32_t i = 0; i < words.count; ++i) {
        if (i != 2) heal.push(words[i]);
    }
    Heal(heal, self, other);
}

void SetMaxHealth(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NHealthComponent* const health = WeakPointTarget(words, self, other);
    if (health == nullptr) return;
    health->SetMaxHealth(Amount(words, self, other));
    // The refill comes after the change so that it works from the new maximum. The empty handle
    // means that nobody is named as its source.
    if (words.count >= 4 && words[3].EqualsNoCase("reset")) health->Refill(NHandle());
}

void IncMaxHealth(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NHealthComponent* const health = WeakPointTarget(words, self, other);
    if (health == nullptr) return;
    // The amount is added to the present maximum, and the kHealCapCeiling limit of "healcap" does
    // not apply here. A negative amount lowers the maximum.
    health->SetMaxHealth(health->MaxHealth + Amount(words, self, other));
    if (words.count >= 4 && words[3].EqualsNoCase("reset")) health->Refill(NHandle());
}

void IncShield(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NHealthComponent* const health = WeakPointTarget(words, self, other);
    if (health == nullptr) return;
    // Relative like "incmaxhealth": a shield of 3 and an amount of 2 ask for 5.
    health->SetShield(health->Shield + Amount(words, self, other));
}

void Kill(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 2) return;
    // Weak points are not followed here, unlike in Heal and Damage: the kill goes to the very
    // component that word 1 names.
    NHealthComponent* const health = NLogicCore::ResolveFromToken<NHealthComponent>(words[1], self, other);
    if (health == nullptr) return;
    DamageInstance kill;
    kill.Target = health->owner != nullptr ? health->owner->GetHandle() : NHandle();
    kill.Causer = other;
    kill.Instigator = other;
    NEntity* const otherEntity = CastRelated<NEntity>(other.GetObject());
    // Credit for the kill goes to the handler that other's handler component reports. Only without
    // such a component is the entity that other is based on tried, and if that fails too, other
    // itself stays the instigator. Causer remains other in each case.
    if (NHandlerComponent* const handler = otherEntity != nullptr ? otherEntity->GetComponent<NHandlerComponent>() : nullptr) {
        kill.Instigator = handler->ResolveHandler();
    } else if (NBasingComponent* const basing = otherEntity != nullptr ? otherEntity->GetComponent<NBasingComponent>() : nullptr) {
        if (NEntity* const base = CastRelated<NEntity>(basing->base.GetObject())) kill.Instigator = base->GetHandle();
    }
    // The maximum is set to 1 and refilled before the kill, so Kill starts from the same state
    // however much health the target had. The old maximum is not kept here.
    health->SetMaxHealth(1.0f);
    health->Refill(NHandle());
    health->Kill(kill);
}

void SetHurtAnim(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NHealthComponent* const health = NLogicCore::ResolveFromToken<NHealthComponent>(words[1], self, other);
    // Only the name is stored, on the named component itself and not on the health behind a weak
    // point.
    if (health != nullptr) health->MyHurtAnim = words[2].ToHashedString(false);
}

void Damage(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NHealthComponent* const health = WeakPointTarget(words, self, other);
    if (health == nullptr) return;
    // A blow from the sentence's self, credited to it, for the amount given (none: nothing happens).
    DamageInstance damage;
    damage.Instigator = self;
    damage.Causer = self;
    // The target is the owner of the resolved health, so a blow to a weak point is addressed to
    // the entity whose health it stands for. Health without an owner gives an empty handle.
    damage.Target = health->owner != nullptr ? health->owner->GetHandle() : NHandle();
    damage.Damage = Amount(words, self, other);
    health->ApplyDamage(damage);
}

}  // namespace LogicCommands
