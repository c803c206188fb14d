/*
 * Supplies construction, destruction and the "AIController" tag; the control queries are answered
 * inline in the class declaration.
 */
#include "NAIControllerComponent.h"

NAIControllerComponent::NAIControllerComponent(EEnforcement enforcement) : NControllerComponent(enforcement) {}

NAIControllerComponent::~NAIControllerComponent() {}

NHashedString NAIControllerComponent::GetSerialDataTag() {
    static NHashedString const StdTagAIController("AIController");
    return StdTagAIController;
}
