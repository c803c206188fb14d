/*
 * Carries a touch from the collision system to the components that react to it, and keeps some
 * entities out of sight. A collision hook records the toucher's handle in
 * TouchComponent::PendingTouches and runs the immediate hooks; the fixed-step PostTick later
 * drains that list through PostTouchDelegate. SecretComponent hangs its Reveal on that second
 * delegate, so an entity is shown in the post-tick and not in the middle of the collision pass.
 * HiddenComponent takes no part in touches and acts while its entity is read and built.
 */
#include "TouchTriggers.h"

#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

// Shared by every touch component: ticking runs one component after another on the main thread.
NUtilVector<NCollisionResult>& ScratchResults() {
    static NUtilVector<NCollisionResult> results;
    return results;
}

void OnTouchedByOther(NEntity* owner, NCollisionInterface*, NCollisionInterface* other, NCollisionResult const&) {
    TouchComponent* const touch = owner != nullptr ? owner->GetComponent<TouchComponent>() : nullptr;
    if (touch == nullptr || other == nullptr) return;
    NHandle const handle = other->GetHandle();
    // Recorded before the immediate hooks run, so a hook that looks at PendingTouches already
    // finds this touch in it.
    touch->PendingTouches.push(handle);
    if (touch->TouchDelegate.functions.count > 0) touch->TouchDelegate(owner, handle);
}

// Stands in TouchDelegate for a secret, whose real work waits for PostTouchDelegate.
void IgnoreTouch(NEntity*, NHandle) {}

void ShowRenderables(NEntity* entity, bool show) {
    if (NRenderableComponent* const renderable = entity != nullptr ? entity->GetComponent<NRenderableComponent>() : nullptr) renderable->SetVisible(show);
}

}  // namespace

void TouchComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (NCollisionComponent* const collision = owner != nullptr ? owner->GetComponent<NCollisionComponent>() : nullptr) {
        // Adding the hook as a unique element keeps a repeated build from recording the same touch
        // twice.
        collision->touchedByOtherHooks.pushUniqueElement(&OnTouchedByOther);
    }
}

NHashedString TouchComponent::GetSerialDataTag() {
    static NHashedString const tag("Touch");
    return tag;
}

void TouchComponent::PostTick(uint8_t group, float) {
    if ((group & kTickGroupFixedStep) == 0 || owner == nullptr) return;
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    if (collision == nullptr || owner->GetComponent<NSpatialComponent>() == nullptr || PendingTouches.count == 0) return;
    NEntity* const entity = owner;
    // The count is read again on each pass, so touches recorded by a hook during the loop join the
    // end and are handled in this same tick.
    while (PendingTouches.count > 0) {
        NUtilVector<NCollisionResult>& scratch = ScratchResults();
        scratch.setSize(0);
        // Copied out of the list, because the hooks called below may change or empty it.
        NHandle const pending = PendingTouches[0];
        NRTTIBase* const object = pending.GetObject();
        NCollisionComponent* const otherCollision = ResolveComponent<NCollisionComponent>(object);
        NSpatialComponent* const otherSpatial = ResolveComponent<NSpatialComponent>(object);
        NCollisionInterface* const other = otherCollision != nullptr && otherSpatial != nullptr ? otherCollision->GetPrimaryPrimitive() : nullptr;
        // The owner may have lost its primary shape since the touch; then there is nothing to retest
        // against and the touch is passed on as it was recorded.
        NCollisionInterface* const own = collision->GetPrimaryPrimitive();
        NHandle passed = pending;
        if (other != nullptr && own != nullptr) {
            // The retest places the other primitive at its entity's current position plus its
            // facing offset, since either side may have moved after the touch was recorded. The
            // result does not drop the touch; it chooses the handle. When the test fails, the
            // other entity's primary primitive is passed instead of the recorded one.
            NVec3 const at = otherSpatial->Game_Curr.Position + other->GetFacingLocalOffset();
            if (!own->TestOverlapAt(other, at, other, scratch)) passed = other->GetHandle();
        }
        PostTouchDelegate(entity, passed);
        // A post-touch hook may have emptied the list.
        if (PendingTouches.count > 0) PendingTouches.erase(0, 1);
    }
}

void SecretComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("bVisible");
    ReadEZBool(node, key, bVisible);
}

void SecretComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (TouchComponent* const touch = owner != nullptr ? owner->GetComponent<TouchComponent>() : nullptr) {
        touch->TouchDelegate.functions.push(&IgnoreTouch);
        touch->PostTouchDelegate.functions.push(&SecretComponent::Reveal);
    }
    // Reads bVisible after the definition has set it, so a secret saved as revealed stays in view
    // when it is loaded.
    if (!bVisible) ShowRenderables(owner, false);
}

NHashedString SecretComponent::GetSerialDataTag() {
    static NHashedString const tag("Secret");
    return tag;
}

void SecretComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const key("bVisible");
    WriteEZBool(block, key, bVisible);
}

void SecretComponent::Reveal(NEntity* owner, NHandle other) {
    SecretComponent* const secret = owner != nullptr ? owner->GetComponent<SecretComponent>() : nullptr;
    // PendingTouches keeps repeats, so several touches can arrive in one tick; the flag lets the
    // first one through and "OnRevealed" fires once.
    if (secret == nullptr || secret->bVisible) return;
    // Set before the event fires, so a listener that leads back here finds the secret already
    // revealed.
    secret->bVisible = true;
    ShowRenderables(owner, true);
    static NHashedString const revealed("OnRevealed");
    secret->FireEvent(revealed, owner->GetHandle(), other);
}

void HiddenComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("Fully");
    // Fully is raised here and not lowered, so a later block without the key, or with another
    // value, leaves it set.
    if (node.keys.contains(key) && node.GetKeyValue(key).EqualsNoCase("true")) Fully = true;
    ShowRenderables(owner, false);
}

void HiddenComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (!Fully) return;
    // Without an NDeleteComponent the entity stays in the world and is merely invisible.
    if (NDeleteComponent* const deletion = owner != nullptr ? owner->GetComponent<NDeleteComponent>() : nullptr) deletion->MarkDeleted(false);
}

NHashedString HiddenComponent::GetSerialDataTag() {
    static NHashedString const tag("Hidden");
    return tag;
}
