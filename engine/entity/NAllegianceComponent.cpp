/*
 * Supplies the save tag for this component and leaves its save block untouched, since
 * WriteSerialData has an empty body.
 */
#include "NAllegianceComponent.h"

NAllegianceComponent::NAllegianceComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NAllegianceComponent::~NAllegianceComponent() {}

NHashedString NAllegianceComponent::GetSerialDataTag() {
    static NHashedString const StdTagAllegiance("Allegiance");
    return StdTagAllegiance;
}

void NAllegianceComponent::WriteSerialData(NDefFileNode&) {}
