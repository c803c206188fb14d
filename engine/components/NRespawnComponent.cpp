#include "NRespawnComponent.h"

NRespawnComponent::NRespawnComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NRespawnComponent::~NRespawnComponent() { definitions.free(); }

NHashedString NRespawnComponent::GetSerialDataTag() {
    static NHashedString const StdTagRespawn("Respawn");
    return StdTagRespawn;
}

void NRespawnComponent::WriteSerialData(NDefFileNode&) {}
