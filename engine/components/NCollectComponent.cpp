/*
 * Turns the touch of two entities into the deletion of the first, provided their collect
 * components hold the matching roles, which are read from the definition's text.
 */
#include "NCollectComponent.h"

#include "NDeleteComponent.h"
#include "NEntity.h"

NCollectComponent::NCollectComponent(EEnforcement enforcement) : NSerialComponent(enforcement), collectable(false), collector(false) {}

NCollectComponent::~NCollectComponent() {}

bool NCollectComponent::Collect(NEntity* first, NEntity* second) {
    NCollectComponent* const item = CastRelated<NCollectComponent>(first);
    NCollectComponent* const taker = CastRelated<NCollectComponent>(second);
    if (item == nullptr || taker == nullptr || !item->collectable || !taker->collector) return false;
    // Without a delete component there is nothing to mark, so the touch reports false like one
    // with the wrong roles.
    NDeleteComponent* const deletion = CastRelated<NDeleteComponent>(first);
    if (deletion == nullptr) return false;
    deletion->MarkDeleted(true);
    return true;
}

void NCollectComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const roleKey("Role");
    if (!node.keys.contains(roleKey)) return;
    NString const& role = node.GetKeyValue(roleKey);
    // Flags are only set here, never cleared: other text leaves both as they were, and two reads
    // with different roles make the entity collectable and collector at once.
    if (role.EqualsNoCase("collectable")) collectable = true;
    else if (role.EqualsNoCase("collector")) collector = true;
}

NHashedString NCollectComponent::GetSerialDataTag() {
    static NHashedString const StdTagCollect("Collect");
    return StdTagCollect;
}

void NCollectComponent::WriteSerialData(NDefFileNode&) {}
