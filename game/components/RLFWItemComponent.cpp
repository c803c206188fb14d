/*
 * Gives the component its block tag; the exclusion list needs no code here.
 */
#include "RLFWItemComponent.h"

RLFWItemComponent::RLFWItemComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

RLFWItemComponent::~RLFWItemComponent() {}

NHashedString RLFWItemComponent::GetSerialDataTag() {
    static NHashedString const tag("RLFWItem");
    return tag;
}
