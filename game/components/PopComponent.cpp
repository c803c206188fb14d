/*
 * Makes an entity that stays hidden and lets contacts through until it is struck from below, then
 * shows it and keeps it solid. The popped state lives in the owner's data component; building
 * reads it to set visibility and installs the contact check, which calls Pop on the first strike.
 */
#include "PopComponent.h"

#include "NCollisionComponent.h"
#include "NCollisionInstance.h"
#include "NCollisionSpace.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NRenderableComponent.h"
#include "ResolveComponent.h"

namespace {

NHashedString const& PoppedDatum() {
    static NHashedString const name("POPCOMPVIS");
    return name;
}

}  // namespace

PopComponent::PopComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

PopComponent::~PopComponent() {}

void PopComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) { NSerialComponent::ReadDefinition(node, fromSave); }

void PopComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (owner == nullptr) return;
    if (NRenderableComponent* const renderables = owner->GetComponent<NRenderableComponent>()) renderables->SetVisible(IsPopped());
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NCollisionInstance* const shape = collision != nullptr ? Cast<NCollisionInstance>(collision->GetPrimaryPrimitive()) : nullptr;
    if (shape == nullptr) return;
    // Cleared first so that this check alone decides, and building again does not add it twice.
    shape->blockResultList.functions.free();
    shape->blockResultList.functions.push(&PopComponent::BlocksContact);
}

NHashedString PopComponent::GetSerialDataTag() {
    static NHashedString const tag("Pop");
    return tag;
}

// Asking has a side effect: a missing datum is created as false. Without a data component the
// answer stays false.
bool PopComponent::IsPopped() {
    NDataComponent* const data = owner != nullptr ? owner->GetComponent<NDataComponent>() : nullptr;
    if (data == nullptr) return false;
    if (!data->HasDatum(PoppedDatum())) {
        data->CreateDatum(PoppedDatum());
        data->SetDatum(PoppedDatum(), GenericData(false));
        return false;
    }
    GenericData value;
    return data->GetDatum(PoppedDatum(), value) && value.GetInt() != 0;
}

// Fires "OnPop" on each call, even when already popped; BlocksContact avoids repeats by asking
// IsPopped first, which needs the data component.
void PopComponent::Pop() {
    if (owner != nullptr) {
        if (NDataComponent* const data = owner->GetComponent<NDataComponent>()) {
            data->CreateDatum(PoppedDatum());
            data->SetDatum(PoppedDatum(), GenericData(true));
        }
        if (NRenderableComponent* const renderables = owner->GetComponent<NRenderableComponent>()) renderables->SetVisible(true);
    }
    FireEvent(NHashedString("OnPop"), GetHandle(), NHandle());
}

// Returning true makes the contact block. Before popping, only a contact on the underside does;
// afterwards every side blocks.
bool PopComponent::BlocksContact(NCollisionInterface* self, NCollisionInterface*, NCollisionResult const& contact) {
    PopComponent* const pop = ResolveComponent<PopComponent>(self);
    if (pop != nullptr && pop->IsPopped()) return true;
    bool const underside = contact.normal.Dot(WorldUpVector) < kUndersideDot;
    if (underside && pop != nullptr) pop->Pop();
    return underside;
}
