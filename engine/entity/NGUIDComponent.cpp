/*
 * Settles the entity's GUID from the "GUID" key, trading assigned numbers with the save-data
 * store.
 */
#include "NGUIDComponent.h"

#include "NSerialResource.h"

NGUIDComponent::NGUIDComponent(EEnforcement enforcement) : NDefinedComponent(enforcement), guid(kNoGUID) {}

void NGUIDComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NDefinedComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("GUID");
    if (node.dummy != 0 || !node.keys.contains(key)) return;
    NString const& value = node.GetKeyValue(key);
    NSerialResource* const store = NSerialResource::GetInstance();
    if (value.EqualsNoCase("assign")) {
        // A GUID set before this read wins over "assign", so no second number is drawn.
        if (guid == kNoGUID) guid = store->AllocateGUID(NHashedString());
        return;
    }
    // An authored number such as 0x00001234 is just overwritten; the store never handed it out.
    if (IsAssignedRange(guid)) store->ReleaseGUID(guid, NHashedString());
    guid = value.ToHexUInt();
}
