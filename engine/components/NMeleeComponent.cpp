#include "NMeleeComponent.h"

NMeleeComponent::NMeleeComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NMeleeComponent::~NMeleeComponent() {}

NHashedString NMeleeComponent::GetSerialDataTag() {
    static NHashedString const StdTagMelee("Melee");
    return StdTagMelee;
}

void NMeleeComponent::WriteSerialData(NDefFileNode&) {}
