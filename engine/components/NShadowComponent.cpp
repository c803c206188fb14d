#include "NShadowComponent.h"

NShadowComponent::NShadowComponent(EEnforcement enforcement) : NSerialComponent(enforcement), fixed(false) {}

void NShadowComponent::SetFixed(bool value) { fixed = value; }

NShadowComponent::~NShadowComponent() {}

NHashedString NShadowComponent::GetSerialDataTag() {
    static NHashedString const StdTagShadow("Shadow");
    return StdTagShadow;
}

void NShadowComponent::WriteSerialData(NDefFileNode&) {}
