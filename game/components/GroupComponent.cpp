/*
 * Carries values between the owner's data component and the group manager, under the group name
 * read from the definition. Both directions start by reading the owner's own datum into a local
 * value; publishing hands it to the manager, while fetching lets the manager overwrite it and then
 * sets it on the owner. The manager is looked up at each call, so no pointer to it is held.
 */
#include "GroupComponent.h"

#include "GameServices.h"
#include "GenericData.h"
#include "GroupManager.h"
#include "NDataComponent.h"
#include "NEntity.h"

namespace {

GroupManager* TheGroupManager() {
    GameServices const& services = GetGameServices();
    return services.getGroupManager != nullptr ? Cast<GroupManager>(services.getGroupManager()) : nullptr;
}

}  // namespace

GroupComponent::GroupComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

GroupComponent::~GroupComponent() {}

void GroupComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const nameKey("Name");
    // A definition without the key leaves the name as it stands.
    if (node.keys.contains(nameKey)) groupName = NHashedString(node.GetKeyValue(nameKey).text);
}

void GroupComponent::SetGroupDatum(NHashedString datumName) {
    NDataComponent* const data = owner != nullptr ? owner->GetComponent<NDataComponent>() : nullptr;
    if (data == nullptr) return;
    GenericData value;
    data->GetDatum(datumName, value);
    if (GroupManager* const manager = TheGroupManager()) manager->SetDatum(groupName, datumName, value);
}

void GroupComponent::GetGroupDatum(NHashedString datumName) {
    NDataComponent* const data = owner != nullptr ? owner->GetComponent<NDataComponent>() : nullptr;
    if (data == nullptr) return;
    GenericData value;
    data->GetDatum(datumName, value);
    // The value already holds the owner's datum, and the manager overwrites it only if the group
    // has one. With 3 here and 7 in the group the owner is set to 7; with no group value it is set
    // to 3 again.
    if (GroupManager* const manager = TheGroupManager()) manager->GetDatum(groupName, datumName, value);
    data->SetDatum(datumName, value);
}

NHashedString GroupComponent::GetSerialDataTag() {
    static NHashedString const tag("Group");
    return tag;
}
