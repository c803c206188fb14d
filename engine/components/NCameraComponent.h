#pragma once
// Binds an entity to the game's camera and gives what is drawn for it the view-projection matrix. Also
// the screen shake: one shake state for the whole program, stepped 24 times a second in the fixed game
// step by whichever camera component ticks first, and applied to the view only as strongly as the
// "Accessibility" / "ScreenShake" setting allows. Nothing is saved.
//
// The shake belongs to the fixed steps: its time is the sum of the lengths of the steps run since it
// started, and its directions come from a stream of its own, seeded afresh by every shake. So a shake
// started at a step of a recording shakes alike, step for step, in every replay of it, however fast the
// frames come and whatever ran before; and it draws nothing from the C library's generator, which other
// code shares.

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
    float sinceLastStep; // seconds of fixed steps since the last shake step (or since the shake started)
    float offsetX, offsetY, offsetZ;  // current shake direction
};

class NCameraComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NCameraComponent, NSerialComponent)
public:
    // Most shake steps one tick runs: after a very long step (or an interval too small to count off the
    // time) the rest are dropped, so a step can never spin.
    static constexpr int kMaxShakeStepsPerTick = 240;
    static constexpr float kDefaultStepInterval = 1.0f / 24.0f;
    static constexpr unsigned int kShakeSeed = 24u;  // every shake's stream starts here: a replay draws alike

    NCamera* camera;  // null until the definition is read; the game owns it
    bool adaptable;   // pixel-exact orthographic projection of the current viewport instead of the camera's

    explicit NCameraComponent(EEnforcement enforcement = kEnforce);
    ~NCameraComponent() override;

    NMatrix GetViewProjectionMatrix() const;
    NVec3 GetShakenPosition() const;  // the camera position moved by the shake; the origin without a camera

    static NCameraShakeState& GetShakeState();
    static void ResetShakeState();  // the values at program start
    // What the game's "shake" action writes: strength, decay, both amplitudes; depth factor 0, 1/24 s steps.
    // The shake's time starts again at 0 and its stream at kShakeSeed, and the first direction is drawn,
    // so that the view shakes from the next frame on.
    static void StartShake(float strength, float decay, float amplitudeX, float amplitudeY);
    // A fixed step of that many seconds ran: the shake steps that fall due in it. Nothing without a shake.
    static void StepShake(float stepLength);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // events, the camera, "Adaptable"
    NHashedString GetSerialDataTag() override;  // "Camera"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
    void Tick(uint8_t group, float timeStep) override;      // nothing
    // Fixed step: the shake steps, by the first camera component that ticks in the step (the step is
    // known by the fixed-step clock's time; later ones find it counted).
    void PostTick(uint8_t group, float timeStep) override;
};
