/*
 * Answers with the tag "PlayerController" and leaves the block it is handed untouched, without
 * passing the write on to NControllerComponent.
 */
#include "NPlayerControllerComponent.h"

NPlayerControllerComponent::NPlayerControllerComponent(EEnforcement enforcement) : NControllerComponent(enforcement) {}

NPlayerControllerComponent::~NPlayerControllerComponent() {}

NHashedString NPlayerControllerComponent::GetSerialDataTag() {
    static NHashedString const StdTagPlayerController("PlayerController");
    return StdTagPlayerController;
}

void NPlayerControllerComponent::WriteSerialData(NDefFileNode&) {}
