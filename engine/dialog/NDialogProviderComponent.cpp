#include "NDialogProviderComponent.h"

NDialogProviderComponent::NDialogProviderComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NDialogProviderComponent::~NDialogProviderComponent() {}

NHashedString NDialogProviderComponent::GetSerialDataTag() {
    static NHashedString const StdTagDialogProvider("DialogProvider");
    return StdTagDialogProvider;
}

void NDialogProviderComponent::WriteSerialData(NDefFileNode&) {}
