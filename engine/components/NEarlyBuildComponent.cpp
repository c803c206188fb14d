#include "NEarlyBuildComponent.h"

NEarlyBuildComponent::NEarlyBuildComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NEarlyBuildComponent::~NEarlyBuildComponent() {}

NHashedString NEarlyBuildComponent::GetSerialDataTag() {
    static NHashedString const StdTagEarlyBuild("EarlyBuild");
    return StdTagEarlyBuild;
}

void NEarlyBuildComponent::WriteSerialData(NDefFileNode&) {}
