// The physics component's ground and wall contact: landing, leaving the ground, walls, contact
// adjustments for walkers, basing between rising entities, sticky walking and placing on the ground.
#include <cmath>

#include "NBasingHooks.h"
#include "NCollisionComponent.h"
#include "NCollisionHooks.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

// Lateral speeds below this (squared) count as a straight drop.
constexpr float kVerticalLandingSquared = 0.001f;

}  // namespace

void NPhysicsComponent::BeginMove() {
    bOldGrounded = bGrounded;
    bGrounded = false;
    bOldWallHugging = bWallHugging;
    bWallHugging = false;
    WallHugNormal = NVec3();
    bCanDownJump = false;
}

void NPhysicsComponent::Land(NCollisionResult const& contact) {
    static NHashedString const onLand("OnLand");
    NVec3 const up = WorldUpVector;
    NVec3 const c = contact.responseNormal;
    // Landing on something else than the base releases the owner from it.
    static NHashedString const basingName("NBasingComponent");
    NBasingHooks const& hooks = NBasingHooks::Get();
    NEntity* const oldBase = hooks.getBase != nullptr ? hooks.getBase(owner, nullptr) : nullptr;
    if (oldBase != nullptr && hooks.unbase != nullptr) {
        NComponent* const contactBasing = Cast<NComponent>(ResolveComponentByName(contact.other.GetObject(), basingName));
        if (contactBasing == nullptr || contactBasing->owner != oldBase) hooks.unbase(owner, false);
    }

    bEffHasGroundFriction = MyConstants.bHasGroundFriction;
    if (bEffHasGroundFriction) EffGroundFriction = MyConstants.GroundFriction;
    // A surface with a friction of its own (a tile of ice) sets the ground friction, in force.
    if (contact.element.frictionOverride) {
        bEffHasGroundFriction = true;
        EffGroundFriction = contact.element.friction;
    }

    NSpatialComponent* const spatial = Spatial();
    if (c.Dot(up) < kStandableUp) {
        // Too steep to stand on: the entity slides and is not grounded by this contact.
        bSliding = true;
        if (spatial == nullptr) return;
        bool const effects = bEffectsReady_Slide && EFFECTS_THRESHOLD > spatial->Game_Curr.Velocity.Dot(up);
        OnSlideHooks(owner, contact, effects);
        bEffectsReady_Slide = false;
        return;
    }

    bSliding = false;
    GroundNormal = c;
    bGrounded = true;
    if (CanDownJumpFrom(contact)) bCanDownJump = true;

    if (bOldGrounded) {
        if (JumpsRemaining < MaxJumps) {
            JumpsRemaining = MaxJumps;
            GravityAlpha = 1.0f;
        }
        return;
    }

    JumpTimers[kGraceTimer] = -1.0f;
    JumpTimers[kCooldownTimer] = -1.0f;
    if (JumpTimers[kJumpBufferTimer] > 0.0f) bDoGraceJumpNextTick = true;
    if (spatial == nullptr) {
        GravityAlpha = 1.0f;
        JumpsRemaining = MaxJumps;
        return;
    }
    // A fall faster than the threshold, or a jump that lasted at least the canonical jump time.
    bool const effects = EFFECTS_THRESHOLD > spatial->Game_Prev.Velocity.Dot(up) ||
                         (THIS_JUMP_START_TIME > 0.0f && GameTime() - THIS_JUMP_START_TIME >= CANON_JUMP_TIME);
    // The basing component lives in the components library above: it is looked for by class name.
    NRTTIBase* const base = ResolveComponentByName(contact.other.GetObject(), basingName);
    FireEvent(onLand, GetHandle(), base != nullptr ? base->GetHandle() : NHandle());
    OnLandHooks(owner, contact, effects && bEffectsReady_Land);
    bEffectsReady_Land = false;
    bEffectsReady_Slide = true;
    THIS_JUMP_START_TIME = -1.0f;
    THIS_JUMP_AIR_TIME = -1.0f;
    GravityAlpha = 1.0f;
    JumpsRemaining = MaxJumps;
    // A straight drop ends exactly on the surface.
    if (!bSuppressPhysics && LateralToWorldUp(spatial->Game_Prev.Velocity).LengthSquared() < kVerticalLandingSquared) spatial->Game_Curr.Position = contact.point;
}

void NPhysicsComponent::Unground() {
    static NHashedString const onUnground("OnUnground");
    NSpatialComponent* const spatial = Spatial();
    // Walking off a ledge without air control leaves no sideways drift.
    if (spatial != nullptr && spatial->Game_Curr.Velocity.Dot(WorldUpVector) <= 0.0f && MyConstants.bHasAirFriction &&
        std::fabs(MyConstants.AirFriction) <= kNoAirFriction) {
        KillInertia();
    }
    bEffectsReady_Land = true;
    if (JumpsRemaining == MaxJumps) {
        // The first departure since the last landing; walking off (not moving away from the ground)
        // opens the grace time for a late jump.
        if (spatial != nullptr && spatial->Game_Curr.Velocity.Dot(GroundNormal) <= 0.0f) JumpTimers[kGraceTimer] = kGraceTime;
        NBasingHooks const& basing = NBasingHooks::Get();
        if (basing.getBase != nullptr && basing.unbase != nullptr && basing.getBase(owner, nullptr) != nullptr) basing.unbase(owner, false);
        FireEvent(onUnground, GetHandle(), NHandle());
        OnUngroundHooks(owner);
    }
    JumpsRemaining -= 1;
}

void NPhysicsComponent::HitWall(NCollisionResult const& contact) {
    static NHashedString const onHitWall("OnHitWall");
    FireEvent(onHitWall, GetHandle(), NHandle());
    OnHitWallHooks(owner, contact);
    if (bGrounded) {
        // Walls do not count while standing.
        KillInertia();
        NCollisionHooks const& hooks = NCollisionHooks::Get();
        if (hooks.stopKnockbackAtWall != nullptr) hooks.stopKnockbackAtWall(owner, contact);
        return;
    }
    if (!CanWallHug(contact)) return;
    NVec3 const c = contact.responseNormal;
    bWallHugging = true;
    WallHugNormal = c;
    if (!bCanWallJump) return;
    if (JumpsRemaining < MaxJumps - 1) JumpsRemaining = MaxJumps - 1;
    WallJumpNormal = LateralToWorldUp(c).GetNormalized();
    GravityAlpha = 1.0f;
    JumpTimers[kWallJumpTimer] = kWallJumpWindow;
    if (!bOldWallHugging) OnWallHugHooks(owner, contact);
}

void NPhysicsComponent::EndMove() {
    if (!(bOldGrounded && !bGrounded)) return;
    NSpatialComponent* const spatial = Spatial();
    NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(this);
    NCollisionInterface* const primary = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    if (bStickyWalking && !bIgnoreStickyWalkingThisTick && spatial != nullptr && primary != nullptr) {
        // Probe a hair below: walkers stay on ground that drops away under them.
        NUtilVector<NCollisionResult> results;
        float const k = bSliding ? StickyWalkingScalar : 1.0f;
        NVec3 const from = spatial->Game_Curr.Position;
        NVec3 const to = from - WorldUpVector * (NCollisionSpace::kMargin * k);
        uint64_t const flags = 2;  // neither stop-at-contacts nor blocking-only
        uint64_t const mask = 0xFFFFFFFFull;
        bool found = false;
        if (!NCollisionSpace::GetInstance()->Sweep(results, primary, from, to, &flags, &mask)) {
            NHandle const primaryHandle = primary->GetHandle();
            for (uint32_t i = 0; i + 1 < results.count && !bGrounded; ++i) {
                NCollisionInterface* const other = Cast<NCollisionInterface>(results[i].other.GetObject());
                NCollisionInterface* const self = Cast<NCollisionInterface>(primaryHandle.GetObject());
                if (other == nullptr || self == nullptr || !other->BlocksOtherResult(self, results[i])) continue;
                if (!(results[i].responseNormal.Dot(WorldUpVector) > 0.0f)) continue;
                spatial->Game_Curr.Position = results[i].point;
                found = true;
                Land(results[i]);
            }
        }
        if (found) return;
    }
    Unground();
}

void NPhysicsComponent::AdjustContact(NCollisionResult& contact) {
    if (!bOldGrounded || bSliding) return;
    NVec3 const up = WorldUpVector;
    NVec3 const n = contact.normal;
    if (!(n.Dot(up) < kStandableUp)) return;
    // A walker running into ground steeper than 60 degrees is stopped as by a vertical wall instead of
    // being pushed up it.
    NVec3 const wall = up.Cross(n.Cross(up)).GetNormalized();
    if (wall.LengthSquared() > 0.0f) contact.normal = wall;
}

void NPhysicsComponent::AdjustResponseScalars(float*, float* alongUp, bool flag) {
    if (!flag && bOldGrounded && !bSliding && alongUp != nullptr) *alongUp = 0.0f;
}

bool NPhysicsComponent::AllowBasing(NComponent* moverBasing, NComponent* otherBasing, NCollisionResult const&) {
    if (otherBasing == nullptr || moverBasing == nullptr || otherBasing->owner != owner) return true;
    NSpatialComponent* const mine = Spatial();
    NSpatialComponent* const theirs = ResolveComponent<NSpatialComponent>(moverBasing);
    if (mine == nullptr || theirs == nullptr) return true;
    float const e = mine->Game_Curr.Velocity.Dot(WorldUpVector);
    float const d = theirs->Game_Curr.Velocity.Dot(WorldUpVector);
    // Nothing bases on something that rises faster than itself while both rise.
    return !(e > d && e > 0.0f && d > 0.0f);
}

void NPhysicsComponent::ResetMotion(bool airborne) {
    JumpsRemaining = MaxJumps - (airborne ? 1 : 0);
    GravityAlpha = 1.0f;
    bGrounded = !airborne;
    bOldGrounded = !airborne;
    bSliding = false;
    GroundNormal = WorldUpVector;
    if (NSpatialComponent* const spatial = Spatial()) {
        spatial->Game_Curr.Velocity = NVec3();
        spatial->Game_Curr.Acceleration = NVec3();
        spatial->ResetInterpolation();
    }
}

void NPhysicsComponent::SnapToGround(float lift, float drop) {
    static NHashedString const onSpawnGrounded("OnSpawnGrounded");
    NSpatialComponent* const spatial = Spatial();
    NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(this);
    if (spatial == nullptr || collision == nullptr) return;
    NCollisionInterface* const primary = collision->GetPrimaryPrimitive();
    if (primary != nullptr) {
        NUtilVector<NCollisionResult> results;
        NVec3 const up = WorldUpVector;
        spatial->Game_Curr.Position += up * lift;
        NVec3 const from = spatial->Game_Curr.Position;
        uint64_t const flags = 0;
        if (NCollisionSpace::GetInstance()->Sweep(results, primary, from, from - up * drop, &flags, &collision->sweepMask)) {
            spatial->Game_Curr.Position -= up * lift;  // nothing within reach: back where it was
        } else {
            NCollisionResult const first = results[0];
            spatial->Game_Curr.Position = first.point;
            ResetMotion(false);
            Land(first);
            // Pressed onto the ground at full falling speed, so that the first step finds it again.
            if (primary->GetDefaultCollisionResponseType() != kCollisionResponseBounce) spatial->Game_Curr.Velocity = -up * TERMINAL_VELOCITY;
            ProcessJump(NVec3(), false, false);
            FireEvent(onSpawnGrounded, owner != nullptr ? owner->GetHandle() : NHandle(), first.other);
        }
    }
    spatial->ResetInterpolation();
}
