#pragma once
// The player's crouch state, written by its control each fixed step and read by its movement, attacks and
// animation. Saves nothing.

#include "NSerialComponent.h"

class CrouchComponent : public NSerialComponent {
    N_DECLARE_RTTI(CrouchComponent, NSerialComponent)
public:
    enum { kNone = 0, kCrouching = 1, kLookingUp = 2 };
    int32_t CrouchState = kNone;

    explicit CrouchComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override { return NHashedString("Crouch"); }
    void WriteSerialData(NDefFileNode&) override {}
};

// Where the player stood at the fixed step before a room move began, for the camera's correction during
// the scroll. Saves nothing.
class TransitionComponent : public NSerialComponent {
    N_DECLARE_RTTI(TransitionComponent, NSerialComponent)
public:
    NVec3 SavedPosition;

    explicit TransitionComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override { return NHashedString("Transition"); }
    void WriteSerialData(NDefFileNode&) override {}
};
