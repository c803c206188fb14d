#pragma once
// Moves the game's 2D camera so that it follows the player (or another entity put in focus) through a
// room: the camera stays put while the focus moves inside a follow window around it and is dragged along
// when the focus leaves the window, and it never shows anything outside the current room. The window can
// be widened for a while (after a focus change or a room move) and then shrinks back; holding up or down
// for a moment lets the player look further, as far as the window allows. No tick of its own: the player
// base updates it each frame. Main thread only.

#include "NHandle.h"
#include "NSerialComponent.h"
#include "NVec2.h"

class NCamera;
class NSpatialComponent;

class Cam2DComponent : public NSerialComponent {
    N_DECLARE_RTTI(Cam2DComponent, NSerialComponent)
public:
    static constexpr float kHalfViewWidth = 128.0f;   // the view is 256 by 208
    static constexpr float kHalfViewHeight = 104.0f;
    static constexpr float kSnapDepth = -17.0f;       // the eye's depth in front of the plane of play
    static constexpr float kLookDelay = 0.45f;        // seconds a look direction is held before the view pans
    static constexpr float kLookSpeed = 168.0f;       // pan speed of a look, units per second
    static constexpr float kMinShrinkSpeed = 48.0f;   // a widened window shrinks at least this fast

    bool bExtendedCamera = false;
    NVec3 CameraExtents;          // half-width and half-height of the follow window
    bool bSmoothExtentsX = false;
    bool bSmoothExtentsY = true;
    NVec2 ExtendedExtents;
    NHandle FocusEntity;
    int LookDirection = 0;        // 0 none, 1 down, 2 up
    float LookStartTime = -1.0f;
    bool bLookActive = false;
    // The eye the fixed steps decide by (a turret holding its fire out of view): the drawn camera's follow
    // window kept from each step's own state (the focus's place after the step, the room's area), never from
    // a frame's interpolation or time, so that the same play holds it at the same steps at any frame rate.
    // It starts on the focus, as the drawn camera snaps there, at a restore, a snap and a change of area.
    // Not saved: a restore starts it again.
    NVec3 StepEye;
    bool bStepEyeKnown = false;
    // What the step eye follows in place of the player: changed by the fixed steps alone (a boss's entrance
    // framing the boss over its stretch of game time), never by the frame's clock, which moves FocusEntity
    // for the drawn camera. Not saved, as the step eye.
    NHandle StepFocusEntity;

    explicit Cam2DComponent(EEnforcement enforcement = kEnforce);
    ~Cam2DComponent() override;

    void Update(float dt);
    void SnapToFocus();
    void SetFocusEntity(NHandle focus);
    void UpdateLook(int direction);
    void UpdateStepEye();               // once a fixed step, after the focus moved
    bool GetStepEye(NVec3& eye) const;  // false without a focus to follow
    void SetStepFocusEntity(NHandle focus);  // the step eye follows it from the next step; null: the player
    NVec3 ComputeTarget(bool extended, bool& stillExtended);
    NVec3 ComputeTransitionTarget(NVec2 offset, bool keepX, bool keepY);
    NVec3 GetFocusPosition(bool previousFrame);
    NHandle GetFocusHandle() const;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Extent"
    NHashedString GetSerialDataTag() override;  // "Cam2D"
    void WriteSerialData(NDefFileNode& block) override;

private:
    NCamera* Camera();
    NSpatialComponent const* FocusBody() const;      // the drawn camera's focus's body
    NSpatialComponent const* StepFocusBody() const;  // the step eye's focus's body
    static NVec3 StartingStepEye(NSpatialComponent const& focus);
    float StepEyeArea[4] = {};  // the area the step eye was kept in: another one starts it again
};
