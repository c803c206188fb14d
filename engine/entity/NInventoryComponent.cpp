/*
 * Ties the component to the "Inventory" block, which WriteToPackage removes again when it holds no
 * keys from before.
 */
#include "NInventoryComponent.h"

NInventoryComponent::NInventoryComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NInventoryComponent::~NInventoryComponent() {}

NHashedString NInventoryComponent::GetSerialDataTag() {
    static NHashedString const StdTagInventory("Inventory");
    return StdTagInventory;
}

void NInventoryComponent::WriteSerialData(NDefFileNode&) {}
