#pragma once
// Turns the entity's velocity into footsteps: it measures the distance walked and, while the entity is
// grounded, plays "Footstep_Right_<n>" and "Footstep_Left_<n>" (n 1 to 4 at random) alternately every 3
// units, each a little quieter than the last down to 0.7, and once more when the walker stops. It keeps
// a step phase (the distance walked, modulo 6) for a walking sway. Nothing is saved.

#include "NSerialComponent.h"

class NWalkComponent : public NSerialComponent {
    N_DECLARE_RTTI(NWalkComponent, NSerialComponent)
public:
    static constexpr float kStepDistance = 3.0f;   // units walked between footsteps
    static constexpr float kPhasePeriod = 6.0f;    // two footsteps: one sway
    static constexpr float kVolumeFade = 0.95f;    // each footstep's volume against the last
    static constexpr float kLeastVolume = 0.7f;
    // Sounds of each foot, "Footstep_Right_1" to "Footstep_Right_4": one is picked at random per step.
    static constexpr int kFootstepVariants = 4;

    // Plays the named sound once at the volume; true when a sound of that name played. The default
    // plays it through the audio manager; tests put a recorder here, and null plays nothing.
    typedef bool (*FootstepPlayer)(char const* name, float volume);
    static FootstepPlayer footstepPlayer;
    static bool PlayFootstepThroughAudio(char const* name, float volume);

    float stepCountdown;  // distance left to the next footstep; -1 steps at the next movement
    float phase;          // distance walked, 0 <= phase < 6
    float lastDistance;   // distance of the previous Step
    float volume;         // of the next footstep
    int foot;             // 0: the next footstep is the right foot; otherwise the left

    explicit NWalkComponent(EEnforcement enforcement = kEnforce);
    ~NWalkComponent() override;

    // One step of dt seconds at the velocity. A velocity or time that is not finite moves nothing.
    void Step(NVec3 const& velocity, float dt);
    void Reset();  // the next movement steps at once, at full volume
    float GetStepWave() const;                  // (pi / 2) sin(2 pi phase / 6)
    static float GetStepWaveFactor() { return 0.4774648f; }  // 3 / (2 pi)

    NHashedString GetSerialDataTag() override;  // "Walk"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
