/*
 * Runs a throw through wind-up, swing and recovery, and finds what it strikes. StartThrow arms the
 * phase clocks and UpdateThrow advances the current one, damping the caller's vector meanwhile.
 * The elapsed fraction of a phase drives everything else: the pose, the hit point and the matrix
 * of the drawn volume. The hit point and the drawn volume share one swing geometry, but the sweep
 * uses the game transform and the drawing the render transform.
 */
#include "NMeleeComponent.h"

#include <algorithm>
#include <cmath>

#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NCameraComponent.h"
#include "NCollisionSpace.h"
#include "NCollisionSphere.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NShaderParamMapping.h"
#include "NShieldComponent.h"
#include "NSpatialComponent.h"
#include "OwnedRenderable.h"
#include "ResolveComponent.h"

namespace {

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// A point as a row vector through a matrix built in row form (scale x rotation x translation).
NVec3 TransformRow(NMatrix const& m, NVec3 const& p) { return m.GetTranspose() * p; }

}  // namespace

NMeleeComponent::NMeleeComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      NShaderParamInformant(),
      ThrowPhase(kIdle),
      PhaseDurations{0.0f, 0.0f, 0.0f, 0.0f},
      PhaseElapsed{0.0f, 0.0f, 0.0f, 0.0f},
      DebugRenderable(nullptr),
      HitSphere(new NCollisionSphere(kHitRadius)),
      LastHitEntity(),
      bLastHitBlocked(false) {
    HitSphere->SetDefaultCollisionResponseType(kCollisionResponsePenetrate);
    HitSphere->SetCollisionResponseType(kCollisionResponsePenetrate);
}

NMeleeComponent::~NMeleeComponent() {
    SetDebugRenderable(nullptr);
    delete HitSphere;
    hitContacts.free();
}

void NMeleeComponent::SetDebugRenderable(NRenderableInst* renderable) { ReplaceOwnedRenderable(DebugRenderable, renderable, this); }

NSpatialComponent* NMeleeComponent::Spatial() const { return ResolveComponent<NSpatialComponent>(owner); }

void NMeleeComponent::StartThrow() {
    // A throw under way is not restarted. Clearing the clocks below matters because they keep
    // their final values after a throw, and the swing would otherwise begin at its end.
    if (ThrowPhase != kIdle) return;
    ThrowPhase = kWindUp;
    PhaseDurations[kWindUp] = kWindUpTime;
    PhaseDurations[kSwing] = kSwingTime;
    PhaseDurations[kRecovery] = kRecoveryTime;
    for (float& elapsed : PhaseElapsed) elapsed = 0.0f;
}

float NMeleeComponent::PhaseFraction(int phase) const {
    if (phase <= kIdle || phase >= kPhaseCount) return 0.0f;
    // Durations are 0 until the first throw, so 0 / 0 can occur. Clamp01 would pass that NaN
    // through, hence the separate test.
    float const p = PhaseElapsed[phase] / PhaseDurations[phase];
    return std::isnan(p) ? 0.0f : Clamp01(p);
}

void NMeleeComponent::UpdateThrow(NVec3& v, float dt) {
    if (ThrowPhase <= kIdle || ThrowPhase >= kPhaseCount) return;
    PhaseElapsed[ThrowPhase] += dt;
    if (PhaseElapsed[ThrowPhase] >= PhaseDurations[ThrowPhase]) {
        // At most one phase ends per call, and time beyond its duration is not carried into the
        // next, whose clock starts at 0.
        ++ThrowPhase;
        if (ThrowPhase == kSwing) {
            static NHashedString const throwSound("Throw");
            if (NAudioInterface* const sound = NAudioMgr::GetInstance()->PlaySound(throwSound, false)) sound->SetVolume(kThrowVolume);
        }
        if (ThrowPhase == kPhaseCount) {
            ThrowPhase = kIdle;
            return;  // weight 0: the vector stays
        }
    }
    // The weight pulls the vector toward zero: a quarter into wind-up 75% of it is left, during
    // the swing nothing, a quarter into recovery 25%. It therefore changes without a jump at the
    // phase borders.
    float weight = 1.0f;
    if (ThrowPhase == kWindUp) weight = PhaseFraction(kWindUp);
    if (ThrowPhase == kRecovery) weight = 1.0f - PhaseFraction(kRecovery);
    v = v + (NVec3(0.0f, 0.0f, 0.0f) - v) * weight;
}

void NMeleeComponent::GetThrowPose(float& swing, float& progress, float& reach) const {
    // Across the three phases swing runs 0 to -1, -1 to 1 and 1 to 0, while reach rises to 1,
    // holds and falls back, so both join up where phases meet.
    float const p = PhaseFraction(ThrowPhase);
    progress = reach = p;
    if (ThrowPhase == kRecovery) {
        swing = 1.0f - p;
        reach = 1.0f - p;
    } else if (ThrowPhase == kSwing) {
        swing = 2.0f * p - 1.0f;
        reach = 1.0f;
    } else if (ThrowPhase == kWindUp) {
        swing = -p;
    }
}

void NMeleeComponent::SwingGeometry(float& radius, float& theta) const {
    float const f = PhaseFraction(kSwing);
    // The power makes the first half of the arc quicker: a reaches 0 at f of about 0.4. There the
    // radius is 1 and the angle 0; at both ends the radius is 0.35 and the angle 54 degrees to
    // either side. With f within 0 to 1 the square root never gets a negative number.
    float const a = 2.0f * std::pow(f, 0.75f) - 1.0f;  // -1 to 1 across the swing
    radius = std::sqrt(1.0f - std::fabs(a)) * 0.65f + 0.35f;
    theta = -a * 0.3f * static_cast<float>(M_PI);
}

NVec3 NMeleeComponent::GetHitPointOffset() const {
    float radius = 0.0f, theta = 0.0f;
    SwingGeometry(radius, theta);
    NMatrix turn = NMatrix::MakeRotationZ(theta);
    if (NSpatialComponent* const spatial = Spatial()) {
        NQuaternion rotation = spatial->Game_Curr.Rotation;
        // In row form the left factor acts first, so the swing angle is applied in the entity's
        // own frame and then turned with the entity.
        turn = turn * rotation.GetMatrix(true);
    }
    return TransformRow(turn, NVec3(kReach * radius, 0.0f, 0.0f));
}

bool NMeleeComponent::UpdateHitVolume() {
    if (ThrowPhase != kSwing) return false;
    // Cleared on every call in the swing, so the last hit describes the latest sweep; outside the
    // swing the previous result stays.
    LastHitEntity = NHandle();
    bLastHitBlocked = false;
    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr) return false;
    NVec3 const from = spatial->Game_Curr.Position;
    NUtilVector<NCollisionResult>& contacts = hitContacts;
    contacts.count = 0;
    uint64_t const flags = NCollisionSpace::kFlagStopAtContacts, mask = kHitFilterMask;
    // A true result ends the search without a hit. Otherwise the first contact alone is judged,
    // and it counts only if a health component with an owner resolves from it.
    if (NCollisionSpace::GetInstance()->Sweep(contacts, HitSphere, from, from + GetHitPointOffset(), &flags, &mask)) return false;
    NHealthComponent* const health = ResolveComponent<NHealthComponent>(contacts[0].other.GetObject());
    NEntity* const struck = health != nullptr ? health->owner : nullptr;
    if (struck == nullptr) return false;
    LastHitEntity = struck->GetHandle();
    NSpatialComponent* const struckSpatial = struck->GetComponent<NSpatialComponent>();
    // Points from the struck entity back to this one, flattened to the ground plane for the shield
    // test. A blocked hit still returns true, so callers must also look at bLastHitBlocked.
    NVec3 direction = from - (struckSpatial != nullptr ? struckSpatial->Game_Curr.Position : from);
    direction.z = 0.0f;
    direction.Normalize();
    if (NShieldComponent* const shield = struck->GetComponent<NShieldComponent>()) bLastHitBlocked = shield->Blocks(direction);
    return true;
}

NMatrix NMeleeComponent::GetHitVolumeMatrix() const {
    float radius = 0.0f, theta = 0.0f;
    SwingGeometry(radius, theta);
    NSpatialComponent* const spatial = Spatial();
    NVec3 const scale = spatial != nullptr ? spatial->Render_Curr.Scale : NVec3(1.0f, 1.0f, 1.0f);
    NQuaternion rotation = spatial != nullptr ? spatial->Render_Curr.Rotation : NQuaternion();
    NVec3 const position = spatial != nullptr ? spatial->Render_Curr.Position : NVec3();
    NVec3 const unitX(1.0f, 0.0f, 0.0f);
    // Factors apply from left to right. With unit scale at mid-swing the origin moves to x = 1, is
    // stretched to 2 and shifted to 3 before the turns. Outside the swing the zero scale collapses
    // the volume to a point, so nothing shows.
    return NMatrix::MakeScale(scale) * NMatrix::MakeTranslation(unitX) * NMatrix::MakeScale(NVec3(2.0f, 0.8f, 0.8f)) *
           NMatrix::MakeUniformScale(ThrowPhase == kSwing ? 1.0f : 0.0f) * NMatrix::MakeUniformScale(radius) * NMatrix::MakeTranslation(unitX) *
           NMatrix::MakeRotationZ(theta) * rotation.GetMatrix(true) * NMatrix::MakeTranslation(position);
}

bool NMeleeComponent::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const wvp("wvpMat", true);
    if (mapping == nullptr || mapping->name != wvp) return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
    NMatrix world = GetHitVolumeMatrix();
    // Without a camera the world matrix is passed on alone.
    if (NCameraComponent* const camera = ResolveComponent<NCameraComponent>(owner)) world = world * camera->GetViewProjectionMatrix();
    mapping->SetMatrix(world);
    return true;
}

NHashedString NMeleeComponent::GetSerialDataTag() {
    static NHashedString const StdTagMelee("Melee");
    return StdTagMelee;
}

// A throw in progress is not saved; a new component starts idle.
void NMeleeComponent::WriteSerialData(NDefFileNode&) {}
