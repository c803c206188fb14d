#pragma once
// Drives its entity from the player's controls: every query goes to the control configuration, with
// the threshold 0.5, unless the game is paused (a menu open or about to open, or the pause flag), when
// every answer is 0 or false.

#include "NControllerComponent.h"

class NPlayerControllerComponent : public NControllerComponent {
    N_DECLARE_RTTI(NPlayerControllerComponent, NControllerComponent)
public:
    explicit NPlayerControllerComponent(EEnforcement enforcement = kEnforce);
    ~NPlayerControllerComponent() override;

    float GetControlValue(NHashedString group, NHashedString control) override;
    bool WasControlPressed(NHashedString group, NHashedString control) override;
    bool WasControlReleased(NHashedString group, NHashedString control) override;
    bool IsControlHeld(NHashedString group, NHashedString control) override;
    bool WasControlUp(NHashedString group, NHashedString control) override;
    bool IsControlRepeating(NHashedString group, NHashedString control) override;

    NHashedString GetSerialDataTag() override;  // "PlayerController"
};
