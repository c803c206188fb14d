/*
 * Gives the component its "Mana" block; the tag is built once, on the first call.
 */
#include "NManaComponent.h"

NManaComponent::NManaComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NManaComponent::~NManaComponent() {}

NHashedString NManaComponent::GetSerialDataTag() {
    static NHashedString const StdTagMana("Mana");
    return StdTagMana;
}

void NManaComponent::WriteSerialData(NDefFileNode&) {}
