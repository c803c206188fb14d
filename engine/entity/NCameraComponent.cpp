/*
 * Identifies the component's saved data by a tag hashed once, and writes no data into it.
 */
#include "NCameraComponent.h"

NCameraComponent::NCameraComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NCameraComponent::~NCameraComponent() {}

NHashedString NCameraComponent::GetSerialDataTag() {
    static NHashedString const StdTagCamera("Camera");
    return StdTagCamera;
}

void NCameraComponent::WriteSerialData(NDefFileNode&) {}
