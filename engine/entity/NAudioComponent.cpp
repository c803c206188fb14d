/*
 * Names the block this component is saved under; writing that block adds nothing to it.
 */
#include "NAudioComponent.h"

NAudioComponent::NAudioComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NAudioComponent::~NAudioComponent() {}

NHashedString NAudioComponent::GetSerialDataTag() {
    static NHashedString const StdTagAudio("Audio");
    return StdTagAudio;
}

void NAudioComponent::WriteSerialData(NDefFileNode&) {}
