/*
 * Names the walk's save block and writes nothing into it, so no block is kept.
 */
#include "NWalkComponent.h"

NWalkComponent::NWalkComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NWalkComponent::~NWalkComponent() {}

NHashedString NWalkComponent::GetSerialDataTag() {
    static NHashedString const StdTagWalk("Walk");
    return StdTagWalk;
}

void NWalkComponent::WriteSerialData(NDefFileNode&) {}
