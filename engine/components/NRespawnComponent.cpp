#include "NRespawnComponent.h"

NRespawnComponent::NRespawnComponent(EEnforcement enforcement) : NSerialComponent(enforcement), respawnRequests(0) {}

void NRespawnComponent::Respawn() { ++respawnRequests; }

NRespawnComponent::~NRespawnComponent() { definitions.free(); }

NHashedString NRespawnComponent::GetSerialDataTag() {
    static NHashedString const StdTagRespawn("Respawn");
    return StdTagRespawn;
}

void NRespawnComponent::WriteSerialData(NDefFileNode&) {}
