#include "NHealthComponent.h"

NHealthComponent::NHealthComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NHealthComponent::~NHealthComponent() {}

NHashedString NHealthComponent::GetSerialDataTag() {
    static NHashedString const StdTagHealth("Health");
    return StdTagHealth;
}

void NHealthComponent::WriteSerialData(NDefFileNode&) {}
