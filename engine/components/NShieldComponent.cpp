#include "NShieldComponent.h"

NShieldComponent::NShieldComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NShieldComponent::~NShieldComponent() {}

NHashedString NShieldComponent::GetSerialDataTag() {
    static NHashedString const StdTagShield("Shield");
    return StdTagShield;
}

void NShieldComponent::WriteSerialData(NDefFileNode&) {}
