#include "NDialogProviderComponent.h"

NDialogProviderComponent::NDialogProviderComponent(EEnforcement enforcement) : NSerialComponent(enforcement), consumer(), dialogActive(false) {}

void NDialogProviderComponent::StartDialog() { dialogActive = true; }

NDialogProviderComponent::~NDialogProviderComponent() {}

NHashedString NDialogProviderComponent::GetSerialDataTag() {
    static NHashedString const StdTagDialogProvider("DialogProvider");
    return StdTagDialogProvider;
}

void NDialogProviderComponent::WriteSerialData(NDefFileNode&) {}
