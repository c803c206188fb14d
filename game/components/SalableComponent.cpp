/*
 * Carries one number between the entity's blocks and BaseValue.
 */
#include "SalableComponent.h"

namespace {

// Reading and writing share this key, so a saved value is found again; a block without it leaves
// BaseValue alone.
NHashedString const& BaseValueKey() {
    static NHashedString const key("BaseValue");
    return key;
}

}  // namespace

SalableComponent::SalableComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

SalableComponent::~SalableComponent() {}

void SalableComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    ReadEZFloat(node, BaseValueKey(), BaseValue);
}

NHashedString SalableComponent::GetSerialDataTag() {
    static NHashedString const tag("Salable");
    return tag;
}

void SalableComponent::WriteSerialData(NDefFileNode& block) { WriteEZFloat(block, BaseValueKey(), BaseValue); }
