/*
 * Counts walked distance down to the next footstep, then names and plays its sound. Step turns
 * velocity into distance, advances countdown, volume and phase, and asks the owner's physics
 * component whether the walker is grounded. It notices a stop by comparing with the previous call,
 * so it relies on being called in sequence. The sound goes through a replaceable function whose
 * answer decides whether the feet change over.
 */
#include "NWalkComponent.h"

#include <cmath>
#include <cstdlib>

#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NStringMgr.h"
#include "NTableSine.h"

NWalkComponent::FootstepPlayer NWalkComponent::footstepPlayer = &NWalkComponent::PlayFootstepThroughAudio;

bool NWalkComponent::PlayFootstepThroughAudio(char const* name, float volume) {
    // Never brings the manager back during shutdown.
    NAudioMgr* const manager = NAudioMgr::PeekInstance();
    if (manager == nullptr) return false;
    NAudioInterface* const sound = manager->PlaySound(NHashedString(name), false);
    if (sound == nullptr) return false;
    sound->SetVolume(volume);
    return true;
}

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kWalkTwoPi = 6.2831855f;
constexpr double kWalkRandScale = 1.0 / 2147483648.0;  // rand() is 0 to 2^31 - 1
}  // namespace

NWalkComponent::NWalkComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), stepCountdown(-1.0f), phase(0.0f), lastDistance(0.0f), volume(1.0f), foot(0) {}

NWalkComponent::~NWalkComponent() {}

void NWalkComponent::Reset() {
    stepCountdown = -1.0f;
    volume = 1.0f;
}

void NWalkComponent::Step(NVec3 const& velocity, float dt) {
    float d = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z) * dt;
    // A distance that is not finite cannot be counted off (the phase would never come back under its
    // period): it counts as no movement.
    if (!std::isfinite(d)) d = 0.0f;
    bool footstep = false;
    if (d > 0.0f) {
        stepCountdown -= d;
        if (stepCountdown <= 0.0f) {
            // The overshoot is dropped: one long step of 10 units gives a single footstep and a
            // full 3 units to the next.
            stepCountdown = kStepDistance;
            volume = std::fmax(volume * kVolumeFade, kLeastVolume);
            footstep = true;
        }
        // fmod rather than repeated subtraction: one long step costs the same as a short one.
        phase = std::fmod(phase + d, kPhasePeriod);
        if (!(phase >= 0.0f && phase < kPhasePeriod)) phase = 0.0f;
    } else if (lastDistance > 0.0f && velocity.x == 0.0f && velocity.y == 0.0f) {
        // Standing still after moving. The velocity is tested too, since a zero dt also gives no
        // distance; lastDistance then becomes 0, so this sounds once.
        stepCountdown = -1.0f;
        phase = 0.0f;
        volume = 1.0f;
        footstep = true;
    }
    NPhysicsComponent* const physics = CastRelated<NPhysicsComponent>(owner);
    if (footstep && physics != nullptr && physics->bGrounded) {
        // The scaled value stays below 4: the largest rand() gives just under 4, floor makes it 3,
        // and n is 4.
        int const n = static_cast<int>(std::floor((static_cast<double>(std::rand()) + 0.5) * kWalkRandScale * kFootstepVariants)) + 1;
        NString const name = FormatString("Footstep_%s_%d", foot == 0 ? "Right" : "Left", n);
        // The feet change over only when a sound played, so a missing one leaves the same side
        // next.
        if (footstepPlayer != nullptr && footstepPlayer(name.text, volume)) foot = foot == 0 ? 1 : 0;
    }
    lastDistance = d;
}

float NWalkComponent::GetStepWave() const { return kHalfPi * TableSine(kWalkTwoPi * phase / kPhasePeriod); }

NHashedString NWalkComponent::GetSerialDataTag() {
    static NHashedString const StdTagWalk("Walk");
    return StdTagWalk;
}

void NWalkComponent::WriteSerialData(NDefFileNode&) {}
