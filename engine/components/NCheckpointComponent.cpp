#include "NCheckpointComponent.h"

NCheckpointComponent::NCheckpointComponent(EEnforcement enforcement) : NSerialComponent(enforcement), activated(false), activator() {}

void NCheckpointComponent::Activate(NHandle by) {
    activated = true;
    activator = by;
}

NCheckpointComponent::~NCheckpointComponent() {}

NHashedString NCheckpointComponent::GetSerialDataTag() {
    static NHashedString const StdTagCheckpoint("Checkpoint");
    return StdTagCheckpoint;
}

void NCheckpointComponent::WriteSerialData(NDefFileNode&) {}
