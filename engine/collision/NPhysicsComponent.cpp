#include "NPhysicsComponent.h"

NPhysicsComponent::NPhysicsComponent(EEnforcement enforcement) : NSerialComponent(enforcement), grounded(false), suppressPhysics(false) {}

NPhysicsComponent::~NPhysicsComponent() {}

// Waits for the collision subsystem: the physics component finds its spatial and collision siblings here.
void NPhysicsComponent::OnSetOwner() {}

NHashedString NPhysicsComponent::GetSerialDataTag() {
    static NHashedString const StdTagPhysics("Physics");
    return StdTagPhysics;
}

void NPhysicsComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const suppressPhysicsKey("SuppressPhysics"), suppressKey("Suppress"), groundedKey("bGrounded"),
        savedSuppressKey("bSuppressPhysics");
    if (node.keys.contains(suppressPhysicsKey)) suppressPhysics = node.GetKeyValue(suppressPhysicsKey).ToBool();
    if (node.keys.contains(suppressKey)) suppressPhysics = node.GetKeyValue(suppressKey).ToBool();
    ReadEZBool(node, groundedKey, grounded);
    ReadEZBool(node, savedSuppressKey, suppressPhysics);
}

void NPhysicsComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const groundedKey("bGrounded"), savedSuppressKey("bSuppressPhysics");
    WriteEZBool(block, groundedKey, grounded);
    WriteEZBool(block, savedSuppressKey, suppressPhysics);
}
