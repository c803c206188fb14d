#include "NCheckpointComponent.h"

NCheckpointComponent::NCheckpointComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NCheckpointComponent::~NCheckpointComponent() {}

NHashedString NCheckpointComponent::GetSerialDataTag() {
    static NHashedString const StdTagCheckpoint("Checkpoint");
    return StdTagCheckpoint;
}

void NCheckpointComponent::WriteSerialData(NDefFileNode&) {}
