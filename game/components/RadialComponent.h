#pragma once
// An orbit around the point where the owner was placed, on a radius that may grow with time: rings of
// bodies around a centre, shots spiralling out of a boss. Each fixed step puts the owner on its circle
// and sets the velocity and acceleration to the circle's derivatives, so the step's integration goes on
// along it. The owner's facing mirrors the orbit. Nothing is saved: a rebuilt owner starts its orbit
// again. Main thread only.

#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NVec3.h"

class RadialComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(RadialComponent, NSerialComponent)
public:
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kOpenTime = 0.2f;  // the orbit opens out from its centre over this long

    float Grow = 0.0f;        // "Grow": radius growth, pixels per second
    float Spin = 0.0f;        // "Spin": turns per second, positive clockwise on screen
    float Phase = 0.0f;       // "Phase": starting angle in turns
    float InitRadius = 0.0f;  // "InitRadius"
    bool Anchored = false;    // the centre has been taken
    NVec3 Centre;             // the owner's position when anchored
    float Time = 0.0f;        // seconds since the build

    explicit RadialComponent(EEnforcement enforcement = kEnforce);
    ~RadialComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // each key present
    void PostBuildComponent(NHandle context, bool restored) override;      // UpdateOrbit with the interpolation reset
    NHashedString GetSerialDataTag() override;                              // "Radial"
    void WriteSerialData(NDefFileNode&) override {}

    void Tick(uint8_t group, float step) override;  // fixed step: Time on, then UpdateOrbit
    void PostTick(uint8_t, float) override {}

    // The owner onto its orbit at Time; waits, doing nothing, while the owner still stands at the origin.
    void UpdateOrbit(bool resetInterpolation);
    float Radius() const;  // at Time, opened out over the first kOpenTime
};
