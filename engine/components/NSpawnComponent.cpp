#include "NSpawnComponent.h"

NSpawnComponent::NSpawnComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NSpawnComponent::~NSpawnComponent() {}

NHashedString NSpawnComponent::GetSerialDataTag() {
    static NHashedString const StdTagSpawn("Spawn");
    return StdTagSpawn;
}

void NSpawnComponent::WriteSerialData(NDefFileNode&) {}
