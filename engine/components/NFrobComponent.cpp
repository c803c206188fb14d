#include "NFrobComponent.h"

NFrobComponent::NFrobComponent(EEnforcement enforcement) : NSerialComponent(enforcement), frobbable(true) {}



NFrobComponent::~NFrobComponent() {}

NHashedString NFrobComponent::GetSerialDataTag() {
    static NHashedString const StdTagFrob("Frob");
    return StdTagFrob;
}

void NFrobComponent::WriteSerialData(NDefFileNode&) {}
