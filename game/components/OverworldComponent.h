#pragma once
// The overworld map's walker: four-way movement input becomes steps of one 16-pixel grid square, a
// quarter of a second each, ending on square centres (8 + 16k). The facing animation plays on every
// choice of direction; a step into a blocked square is refused. When a finished step leaves the current
// map region, the move to the room beyond goes to the player's room move by the crossed edge's link.
// Reads no keys and saves nothing. Main thread only; the map player calls Step in its fixed step.

#include "NSerialComponent.h"
#include "NVec2.h"
#include "NVec3.h"

class OverworldComponent : public NSerialComponent {
    N_DECLARE_RTTI(OverworldComponent, NSerialComponent)
public:
    static constexpr float kSquare = 16.0f;        // grid square; centres at 8 + 16k
    static constexpr float kProbeReach = 12.5f;    // how far ahead a step looks for a wall
    static constexpr float kStepDuration = 0.25f;
    static constexpr float kInputHoldOff = 0.2f;   // input after creation is ignored this long
    static constexpr float kDiagonal = 0.707f;     // beyond this a facing counts as that compass direction
    static constexpr uint64_t kProbeIgnoredMask = 0x20000;  // not swept against by the probe
    enum EState { kStanding = 0, kStepping = 1 };

    NVec2 facing;                      // last chosen compass direction
    int state = kStanding;
    NVec2 stepStart;                   // where the current step began
    NVec2 stepTarget;                  // the square centre it ends on
    float stepDuration = kStepDuration;
    float stepElapsed = 0.0f;
    float inputHoldOff = kInputHoldOff;  // counts down every step, never reset

    explicit OverworldComponent(EEnforcement enforcement = kEnforce);
    ~OverworldComponent() override;

    NHashedString GetSerialDataTag() override;  // "Overworld"
    void WriteSerialData(NDefFileNode&) override {}

    // One fixed step with the movement input (x east, y south, each in [-1, 1]).
    void Step(float dt, NVec2 input);

    static float SnapToSquareCentre(float v);  // floor((v - 8) / 16 + 0.5) x 16 + 8
    // The compass direction (south, north, east, west in that order of preference) most along the input;
    // (0, 0) when none lies along it at all.
    static NVec2 ChooseDirection(NVec2 input);

private:
    bool ProbeIsFree(NVec3 const& position, NVec2 direction);
    void PlayFacingAnimation();
    void CheckLeaveRegion();  // after a finished step
};
