#include "NPickupComponent.h"

NPickupComponent::NPickupComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NPickupComponent::~NPickupComponent() {}

NHashedString NPickupComponent::GetSerialDataTag() {
    static NHashedString const StdTagPickup("Pickup");
    return StdTagPickup;
}

void NPickupComponent::WriteSerialData(NDefFileNode&) {}
