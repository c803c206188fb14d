/*
 * Stores the values of all groups side by side in one data component, told apart only by a name
 * built from group and datum. Setting and getting both go through MakeGroupDatumName, so they meet
 * at the same entry.
 */
#include "GroupManager.h"

#include "GenericData.h"
#include "NDataComponent.h"
#include "NGUIDComponent.h"
#include "NStringMgr.h"

GroupManager::GroupManager(EEnforcement enforcement) : NEntity(enforcement) {
    AddComponent<NDataComponent>();
    AddComponent<NGUIDComponent>()->SetGUID(kGUID);
}

// This body runs before the base class destructor, so the component can still be reached through
// the entity.
GroupManager::~GroupManager() { ClearEntityDataValues(this); }

void GroupManager::SetDatum(NHashedString group, NHashedString datum, GenericData const& value) {
    NDataComponent* const data = GetComponent<NDataComponent>();
    if (data == nullptr) return;
    NHashedString const name = MakeGroupDatumName(group, datum);
    // Creating the entry comes first, so a group's first value needs no separate set-up.
    data->CreateDatum(name);
    data->SetDatum(name, value);
}

void GroupManager::GetDatum(NHashedString group, NHashedString datum, GenericData& value) {
    NDataComponent* const data = GetComponent<NDataComponent>();
    if (data == nullptr) return;
    NHashedString const name = MakeGroupDatumName(group, datum);
    // The test keeps the caller's value when the group has none; GroupComponent relies on this to
    // fall back to the owner's own datum.
    if (data->HasDatum(name)) data->GetDatum(name, value);
}

NHashedString MakeGroupDatumName(NHashedString group, NHashedString datum) {
    // Formatted to its full length, never into a fixed buffer: names from data may be of any length.
    NString const groupText(group);
    NString const datumText(datum);
    // Group "Doors" and datum "Open" give "GROUP_Doors_Open".
    NString const name = FormatString("GROUP_%s_%s", groupText.text, datumText.text);
    return NHashedString(name.text);
}

void ClearEntityDataValues(NEntity* entity) {
    NDataComponent* const data = entity != nullptr ? entity->GetComponent<NDataComponent>() : nullptr;
    if (data != nullptr) data->data.clear();
}
