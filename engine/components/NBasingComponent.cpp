#include "NBasingComponent.h"

NBasingComponent::NBasingComponent(EEnforcement enforcement) : NSerialComponent(enforcement), isParent(false) {}

NBasingComponent::~NBasingComponent() {}

void NBasingComponent::UnbaseChildren(bool) {}

void NBasingComponent::Unbase(bool) {}

NHashedString NBasingComponent::GetSerialDataTag() {
    static NHashedString const StdTagBasing("Basing");
    return StdTagBasing;
}

void NBasingComponent::WriteSerialData(NDefFileNode&) {}
