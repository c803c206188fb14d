#pragma once
// The flying wave pattern: the owner crosses the screen at a constant horizontal speed, its facing
// choosing the direction, while it bobs along a sine wave of a given height and wavelength. Each fixed
// step sets the spatial velocity and acceleration to the wave's derivatives; the owner's integration
// makes the path. A stunned owner stops dead and resumes the same wave afterwards. A spawned owner is
// placed just outside the camera view or the room area, on the side away from the player. Nothing is
// saved: a restored owner is placed again. Main thread only.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class SineWaveComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(SineWaveComponent, NSerialComponent)
public:
    static constexpr int kTickPriority = -50;      // before the owner's motion is integrated
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kEntryMargin = 16.0f;   // a spawn starts this far outside the bounds
    static constexpr float kPlayerNearEdge = 64.0f;  // a player this close to an edge makes spawns enter from the other

    float WaveTime = 0.0f;  // seconds of wave so far; stands still while stunned
    float StartX = 0.0f;
    float StartY = 0.0f;
    float XSpeed = 64.0f;         // "XSpeed"; its sign follows the facing
    float WaveMag = 80.0f;        // "WaveMag": peak-to-peak height
    float WaveFreq = 96.0f;       // "WaveFreq": the wavelength in pixels
    float WavePhase = 0.0f;       // "WavePhase": radians, for an owner the room placed
    bool StartNearPlayerY = false;   // "StartNearPlayerY"
    float NearPlayerYRange = 0.0f;   // "NearPlayerYRange"
    float NearPlayerYOffset = 0.0f;  // "NearPlayerYOffset"
    bool UseCameraBounds = false;    // "UseCameraBounds": spawn at the camera view, not the room area

    explicit SineWaveComponent(EEnforcement enforcement = kEnforce);
    ~SineWaveComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // each key present
    void PostBuildComponent(NHandle context, bool restored) override;      // the start of the wave; places a spawn
    NHashedString GetSerialDataTag() override;                              // "SineWave"
    void WriteSerialData(NDefFileNode&) override {}

    void Tick(uint8_t group, float step) override;
    void PostTick(uint8_t, float) override {}

    // The wave's angular frequency at horizontal speed vx: 2 pi / WaveFreq x |vx|; 0 (a flat path) when
    // the wavelength is 0 or the result is not finite.
    float AngularFrequency(float vx) const;
};
