#pragma once
// Moves the game's 2D camera so that it follows the player through a room, trailing it inside a follow
// window and never showing anything outside the current room. The player base updates it once a frame,
// snaps it when the player is placed and widens its window while a room transition runs.
// Waits for the camera: the follow window, its widening and shrinking, the look up and down, the focus
// entity, the room clamping, the transition targets and the saved state. Until then the camera is only
// asked to snap and follow, which it records.

#include "NSerialComponent.h"

class Cam2DComponent : public NSerialComponent {
    N_DECLARE_RTTI(Cam2DComponent, NSerialComponent)
public:
    bool bExtendedCamera = false;
    int LookState = 0;  // the look direction last reported by the player (0 none, 1 down, 2 up)

    explicit Cam2DComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}

    void Update(float) {}
    void SnapToFocus() {}
    void UpdateLook(int state) { LookState = state; }

    NHashedString GetSerialDataTag() override { return NHashedString("Cam2D"); }
    void WriteSerialData(NDefFileNode&) override {}
};
