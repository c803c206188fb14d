/*
 * Moves an item between being carried, thrown, stowed and held by editing other components of the
 * item and of the entity that acts on it. Pickup and Hold end in the same attachment, while Throw
 * and Stow undo it through Unbase. Each of the four looks up the components it needs first and
 * returns before any change if one is missing, so no half-done transition is left behind. Physics,
 * shadow and actor parts are optional and are skipped when absent.
 */
#include "NPickupComponent.h"

#include "NActorEntity.h"
#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NBasingComponent.h"
#include "NEntity.h"
#include "NGameplayHooks.h"
#include "NPhysicsComponent.h"
#include "NShadowComponent.h"
#include "NSpatialComponent.h"

namespace {

// Without an audio manager, or when no sound comes back, the call stays silent and the caller
// carries on. The volume can only be set once the sound exists.
void PlayOnce(char const* name, float volume) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    if (audio == nullptr) return;
    if (NAudioInterface* const sound = audio->PlaySound(NHashedString(name), false)) sound->SetVolume(volume);
}

// Forward is the rotation's X axis; callers pass a spatial component they have already checked.
NVec3 ForwardAxis(NSpatialComponent* spatial) {
    NQuaternion rotation = spatial->Game_Curr.Rotation;
    return rotation.GetXAxis();
}

// Based on the carrier, hard-attached above it; the carrier lists the item once. An item still based
// on something else (a platform it lay on) leaves it first, or both would carry it.
void AttachTo(NBasingComponent* item, NBasingComponent* carrier) {
    // An item already based on this same carrier skips the Unbase, and the contains test below
    // keeps its single entry in the carrier's list, so attaching twice is harmless.
    if (item->BaseParent != nullptr && item->BaseParent != carrier->owner) item->Unbase(true);
    item->BaseParent = carrier->owner;
    if (!carrier->BasedChildren.contains(item->owner)) carrier->BasedChildren.push(item->owner);
    item->bHardAttached = true;
    item->HardAttachOffset = NVec3(0.0f, 0.0f, NPickupComponent::kCarryHeight);
}

void SetPhysicsDisabled(NEntity* entity, bool disabled) {
    if (NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>()) physics->bPhysicsDisabled = disabled;
}

void DisableShadow(NEntity* entity) {
    if (NShadowComponent* const shadow = entity->GetComponent<NShadowComponent>()) shadow->SetEnabled(false);
}

}  // namespace

NPickupComponent::NPickupComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NPickupComponent::~NPickupComponent() {}

void NPickupComponent::Pickup(NEntity* carrier) {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NBasingComponent* const basing = owner != nullptr ? owner->GetComponent<NBasingComponent>() : nullptr;
    NBasingComponent* const carrierBasing = carrier != nullptr ? carrier->GetComponent<NBasingComponent>() : nullptr;
    // An entity cannot carry itself: it would become its own base parent and its own based child.
    if (spatial == nullptr || basing == nullptr || carrierBasing == nullptr || carrier == owner) return;
    spatial->ResetInterpolation();
    AttachTo(basing, carrierBasing);
    PlayOnce("Pickup", kPickupVolume);
    // Stow and Hold leave this flag alone, so an item picked up here keeps its physics disabled
    // through both until Throw enables it again.
    SetPhysicsDisabled(owner, true);
    DisableShadow(owner);
}

void NPickupComponent::Throw(NEntity* thrower, float strength) {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NBasingComponent* const basing = owner != nullptr ? owner->GetComponent<NBasingComponent>() : nullptr;
    NSpatialComponent* const from = thrower != nullptr ? thrower->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial == nullptr || basing == nullptr || from == nullptr) return;
    NVec3 const a = ForwardAxis(from);
    // Both terms scale with strength, the lift on z only. With strength 2 and a forward axis of
    // (1, 0, 0) the velocity is (6, 0, 3): 3 * 2 ahead and 1.5 * 2 upward. The old velocity is
    // replaced, not added to.
    spatial->Game_Curr.Velocity = NVec3(kThrowSpeed * strength * a.x, kThrowSpeed * strength * a.y, kThrowSpeed * strength * a.z + kThrowLift * strength);
    spatial->Game_Curr.Position.z += kThrowNudge;
    spatial->ResetInterpolation();
    basing->Unbase(true);
    // The bounce count is set before physics is enabled below, so the item never runs with a count
    // left from an earlier throw.
    if (NPhysicsComponent* const physics = owner->GetComponent<NPhysicsComponent>()) physics->BouncesRemaining = 1;
    PlayOnce("Throw", kThrowVolume);
    SetPhysicsDisabled(owner, false);
    DisableShadow(owner);
}

// The carrier is not consulted, so null is accepted; the item's own basing component knows what to
// leave.
void NPickupComponent::Stow(NEntity*) {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NBasingComponent* const basing = owner != nullptr ? owner->GetComponent<NBasingComponent>() : nullptr;
    if (spatial == nullptr || basing == nullptr) return;
    // Detached before it is parked, so that the new z is not given to an item that still hangs on
    // its carrier.
    basing->Unbase(true);
    // Only z changes; x and y stay where the item was last carried.
    spatial->Game_Curr.Position.z = kStowedDepth;
    spatial->ResetInterpolation();
    if (NActorEntity* const actor = Cast<NActorEntity>(owner)) actor->SetSuppressTick(true);
    NGameplayHooks::RemoveGameEntity(owner);
}

void NPickupComponent::Hold(NEntity* carrier) {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NBasingComponent* const basing = owner != nullptr ? owner->GetComponent<NBasingComponent>() : nullptr;
    NSpatialComponent* const at = carrier != nullptr ? carrier->GetComponent<NSpatialComponent>() : nullptr;
    NBasingComponent* const carrierBasing = carrier != nullptr ? carrier->GetComponent<NBasingComponent>() : nullptr;
    if (spatial == nullptr || basing == nullptr || at == nullptr || carrierBasing == nullptr || carrier == owner) return;
    // Listed only after all checks have passed, so a refused call leaves a stowed item off the
    // list.
    NGameplayHooks::AddGameEntity(owner);
    // Replaces the whole position, the parked z included. For a carrier at (5, 2, 0) facing (0, 1,
    // 0) the item starts at (5, 3, 0).
    spatial->Game_Curr.Position = at->Game_Curr.Position + ForwardAxis(at);
    spatial->ResetInterpolation();
    AttachTo(basing, carrierBasing);
    if (NActorEntity* const actor = Cast<NActorEntity>(owner)) actor->SetSuppressTick(false);
}

NHashedString NPickupComponent::GetSerialDataTag() {
    static NHashedString const StdTagPickup("Pickup");
    return StdTagPickup;
}

void NPickupComponent::WriteSerialData(NDefFileNode&) {}
