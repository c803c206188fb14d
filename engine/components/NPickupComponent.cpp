#include "NPickupComponent.h"

#include "NEntity.h"

NPickupComponent::NPickupComponent(EEnforcement enforcement) : NSerialComponent(enforcement), stowed(false), holder(), pickedUp(false) {}

void NPickupComponent::PickUp(NEntity* taker) {
    if (taker == nullptr) return;
    pickedUp = true;
    holder = taker->GetHandle();
}

void NPickupComponent::Stow() { stowed = true; }

bool NPickupComponent::Unstow(NEntity* newHolder) {
    if (newHolder == nullptr) return false;
    stowed = false;
    holder = newHolder->GetHandle();
    return true;
}

NPickupComponent::~NPickupComponent() {}

NHashedString NPickupComponent::GetSerialDataTag() {
    static NHashedString const StdTagPickup("Pickup");
    return StdTagPickup;
}

void NPickupComponent::WriteSerialData(NDefFileNode&) {}
