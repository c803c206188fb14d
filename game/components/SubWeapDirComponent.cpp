/*
 * Loads and saves the two integers of a pickup under one shared pair of EZNode keys, so that what
 * WriteSerialData puts in a block is what ReadDefinition finds there again.
 */
#include "SubWeapDirComponent.h"

namespace {

// Built on the first call and used by both reader and writer, which therefore cannot differ in
// spelling.
NHashedString const& MyDirKey() {
    static NHashedString const key("MyDir");
    return key;
}

NHashedString const& PickupCountKey() {
    static NHashedString const key("PickupCount");
    return key;
}

}  // namespace

SubWeapDirComponent::SubWeapDirComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

SubWeapDirComponent::~SubWeapDirComponent() {}

void SubWeapDirComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    ReadEZInt(node, MyDirKey(), MyDir);
    ReadEZInt(node, PickupCountKey(), PickupCount);
}

NHashedString SubWeapDirComponent::GetSerialDataTag() {
    static NHashedString const tag("SubWeapDir");
    return tag;
}

void SubWeapDirComponent::WriteSerialData(NDefFileNode& block) {
    WriteEZInt(block, MyDirKey(), MyDir);
    WriteEZInt(block, PickupCountKey(), PickupCount);
}
