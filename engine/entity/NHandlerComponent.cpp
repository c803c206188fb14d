/*
 * Claims the "Handler" block of the save package; with nothing written, WriteToPackage drops it
 * unless earlier keys remain.
 */
#include "NHandlerComponent.h"

NHandlerComponent::NHandlerComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NHandlerComponent::~NHandlerComponent() {}

NHashedString NHandlerComponent::GetSerialDataTag() {
    static NHashedString const StdTagHandler("Handler");
    return StdTagHandler;
}

void NHandlerComponent::WriteSerialData(NDefFileNode&) {}
