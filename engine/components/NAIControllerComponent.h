#pragma once
// The controller of entities that no player drives: every query answers 0 or false (their behaviour
// comes from AI components, which act on the entity directly).

#include "NControllerComponent.h"

class NAIControllerComponent : public NControllerComponent {
    N_DECLARE_RTTI(NAIControllerComponent, NControllerComponent)
public:
    explicit NAIControllerComponent(EEnforcement enforcement = kEnforce);
    ~NAIControllerComponent() override;

    float GetControlValue(NHashedString, NHashedString) override { return 0.0f; }
    bool WasControlPressed(NHashedString, NHashedString) override { return false; }
    bool WasControlReleased(NHashedString, NHashedString) override { return false; }
    bool IsControlHeld(NHashedString, NHashedString) override { return false; }
    bool WasControlUp(NHashedString, NHashedString) override { return false; }
    bool IsControlRepeating(NHashedString, NHashedString) override { return false; }

    NHashedString GetSerialDataTag() override;  // "AIController"
};
