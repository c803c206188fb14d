#include "NBasingComponent.h"

NBasingComponent::NBasingComponent(EEnforcement enforcement) : NSerialComponent(enforcement), isParent(false), base(), children() {}

NBasingComponent::~NBasingComponent() {}

void NBasingComponent::UnbaseChildren(bool) { children.setSize(0); }

void NBasingComponent::Unbase(bool) { base = NHandle(); }

NHashedString NBasingComponent::GetSerialDataTag() {
    static NHashedString const StdTagBasing("Basing");
    return StdTagBasing;
}

void NBasingComponent::WriteSerialData(NDefFileNode&) {}
