#include "NLightComponent.h"

NLightComponent::NLightComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NLightComponent::~NLightComponent() {}

NHashedString NLightComponent::GetSerialDataTag() {
    static NHashedString const StdTagLight("Light");
    return StdTagLight;
}

void NLightComponent::WriteSerialData(NDefFileNode&) {}
