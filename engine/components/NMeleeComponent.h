#pragma once
// Times a close-combat throw in three phases (wind-up, swing, recovery), plays "Throw" as the swing
// starts, sweeps a sphere along the swing's arc to find the entity struck and asks that entity's shield
// whether it blocks, and answers the matrix of its hit volume when a debug renderable draws it. The
// component does not tick: its owner drives StartThrow, UpdateThrow and UpdateHitVolume, and decides what
// a hit does (the component applies no damage). Nothing is read from definitions beyond event blocks,
// and nothing is saved.

#include "NCollisionResult.h"
#include "NMatrix.h"
#include "NSerialComponent.h"
#include "NShaderParamInformant.h"

class NCollisionSphere;
class NRenderableInst;
class NSpatialComponent;

class NMeleeComponent : public NSerialComponent, public NShaderParamInformant {
    N_DECLARE_RTTI(NMeleeComponent, NSerialComponent)
public:
    enum EThrowPhase { kIdle = 0, kWindUp = 1, kSwing = 2, kRecovery = 3, kPhaseCount = 4 };
    // Seconds of each phase of a throw.
    static constexpr float kWindUpTime = 0.05f;
    static constexpr float kSwingTime = 0.125f;
    static constexpr float kRecoveryTime = 0.1f;
    static constexpr float kHitRadius = 0.8f;     // the swept sphere
    static constexpr float kReach = 3.0f;         // how far ahead the arc reaches in the middle of the swing
    static constexpr float kThrowVolume = 0.45f;  // of the "Throw" sound
    // The sweep meets every filter type but 0x02 and 0x10.
    static constexpr uint64_t kHitFilterMask = 0xFFFFFFFFull & ~0x12ull;

    int ThrowPhase;                      // EThrowPhase
    float PhaseDurations[kPhaseCount];   // by phase; [0] unused
    float PhaseElapsed[kPhaseCount];     // by phase
    NRenderableInst* DebugRenderable;    // draws the hit volume; owned; null unless an owner supplies one
    NCollisionSphere* HitSphere;         // owned; in the collision space for the component's life, without a controller
    NHandle LastHitEntity;               // the entity with a health component the last swing test struck; null when none
    bool bLastHitBlocked;                // that entity's shield blocked the swing

    explicit NMeleeComponent(EEnforcement enforcement = kEnforce);
    ~NMeleeComponent() override;  // the debug renderable leaves its groups and goes; the sphere goes

    void StartThrow();  // from idle only: the wind-up begins; a running throw is left alone
    // Advances the throw by dt (at most one phase a call; an overshoot is not carried) and pulls the
    // vector toward zero by the phase's weight: rising through the wind-up, whole in the swing, falling
    // through the recovery. Idle, and on the call that ends the throw, the vector is untouched.
    void UpdateThrow(NVec3& v, float dt);
    // The pose of the current phase: progress and reach rise with the phase; swing runs 0 to -1 in the
    // wind-up, -1 to 1 in the swing, 1 to 0 in the recovery. Idle: swing untouched, progress and reach 0.
    void GetThrowPose(float& swing, float& progress, float& reach) const;
    // In the swing only: sweeps the sphere from the owner to the arc's hit point and records the first
    // entity with a health component it meets, and its shield's verdict on a blow from the owner's
    // side. True when such an entity was struck.
    bool UpdateHitVolume();
    NVec3 GetHitPointOffset() const;  // the arc's hit point relative to the owner, turned by its current rotation
    NMatrix GetHitVolumeMatrix() const;  // world transform of the debug mesh (row vectors), gone outside the swing
    void SetDebugRenderable(NRenderableInst* renderable);  // owned from now on; asks this component for "wvpMat"

    // "wvpMat": the hit volume's matrix times the owner camera's view-projection (the matrix alone
    // without a camera component); anything else up the informant chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    NHashedString GetSerialDataTag() override;  // "Melee"
    void WriteSerialData(NDefFileNode& block) override;  // nothing

private:
    NUtilVector<NCollisionResult> hitContacts;  // the swing test's, reused

    float PhaseFraction(int phase) const;  // elapsed / duration of the phase, clamped to [0, 1]; 0 when no number
    void SwingGeometry(float& radius, float& theta) const;  // arc radius factor and angle about Z at this point of the swing
    NSpatialComponent* Spatial() const;
};
