/*
 * Gives an entity one name that outlives a save: the definition's key fills it first and the saved
 * key is read afterwards, so a saved name wins.
 */
#include "NNameComponent.h"

namespace {
// Reading and writing share this key, so what is saved is found again.
NHashedString const& MyNameKey() {
    static NHashedString const key("MyName");
    return key;
}
}  // namespace

NNameComponent::NNameComponent(EEnforcement enforcement) : NSerialComponent(enforcement), name() {}

NHashedString NNameComponent::GetSerialDataTag() {
    static NHashedString const StdTagName("Name");
    return StdTagName;
}

void NNameComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const nameKey("Name");
    if (node.keys.contains(nameKey)) name = NHashedString(node.GetKeyValue(nameKey).text);
    ReadEZHashedString(node, MyNameKey(), name);
}

void NNameComponent::WriteSerialData(NDefFileNode& block) { WriteEZHashedString(block, MyNameKey(), name); }
