/*
 * Finds, prompts for and triggers the thing an actor can interact with. UpdateFrobTarget stores
 * the result of a search as a handle, which DrawFrobPrompt and FrobCurrentTarget resolve afresh,
 * so a target that has gone is simply skipped. The search asks the actor's CanFrob and the
 * target's IsFrobbableBy; triggering does not ask again, so the target should be updated first.
 * Searches share one result list.
 */
#include "NFrobComponent.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionResult.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NFont.h"
#include "NGameplayHooks.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

// One list for every sweep: an interacting actor asks each fixed step, so nothing is allocated per call.
NUtilVector<NCollisionResult>& SharedResults() {
    // Contents last only until the next search, so each user empties the list first and must not
    // hold on to its entries.
    static NUtilVector<NCollisionResult>* results = new NUtilVector<NCollisionResult>();  // kept for the run
    return *results;
}

}  // namespace

NFrobComponent::NFrobComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      FrobReach(1.0f),
      FrobPrimitiveName(),
      Offset(0.0f),
      FrobTarget(),
      PromptControl(),
      FrobFilter(kDefaultFrobFilter),
      bFrobbable(true) {}

NFrobComponent::~NFrobComponent() {}

void NFrobComponent::UpdateFrobTarget() { FrobTarget = FindFrobTarget(); }

NHandle NFrobComponent::FindFrobTarget() {
    if (owner == nullptr) return NHandle();
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NFacingComponent* const facing = owner->GetComponent<NFacingComponent>();
    // All three are required: the primitive comes from collision, the start from spatial and the
    // direction from facing.
    if (collision == nullptr || spatial == nullptr || facing == nullptr) return NHandle();
    NHashedString name = FrobPrimitiveName;
    NCollisionInterface* const primitive = collision->GetPrimitive(name);
    if (primitive == nullptr) return NHandle();
    // Up, down and none give 0, so the sweep then starts and ends at the same point.
    float const direction = facing->facing == NFacingComponent::kLeft ? -1.0f : (facing->facing == NFacingComponent::kRight ? 1.0f : 0.0f);
    NVec3 const p = spatial->Game_Curr.Position;
    // With a reach of 1 at x 10, facing left ends the sweep at x 9 and facing right at x 11.
    NVec3 const to(p.x + direction * FrobReach, p.y, p.z);
    uint64_t const flags = 1;
    uint64_t const mask = FrobFilter;
    NUtilVector<NCollisionResult>& results = SharedResults();
    results.setSize(0);
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    // A sweep that met nothing leaves only its final record.
    bool const clear = space->Sweep(results, primitive, p, to, &flags, &mask);
    // When the sweep yields no live object, an overlap test at the actor's present position gets a
    // second chance with the same flags and filter.
    if (clear || results.count == 0 || results[0].other.GetObject() == nullptr) {
        results.setSize(0);
        if (!space->OverlapTest(results, primitive, p, &flags, &mask)) return NHandle();
    }
    if (results.count == 0) return NHandle();
    // Only the first result counts: if it has no frob component, the search ends without trying
    // those behind it.
    NEntity* const entity = ResolveComponent<NEntity>(results[0].other.GetObject());
    NFrobComponent* const theirs = entity != nullptr ? entity->GetComponent<NFrobComponent>() : nullptr;
    if (theirs == nullptr) return NHandle();
    // The shared list is no longer read here, so a callback may start a search of its own.
    if (CanFrob(entity->GetHandle()) && theirs->IsFrobbableBy(owner->GetHandle())) return entity->GetHandle();
    return NHandle();
}

bool NFrobComponent::CanFrob(NHandle target) {
    if (CanFrobCallback.functions.count == 0) return true;
    return CanFrobCallback(owner, target);
}

bool NFrobComponent::FrobCurrentTarget() {
    NRTTIBase* const object = FrobTarget.GetObject();
    if (object == nullptr) return false;
    if (NFrobComponent* const theirs = CastRelated<NFrobComponent>(object)) theirs->Frob(owner != nullptr ? owner->GetHandle() : NHandle());
    // True even when the object has no frob component and nothing was triggered.
    return true;
}

void NFrobComponent::DrawFrobPrompt() {
    NRTTIBase* const object = FrobTarget.GetObject();
    NFrobComponent* const theirs = CastRelated<NFrobComponent>(object);
    NCameraComponent* const view = owner != nullptr ? owner->GetComponent<NCameraComponent>() : nullptr;
    NSpatialComponent* const at = theirs != nullptr && theirs->owner != nullptr ? theirs->owner->GetComponent<NSpatialComponent>() : nullptr;
    if (theirs == nullptr || view == nullptr || view->camera == nullptr || at == nullptr) return;
    NVec3 const t = at->Render_Curr.Position;
    NVec3 const c = view->camera->GetPosition();
    // Adding 0.5 before the floor rounds to the nearest whole unit: a target 20 right of the
    // camera lands at 20 + 128 = 148.
    float const x = std::floor(t.x - c.x + kViewHalfWidth + 0.5f);
    // With Offset 0 and a target 10 below the camera, y is -16 + 114 = 98.
    float const y = std::floor(theirs->Offset - kPromptRise + (t.y - c.y + kViewHalfHeight) + 0.5f);
    static NHashedString const group("Gameplay"), control("Interact");
    PromptControl.group = group;
    PromptControl.control = control;
    NString const& text = PromptControl.GetString(nullptr);
    NFont* const font = NGameplayHooks::DefaultInGameFont();
    if (font == nullptr || text.length <= 0) return;
    // Laid out on a copy: the layout may write line breaks into the text it is given.
    NString measured = text;
    float w = 0.0f, h = 0.0f;
    font->LayoutString(measured.text, measured.length, &w, &h, false, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // Centres the text on the anchor: x 148 and width 41 give 127.5, floored to 127.
    float const left = std::floor(x - w * 0.5f);
    float const top = std::floor(y - h * 0.5f) + kPromptDrop;
    // Draws the cached text, not the measured copy, so any breaks added by the layout do not show.
    font->QueueShadowedString(text.text, text.length, NColor32::FromPacked(kPromptColor), NColor32::FromPacked(kPromptColor), false, left, top, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
}

bool NFrobComponent::IsFrobbableBy(NHandle interacting) {
    // A bound callback replaces bFrobbable entirely; the flag is then not consulted.
    if (IsFrobbableCallback.functions.count == 0) return bFrobbable;
    return IsFrobbableCallback(owner, interacting);
}

void NFrobComponent::Frob(NHandle interacting) {
    if (OnFrobbedCallback.functions.count > 0) OnFrobbedCallback(owner, interacting);
    static NHashedString const onFrobbed("OnFrobbed");
    NRTTIBase* const other = interacting.GetObject();
    // The interacting handle is resolved after the callback, so an object that no longer resolves
    // is passed as an empty handle.
    FireEvent(onFrobbed, GetHandle(), other != nullptr ? other->GetHandle() : NHandle());
}

void NFrobComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const offsetKey("Offset"), frobbableKey("bFrobbable");
    // atof gives 0 for text that is not a number.
    if (node.keys.contains(offsetKey)) Offset = static_cast<float>(std::atof(node.GetKeyValue(offsetKey).text));
    ReadEZBool(node, frobbableKey, bFrobbable);
}

NHashedString NFrobComponent::GetSerialDataTag() {
    static NHashedString const StdTagFrob("Frob");
    return StdTagFrob;
}

void NFrobComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const frobbableKey("bFrobbable");
    if (!bFrobbable) WriteEZBool(block, frobbableKey, false);
}
