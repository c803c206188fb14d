#pragma once
// A smooth, endlessly varying 2D offset inside about the unit disk, for things that sway or float
// without visible repetition. Several taps travel along a ring of points at speeds in a fixed ratio;
// each tap's path is a cubic Bezier between neighbouring points, and the taps' positions are summed
// with weights falling off by the same ratio, like octaves of noise. Advances itself with the engine's
// frame time.

#include <cstdint>

#include "NTickableBase.h"
#include "NUtilVector.h"
#include "NVec2.h"

// One traveller on the ring.
struct NWanderTap {
    int32_t Index = 0;    // the ring point passed last
    float Phase = 0.0f;   // 0 to below 1: the way to the next point
};

// What NWander::Configure takes.
struct NWanderSettings {
    int32_t PointCount = 32;
    int32_t TapCount = 3;
    float FrequencyRatio = 0.618034f;
    float Speed = 1.0f;
    float Scale = 0.5f;  // used as given, not recomputed from the ratio
};

class NWander : public NTickableEngine {
public:
    float TimeScale;        // multiplies the time step
    int32_t PointCount;     // points on the ring
    int32_t TapCount;       // taps
    float FrequencyRatio;   // tap i weighs FrequencyRatio^i and runs (1 / FrequencyRatio)^i times as fast
    float Speed;            // multiplies the time step
    float Scale;            // output factor
    NUtilVector<NVec2> Points;      // the ring
    NUtilVector<NWanderTap> Taps;   // one per tap

    NWander();  // defaults, default ring, taps placed at random
    ~NWander() override;

    void Tick(uint8_t group, float timeStep) override;  // Tick(timeStep)
    void PostTick(uint8_t group, float timeStep) override;  // nothing

    void Init();                                   // restores the defaults and the default ring; places the taps at random
    void Configure(NWanderSettings const& settings);  // takes the settings and builds a new random ring
    void Tick(float timeStep);                     // advances the taps
    NVec2 Evaluate() const;                        // the current offset; changes nothing

    static constexpr int32_t kDefaultPointCount = 32;
    static float const kDefaultRing[kDefaultPointCount][2];  // the ring Init restores, (x, y) per point
    // Random rings tried before Configure falls back to the default ring. A 32-point ring needs a few
    // thousand tries on average; much smaller rings are hardly ever accepted, so the search must end.
    static constexpr int32_t kMaxRingAttempts = 200000;

private:
    void PlaceTaps();       // a random point and phase for every tap (C library generator)
    bool GenerateRing();    // one random ring; true when it passes the spread test
    void UseDefaultRing();  // PointCount 32 and the default points; taps kept on the ring
};
