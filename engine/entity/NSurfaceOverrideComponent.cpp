/*
 * Names the component's save block and writes no state into it, so WriteToPackage finds the block
 * empty and drops it.
 */
#include "NSurfaceOverrideComponent.h"

NSurfaceOverrideComponent::NSurfaceOverrideComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NSurfaceOverrideComponent::~NSurfaceOverrideComponent() {}

NHashedString NSurfaceOverrideComponent::GetSerialDataTag() {
    static NHashedString const StdTagSurfaceOverride("SurfaceOverride");
    return StdTagSurfaceOverride;
}

void NSurfaceOverrideComponent::WriteSerialData(NDefFileNode&) {}
