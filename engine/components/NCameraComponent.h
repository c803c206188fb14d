#pragma once
// Binds an entity to the game's camera and gives what is drawn for it the view-projection matrix. Also
// the screen shake: one shake state for the whole program, stepped 24 times a second in the fixed game
// step by whichever camera component ticks first, and applied to the view only as strongly as the
// "Accessibility" / "ScreenShake" setting allows. Nothing is saved.

#include "NMatrix.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"

class NCamera;

// The shake shared by every camera component (the game's "shake" action starts one).
struct NCameraShakeState {
    float strength;      // 0: no shake; below 0.5 never applied
    float decay;         // share of the strength lost per second of step time
    float amplitudeX;    // scale of the horizontal offset
    float amplitudeY;    // scale of the vertical offset
    float depthFactor;   // applied to the depth offset at every step
    float stepInterval;  // seconds between steps
    float lastStepTime;  // game time of the last step
    float offsetX, offsetY, offsetZ;  // current shake direction
};

class NCameraComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NCameraComponent, NSerialComponent)
public:
    // Most shake steps one tick runs: after a long pause (or when the game time is too large for the
    // interval to move the step time on) the rest are dropped, so a step can never spin.
    static constexpr int kMaxShakeStepsPerTick = 240;
    static constexpr float kDefaultStepInterval = 1.0f / 24.0f;

    NCamera* camera;  // null until the definition is read; the game owns it
    bool adaptable;   // pixel-exact orthographic projection of the current viewport instead of the camera's

    explicit NCameraComponent(EEnforcement enforcement = kEnforce);
    ~NCameraComponent() override;

    NMatrix GetViewProjectionMatrix() const;
    NVec3 GetShakenPosition() const;  // the camera position moved by the shake; the origin without a camera

    static NCameraShakeState& GetShakeState();
    static void ResetShakeState();  // the values at program start
    // What the game's "shake" action writes: strength, decay, both amplitudes; depth factor 0, 1/24 s steps.
    static void StartShake(float strength, float decay, float amplitudeX, float amplitudeY);
    static void StepShake(float now);  // runs the steps due at game time now

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // events, the camera, "Adaptable"
    NHashedString GetSerialDataTag() override;  // "Camera"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
    void Tick(uint8_t group, float timeStep) override;      // nothing
    void PostTick(uint8_t group, float timeStep) override;  // fixed step: the shake step
};
