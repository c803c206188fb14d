#include "NAnimComponent.h"

NAnimComponent::NAnimComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NAnimComponent::~NAnimComponent() {}

NHashedString NAnimComponent::GetSerialDataTag() {
    static NHashedString const StdTagAnim("Anim");
    return StdTagAnim;
}

void NAnimComponent::WriteSerialData(NDefFileNode&) {}
