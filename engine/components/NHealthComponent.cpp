// The health component's data: construction, definitions and saves, the setters and the weak-point chain.
#include "NHealthComponent.h"

#include <algorithm>
#include <cmath>

#include "NAttachmentComponent.h"
#include "NBasingComponent.h"
#include "NEntity.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NSort.h"
#include "ResolveComponent.h"

namespace {

// A value refused is named in one log line; the field keeps what it held.
bool AcceptAmount(float value, char const* key, bool mayBeNegative) {
    // The finite test comes first because infinity would pass the sign test, and with
    // mayBeNegative set a NaN would pass too.
    if (std::isfinite(value) && (mayBeNegative || value >= 0.0f)) return true;
    LogLine(FormatString("NHealthComponent: refused \"%s\" = %f.", key, static_cast<double>(value)));
    return false;
}

// A definition key of the block itself, when present and acceptable.
bool ReadDefinitionAmount(NDefFileNode const& node, char const* key, float& out) {
    NHashedString const name(key);
    // False means absent as well as refused, and out is untouched in both cases, so callers may
    // pass a field directly and keep its old value.
    if (!node.keys.contains(name)) return false;
    float const value = node.GetKeyValue(name).ToFloat();
    if (!AcceptAmount(value, key, false)) return false;
    out = value;
    return true;
}

// A saved float of the block's "EZNode", when present and acceptable.
void ReadSavedAmount(NDefFileNode const& node, char const* key, bool mayBeNegative, float& field) {
    float value = field;
    if (NSerialComponent::ReadEZFloat(node, NHashedString(key), value) && AcceptAmount(value, key, mayBeNegative)) field = value;
}

void ReadBoolKey(NDefFileNode const& node, char const* key, bool& field) {
    NHashedString const name(key);
    if (node.keys.contains(name)) field = node.GetKeyValue(name).ToBool();
}

void ReadNameKey(NDefFileNode const& node, char const* key, NHashedString& field) {
    NHashedString const name(key);
    if (node.keys.contains(name)) field = node.GetKeyValue(name).ToHashedString(false);
}

// Highest value first.
int CompareThresholds(DamageThreshold const* a, DamageThreshold const* b, void*) {
    return a->Value > b->Value ? -1 : (a->Value < b->Value ? 1 : 0);
}

}  // namespace

// One list shared by all health components, unlike the per-component hooks.
NDelegate<VOID_TYPE, DamageInstance&> NHealthComponent::GlobalDamageHooks;

// The zero durations mean that a blow grants no invulnerability until a definition or save sets
// one, since the gate lets damage through at RemInvTime 0.
NHealthComponent::NHealthComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      NTickableGameFixed(),
      Health(1.0f),
      MaxHealth(1.0f),
      Shield(0.0f),
      bIntegerHealth(false),
      MyInvDuration(0.0f),
      MyStunDuration(0.0f),
      MyDyingDuration(0.0f),
      RemInvTime(0.0f),
      RemStunTime(0.0f),
      bStunned(false),
      bFreezeWhenStunned(false),
      bIsBoss(false),
      bIsWeakPoint(false),
      KnockbackSpeed(0.0f),
      KnockbackFalloff(0.0f),
      MyHurtState(kNotHurt),
      HurtFlashFreq(1.0f),
      NumHurtFrames(0),
      Killer(),
      MyHurtAnim(),
      MyHurtAnimLoop(),
      bWantsBossDying(false) {}

NHealthComponent::~NHealthComponent() { Thresholds.free(); }

NHandle NHealthComponent::OwnerHandle() const { return owner != nullptr ? owner->GetHandle() : NHandle(); }

// self must be taken before the call: once the event has destroyed the component, its handle can
// no longer be asked of it. On false the caller has to return without touching a member.
bool NHealthComponent::FireAndCheck(NHashedString name, NHandle self, NHandle other) {
    FireEvent(name, OwnerHandle(), other);
    return IsAlive(self, this);
}

// The attachment component is only checked for presence; the link itself comes from the basing
// component's BaseParent. Null results when the owner, either component or the base's health is
// missing.
NHealthComponent* NHealthComponent::BaseHealth(NHealthComponent const* weakPoint) {
    NEntity* const entity = weakPoint->owner;
    if (entity == nullptr || entity->GetComponent<NAttachmentComponent>() == nullptr) return nullptr;
    NBasingComponent* const basing = entity->GetComponent<NBasingComponent>();
    return basing != nullptr ? ResolveComponent<NHealthComponent>(basing->BaseParent) : nullptr;
}

// Walks down from weak point to base until a component that is no weak point is found. When a link
// is missing, the last component reached is returned, which may itself still be a weak point. A
// ring ends after kMaxWeakPointSteps: two weak points based on each other give back the starting
// one after 16 steps, with redirected true.
NHealthComponent* NHealthComponent::ResolveWeakPoint(NHealthComponent* component, bool* redirected) {
    if (redirected != nullptr) *redirected = false;
    NHealthComponent* current = component;
    for (int step = 0; step < kMaxWeakPointSteps && current != nullptr && current->bIsWeakPoint; ++step) {
        NHealthComponent* const next = BaseHealth(current);
        // A weak point based on itself would be a loop of one.
        if (next == nullptr || next == current) return current;
        current = next;
        if (redirected != nullptr) *redirected = true;
    }
    return current;
}

void NHealthComponent::SetMaxHealth(float value) {
    // A NaN maximum would make the std::min clamps here and in SetHealth return their first
    // argument, so health would no longer be limited.
    if (std::isnan(value)) return;
    MaxHealth = value;
    // Lowering the maximum cuts health, raising it heals nothing: 80 of 100 becomes 50 of 50, and
    // setting 100 again leaves 50 of 100.
    Health = std::min(std::max(Health, 0.0f), MaxHealth);
}

void NHealthComponent::SetHealth(float value) {
    // NaN compares false with everything, so it would slip through both clamps and stay in Health.
    if (std::isnan(value)) return;
    Health = std::min(std::max(value, 0.0f), MaxHealth);
}

void NHealthComponent::SetShield(float value) {
    if (std::isnan(value)) return;
    // The shield has no upper limit and is independent of MaxHealth.
    Shield = std::max(value, 0.0f);
}

bool NHealthComponent::IsIncapacitated() const {
    // Any state above kNotHurt counts, so boss-dying is included. Without the freeze flag a hurt
    // entity with Health 0 but Shield 5 is not incapacitated, because the two are summed.
    if (bFreezeWhenStunned) return MyHurtState > kNotHurt;
    return MyHurtState > kNotHurt && Health + Shield <= 0.0f;
}

// Later reads override earlier ones: definition keys first, then the saved values. fromSave is
// only handed to the base class; here the presence of a key decides whether it is read.
void NHealthComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    float value = 0.0f;
    // The maximum has to be set before the default, because SetHealth clamps to it. On a new
    // component with Max 5 and Default 5, the reverse order would cut health to the initial
    // maximum of 1. Max alone leaves health at 1.
    if (ReadDefinitionAmount(node, "Max", value)) SetMaxHealth(value);
    if (ReadDefinitionAmount(node, "Default", value)) SetHealth(value);
    ReadNameKey(node, "HurtAnim", MyHurtAnim);
    ReadNameKey(node, "HurtAnimLoop", MyHurtAnimLoop);
    ReadDefinitionAmount(node, "StunTime", MyStunDuration);
    ReadDefinitionAmount(node, "DyingTime", MyDyingDuration);
    ReadDefinitionAmount(node, "InvTime", MyInvDuration);
    ReadBoolKey(node, "Freeze", bFreezeWhenStunned);
    // "Boss" asks for both the weak-point rule and the boss-dying state; "BossDying" overrides the latter.
    ReadBoolKey(node, "Boss", bWantsBossDying);
    ReadBoolKey(node, "BossDying", bWantsBossDying);
    ReadBoolKey(node, "Boss", bIsBoss);
    ReadBoolKey(node, "WeakPoint", bIsWeakPoint);
    ReadBoolKey(node, "Integer", bIntegerHealth);

    static NHashedString const thresholdName("Threshold"), valueKey("Value");
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        if (child.name != thresholdName) continue;
        DamageThreshold threshold;
        // Without a "Value" key the level stays 0, which is accepted: its actions run when a blow
        // takes health from above 0 down to 0.
        if (child.keys.contains(valueKey)) threshold.Value = child.GetKeyValue(valueKey).ToFloat();
        if (!AcceptAmount(threshold.Value, "Threshold", false)) continue;
        // Only the child's own children are copied, as these are what ApplyDamageAt executes; its
        // keys are not needed after this.
        threshold.Actions.children.copyFrom(child.children);
        // Appended in the order of the definition; PostBuildComponent sorts the list later.
        Thresholds.push(threshold);
    }

    // Saved values go straight into the fields instead of through the setters. With a definition
    // maximum of 3 and a save of 8 of 10, SetHealth would cut the 8 to 3, because the saved
    // maximum is read only afterwards.
    ReadSavedAmount(node, "Health", false, Health);
    ReadSavedAmount(node, "MaxHealth", false, MaxHealth);
    ReadSavedAmount(node, "Shield", false, Shield);
    ReadSavedAmount(node, "MyInvDuration", false, MyInvDuration);
    ReadSavedAmount(node, "MyStunDuration", false, MyStunDuration);
    ReadSavedAmount(node, "MyDyingDuration", false, MyDyingDuration);
    // The running times fall below 0 as they end; the knockback is signed, and a falloff below 0 only
    // keeps it from decaying.
    ReadSavedAmount(node, "RemInvTime", true, RemInvTime);
    ReadSavedAmount(node, "RemStunTime", true, RemStunTime);
    ReadEZBool(node, NHashedString("bStunned"), bStunned);
    ReadEZBool(node, NHashedString("bFreezeWhenStunned"), bFreezeWhenStunned);
    ReadEZBool(node, NHashedString("bIsBoss"), bIsBoss);
    ReadEZBool(node, NHashedString("bIsWeakPoint"), bIsWeakPoint);
    ReadSavedAmount(node, "KnockbackSpeed", true, KnockbackSpeed);
    ReadSavedAmount(node, "KnockbackFalloff", true, KnockbackFalloff);
    // ReadEZInt writes into the field itself, so the earlier state is kept aside to be restored
    // when the saved number lies outside 0 to 2.
    int32_t const hurtStateBefore = MyHurtState;
    ReadEZInt(node, NHashedString("MyHurtState"), MyHurtState);
    if (MyHurtState < kNotHurt || MyHurtState > kBossDying) {
        LogLine(FormatString("NHealthComponent: refused the saved hurt state %d.", static_cast<int>(MyHurtState)));
        MyHurtState = hurtStateBefore;
    }
    // A hurt state whose time already ran out ends at the next step; left below 0 it would never be
    // counted down and would hold the entity (and its AI) for ever.
    if (MyHurtState > kNotHurt && RemStunTime < 0.0f) RemStunTime = 0.0f;
    ReadSavedAmount(node, "HurtFlashFreq", true, HurtFlashFreq);
    ReadEZInt(node, NHashedString("NumHurtFrames"), NumHurtFrames);
    ReadEZHandle(node, NHashedString("Killer"), Killer);
    ReadEZHashedString(node, NHashedString("MyHurtAnim"), MyHurtAnim);
    ReadEZBool(node, NHashedString("bWantsBossDying"), bWantsBossDying);
}

void NHealthComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    // ApplyDamageAt walks the list from the front and relies on this order. Levels read as 20, 75,
    // 50 become 75, 50, 20, and a blow from 80 down to 10 runs them in that sequence.
    QuickSort(Thresholds.data, Thresholds.count, &CompareThresholds, nullptr);
}

NHashedString NHealthComponent::GetSerialDataTag() {
    static NHashedString const StdTagHealth("Health");
    return StdTagHealth;
}

// Each key must match the one ReadDefinition reads from the "EZNode" child. Thresholds,
// bIntegerHealth and MyHurtAnimLoop are not written, so a restored component gets them from its
// definition keys alone.
void NHealthComponent::WriteSerialData(NDefFileNode& block) {
    WriteEZFloat(block, NHashedString("Health"), Health);
    WriteEZFloat(block, NHashedString("MaxHealth"), MaxHealth);
    WriteEZFloat(block, NHashedString("Shield"), Shield);
    WriteEZFloat(block, NHashedString("MyInvDuration"), MyInvDuration);
    WriteEZFloat(block, NHashedString("MyStunDuration"), MyStunDuration);
    WriteEZFloat(block, NHashedString("MyDyingDuration"), MyDyingDuration);
    WriteEZFloat(block, NHashedString("RemInvTime"), RemInvTime);
    WriteEZFloat(block, NHashedString("RemStunTime"), RemStunTime);
    WriteEZBool(block, NHashedString("bStunned"), bStunned);
    WriteEZBool(block, NHashedString("bFreezeWhenStunned"), bFreezeWhenStunned);
    WriteEZBool(block, NHashedString("bIsBoss"), bIsBoss);
    WriteEZBool(block, NHashedString("bIsWeakPoint"), bIsWeakPoint);
    WriteEZFloat(block, NHashedString("KnockbackSpeed"), KnockbackSpeed);
    WriteEZFloat(block, NHashedString("KnockbackFalloff"), KnockbackFalloff);
    WriteEZInt(block, NHashedString("MyHurtState"), MyHurtState);
    WriteEZFloat(block, NHashedString("HurtFlashFreq"), HurtFlashFreq);
    WriteEZInt(block, NHashedString("NumHurtFrames"), NumHurtFrames);
    WriteEZHandle(block, NHashedString("Killer"), Killer);
    WriteEZHashedString(block, NHashedString("MyHurtAnim"), MyHurtAnim);
    WriteEZBool(block, NHashedString("bWantsBossDying"), bWantsBossDying);
}

void NHealthComponent::Tick(uint8_t group, float timeStep) {
    if ((group & kTickGroupFixedStep) != 0) {
        // Taken before the timers run, because they can end a depleted entity's life and its
        // "OnDied" event may destroy this component.
        NHandle const self = GetHandle();
        UpdateTimers(timeStep);
        if (!IsAlive(self, this)) return;
    }
    // Reached in the fixed step as well as per frame, whereas the timers advance only in the fixed
    // step, so invulnerability and stun lengths do not depend on the frame rate.
    UpdateFlash();
}

void NHealthComponent::PostTick(uint8_t, float) {}
