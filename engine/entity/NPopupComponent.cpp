/*
 * Uses "Popup" as the name of its save block and puts no keys or children there.
 */
#include "NPopupComponent.h"

NPopupComponent::NPopupComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NPopupComponent::~NPopupComponent() {}

NHashedString NPopupComponent::GetSerialDataTag() {
    static NHashedString const StdTagPopup("Popup");
    return StdTagPopup;
}

void NPopupComponent::WriteSerialData(NDefFileNode&) {}
