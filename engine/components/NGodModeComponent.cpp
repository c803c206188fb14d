#include "NGodModeComponent.h"

NGodModeComponent::NGodModeComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NGodModeComponent::~NGodModeComponent() {}

NHashedString NGodModeComponent::GetSerialDataTag() {
    static NHashedString const StdTagGodMode("GodMode");
    return StdTagGodMode;
}

void NGodModeComponent::WriteSerialData(NDefFileNode&) {}
