/*
 * Names "Facing" as the component's block in the save package and adds nothing to that block.
 */
#include "NFacingComponent.h"

NFacingComponent::NFacingComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NFacingComponent::~NFacingComponent() {}

NHashedString NFacingComponent::GetSerialDataTag() {
    static NHashedString const StdTagFacing("Facing");
    return StdTagFacing;
}

void NFacingComponent::WriteSerialData(NDefFileNode&) {}
