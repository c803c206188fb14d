#include "NCollisionComponent.h"

NCollisionComponent::NCollisionComponent(EEnforcement enforcement) : NSerialComponent(enforcement), collisionEnabled(true) {}

NCollisionComponent::~NCollisionComponent() {}

void NCollisionComponent::EnableCollision(bool enable) { collisionEnabled = enable; }

NHashedString NCollisionComponent::GetSerialDataTag() {
    static NHashedString const StdTagCollision("Collision");
    return StdTagCollision;
}

void NCollisionComponent::WriteSerialData(NDefFileNode&) {}
