/*
 * Answers the serial tag from a static built on first use; the write override leaves the node
 * unchanged.
 */
#include "NCollectComponent.h"

NCollectComponent::NCollectComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NCollectComponent::~NCollectComponent() {}

NHashedString NCollectComponent::GetSerialDataTag() {
    static NHashedString const StdTagCollect("Collect");
    return StdTagCollect;
}

void NCollectComponent::WriteSerialData(NDefFileNode&) {}
