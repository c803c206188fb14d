#pragma once
// What the entity's controller wants, in named controls of named control groups ("Gameplay" / "Jump"):
// a control's value, whether it was just pressed or released, is held, was up, or repeats. Code that
// drives an entity asks its controller (GetComponent<NControllerComponent>) and never the devices. The
// player's controller reads the control configuration; the AI's answers nothing. No state is saved.

#include "NSerialComponent.h"

class NControllerComponent : public NSerialComponent {
    N_DECLARE_RTTI(NControllerComponent, NSerialComponent)
public:
    // The threshold of every press, release, hold and up query.
    static constexpr float kControlThreshold = 0.5f;

    explicit NControllerComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}

    virtual float GetControlValue(NHashedString group, NHashedString control) = 0;
    virtual bool WasControlPressed(NHashedString group, NHashedString control) = 0;   // rose to the threshold in the last update
    virtual bool WasControlReleased(NHashedString group, NHashedString control) = 0;  // fell below it in the last update
    virtual bool IsControlHeld(NHashedString group, NHashedString control) = 0;       // at the threshold or above
    virtual bool WasControlUp(NHashedString group, NHashedString control) = 0;        // the previous value was below it
    virtual bool IsControlRepeating(NHashedString group, NHashedString control) = 0;  // menu-style repeat

    void WriteSerialData(NDefFileNode&) override {}  // controllers keep nothing
};
