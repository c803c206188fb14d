#include "NShadowComponent.h"

NShadowComponent::NShadowComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NShadowComponent::~NShadowComponent() {}

NHashedString NShadowComponent::GetSerialDataTag() {
    static NHashedString const StdTagShadow("Shadow");
    return StdTagShadow;
}

void NShadowComponent::WriteSerialData(NDefFileNode&) {}
