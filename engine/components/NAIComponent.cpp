#include "NAIComponent.h"

NAIComponent::NAIComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NAIComponent::~NAIComponent() {}

NHashedString NAIComponent::GetSerialDataTag() {
    static NHashedString const StdTagAI("AI");
    return StdTagAI;
}

void NAIComponent::WriteSerialData(NDefFileNode&) {}
