/*
 * Collects one text key and its section from each complete definition block into the lookup table.
 */
#include "NLocProxyComponent.h"

NLocProxyComponent::NLocProxyComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NLocProxyComponent::~NLocProxyComponent() {}

void NLocProxyComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    if (node.dummy != 0) return;
    static NHashedString const keyKey("Key"), textKey("Text"), sectionKey("Section");
    // "Text" is only required to be present; its value is not read.
    if (!node.keys.contains(keyKey) || !node.keys.contains(textKey) || !node.keys.contains(sectionKey)) return;
    // Assigning through [] adds a new key or overwrites the section of a known one.
    LocSections[node.GetKeyValue(keyKey).ToHashedString(false)] = node.GetKeyValue(sectionKey).ToHashedString(false);
}

NHashedString NLocProxyComponent::GetSerialDataTag() {
    static NHashedString const StdTagLocProxy("LocProxy");
    return StdTagLocProxy;
}

void NLocProxyComponent::WriteSerialData(NDefFileNode&) {}
