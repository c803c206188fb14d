/*
 * Loads and stores the flag under one shared key, so ReadDefinition looks up the same name that
 * WriteSerialData used.
 */
#include "ContactComponent.h"

#include "NDefFileNode.h"
#include "NTextUtils.h"

namespace {

NHashedString const& SavedKey() {
    // Existing saves carry this text; changing it would leave their stored choice unread.
    static NHashedString const key("bSuppressContactDamage");
    return key;
}

}  // namespace

ContactComponent::ContactComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

ContactComponent::~ContactComponent() {}

void ContactComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("SuppressDamage");
    // A node without the key leaves the flag as it was, false on a fresh component.
    if (node.keys.contains(key)) SuppressDamage = StringToBool(node.GetKeyValue(key).text);
    ReadEZBool(node, SavedKey(), SuppressDamage);
}

void ContactComponent::PostBuildComponent(NHandle context, bool restored) { NSerialComponent::PostBuildComponent(context, restored); }

NHashedString ContactComponent::GetSerialDataTag() {
    static NHashedString const tag("Contact");
    return tag;
}

// Handed over even when false, since a definition's true must yield to a saved false.
void ContactComponent::WriteSerialData(NDefFileNode& block) { WriteEZBool(block, SavedKey(), SuppressDamage); }
