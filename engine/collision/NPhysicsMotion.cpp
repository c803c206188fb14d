// The physics component's jumping and movement: jump requests and gravity, the inertia filter, the
// wall-jump push, the falling-speed limit, bounce responses and the call into the integration.
#include <cmath>

#include "NBasingHooks.h"
#include "NCollisionComponent.h"
#include "NCollisionHooks.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "GenericData.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

float Clamp01(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

// A datum's float value, when the entity's data component has a finite one.
bool DatumFloat(NEntity* owner, char const* name, float& value) {
    NCollisionHooks const& hooks = NCollisionHooks::Get();
    if (owner == nullptr || hooks.getDatum == nullptr) return false;
    GenericData datum;
    if (!hooks.getDatum(owner, NHashedString(name), datum)) return false;
    float const f = datum.GetFloat();
    if (!std::isfinite(f)) return false;
    value = f;
    return true;
}

}  // namespace

void NPhysicsComponent::PrepareJump(int n) {
    NSpatialComponent* const spatial = Spatial();
    if (n >= 0 && n < NUM_JUMPS && static_cast<uint32_t>(n) < MyConstants.JumpHeights.count && spatial != nullptr) {
        THIS_JUMP_HEIGHT = MyConstants.JumpHeights[static_cast<uint32_t>(n)];
        float bonus = 0.0f;
        if (DatumFloat(owner, "JumpHeightBonus", bonus)) THIS_JUMP_HEIGHT += bonus;
        // The take-off speed that reaches the height under full gravity (a bonus below -height jumps 0).
        THIS_JUMP_UP = std::sqrt(std::fmax(0.0f, 2.0f * THIS_JUMP_HEIGHT * CANON_GRAV_DOWN));
        THIS_JUMP_HEIGHT_SHORT = THIS_JUMP_HEIGHT * SHORT_JUMP_SCALAR;
        THIS_JUMP_START_HEIGHT = spatial->Game_Curr.Position.y;  // the game's up is -y
        THIS_JUMP_START_TIME = GameTime();
        THIS_JUMP_AIR_TIME = 0.0f;
        // At full lateral speed the jump is CANON_MOVING_JUMP_DELTA higher; without a foot speed there is
        // no full speed to measure against.
        float const s = MOVEMENT_SPEED > 0.0f ? Clamp01(LATERAL_SPEED / MOVEMENT_SPEED) : 0.0f;
        float const movingUp = std::sqrt(std::fmax(0.0f, 2.0f * (THIS_JUMP_HEIGHT + CANON_MOVING_JUMP_DELTA) * CANON_GRAV_DOWN));
        THIS_JUMP_UP += s * (movingUp - THIS_JUMP_UP);
    }
    bReleasedJump = false;
    GravityAlpha = 1.0f;
}

void NPhysicsComponent::SetJumpHeld(bool held) {
    if (!held) {
        NSpatialComponent* const spatial = Spatial();
        if (spatial == nullptr || bReleasedJump) return;
        bReleasedJump = true;
        // Nothing to cut short when no jump is in the air (none yet, or landed since): an entity that never
        // jumped keeps full gravity instead of falling under the short-jump gravity.
        if (THIS_JUMP_START_TIME < 0.0f) return;
        // Released before the short height: the rest of the jump falls under short-jump gravity; released
        // near the top: under nearly full gravity. A jump whose short height is its full height has
        // nothing to cut.
        float const span = THIS_JUMP_HEIGHT - THIS_JUMP_HEIGHT_SHORT;
        float const risen = THIS_JUMP_START_HEIGHT - spatial->Game_Curr.Position.y;
        GravityAlpha = span > 0.0f ? Clamp01((risen - THIS_JUMP_HEIGHT_SHORT) / span) : 1.0f;
        return;
    }
    // Held past the jump time: a full jump. The time held is the sum of the steps since the take-off, the
    // same wherever the session's clock stands; no jump in the air counts as held past it.
    if (THIS_JUMP_AIR_TIME < 0.0f || THIS_JUMP_AIR_TIME > CANON_JUMP_TIME) bReleasedJump = true;
}

NVec3 NPhysicsComponent::GetGravityAcceleration() {
    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr) return NVec3();
    float g = CANON_GRAV_DOWN_SHORT + (CANON_GRAV_DOWN - CANON_GRAV_DOWN_SHORT) * GravityAlpha;
    if (spatial->Game_Curr.Velocity.Dot(WorldUpVector) < 0.0f) g *= CANON_GRAV_FASTFALL_MULT;
    return -WorldUpVector * g;
}

void NPhysicsComponent::ProcessJump(NVec3 const& input, bool jumpPressed, bool noGravity) {
    bool const gravityOff = noGravity || bSuppressPhysics;
    if (jumpPressed || bDoGraceJumpNextTick) {
        bool allowed = true;
        if ((bWallHugging || JumpTimers[kWallJumpTimer] > 0.0f) && bCanWallJump) {
            JumpsRemaining = MaxJumps;  // a wall refills the jumps
        } else if (JumpsRemaining < 1 && !(JumpTimers[kGraceTimer] > 0.0f)) {
            JumpTimers[kJumpBufferTimer] = kJumpBufferTime;
            allowed = false;
        }
        if (allowed) {
            if (JumpTimers[kCooldownTimer] <= 0.0f || bDoGraceJumpNextTick) {
                // Without air control the jump keeps the direction held at take-off.
                if (MyConstants.bHasAirFriction && std::fabs(MyConstants.AirFriction) <= kNoAirFriction && InertiaTaps.count > 0) {
                    InertiaTaps[0].Velocity = LateralToWorldUp(input);
                }
                DoJump();
            } else {
                JumpTimers[kJumpBufferTimer] = kJumpBufferTime;  // cooling down
            }
        }
    }
    if (NSpatialComponent* const spatial = Spatial()) spatial->Game_Curr.Acceleration = gravityOff ? NVec3() : GetGravityAcceleration();
}

void NPhysicsComponent::DoJump() {
    bDoGraceJumpNextTick = false;
    JumpTimers[kCooldownTimer] = kCooldownTime;
    JumpTimers[kJumpBufferTimer] = -1.0f;
    if (JumpTimers[kGraceTimer] > 0.0f) {
        JumpTimers[kGraceTimer] = -1.0f;
        JumpsRemaining += 1;  // the jump lost by walking off a ledge comes back
    }
    int const n = MaxJumps - JumpsRemaining;
    PrepareJump(n);
    if (NSpatialComponent* const spatial = Spatial()) {
        NVec3& v = spatial->Game_Curr.Velocity;
        v = LateralToWorldUp(v) + WorldUpVector * THIS_JUMP_UP;
        // A jump from a rising base takes a share of the base's rise along.
        NBasingHooks const& basing = NBasingHooks::Get();
        NEntity* const base = basing.getBase != nullptr ? basing.getBase(owner, nullptr) : nullptr;
        float const impart = base != nullptr && basing.getImpart != nullptr ? basing.getImpart(base) : 0.0f;
        NSpatialComponent* const baseSpatial = base != nullptr ? base->GetComponent<NSpatialComponent>() : nullptr;
        if (impart > 0.0f && baseSpatial != nullptr) {
            NVec3 const rise = AlongWorldUp(baseSpatial->Game_Curr.Velocity);
            if (rise.Dot(WorldUpVector) > 0.0f) v += rise * impart;
        }
        if ((bWallHugging || JumpTimers[kWallJumpTimer] > 0.0f) && bCanWallJump) {
            JumpTimers[kWallJumpTimer] = -1.0f;
            v = AlongWorldUp(v) + WallJumpNormal * WALLJUMP_VELOCITY;
            WallJumpForceTime = WALLJUMP_FORCE_DURATION;
        }
    }
    // A jump from the ground uses up its jump when the next sweep finds no ground; one in the air at once.
    NBasingHooks const& basing = NBasingHooks::Get();
    if (basing.getBase != nullptr && basing.getBase(owner, nullptr) != nullptr) {
        if (basing.unbase != nullptr) basing.unbase(owner, false);
    } else if (!bGrounded) {
        Unground();
    }
    OnJumpHooks(owner, n);
}

void NPhysicsComponent::ApplyWallJumpForce(float dt) {
    if (!(WallJumpForceTime > 0.0f)) return;
    WallJumpForceTime -= dt;
    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr || !(WALLJUMP_FORCE_DURATION > 0.0f)) return;
    float const r = WallJumpForceTime / WALLJUMP_FORCE_DURATION;  // may end slightly below 0
    NVec3& v = spatial->Game_Curr.Velocity;
    NVec3 const l = LateralToWorldUp(v);
    v = AlongWorldUp(v) + l + (WallJumpNormal * WALLJUMP_VELOCITY - l) * r;
}

void NPhysicsComponent::ApplyTerminalVelocity() {
    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr || bSuppressTerminalVelocity || !(TERMINAL_VELOCITY > 0.0f)) return;
    float const limit = TERMINAL_VELOCITY * (bWallHugging && bCanWallJump ? kWallSlideFactor : 1.0f);
    NVec3& v = spatial->Game_Curr.Velocity;
    NVec3 u = AlongWorldUp(v);
    float const s = u.Dot(WorldUpVector);
    if (s < -limit) u *= -limit / s;
    v = LateralToWorldUp(v) + u;
}

void NPhysicsComponent::ApplyWallGrip(float& inputX, float dt) {
    if (!(bWallHugging && bCanWallJump)) return;
    float const n = WallHugNormal.x;
    if ((inputX > 0.0f && n < 0.0f) || (inputX < 0.0f && n > 0.0f)) {
        WallGripTimer = kWallGripTime;
    } else if (WallGripTimer > 0.0f) {
        WallGripTimer -= dt;
        inputX = -n;  // the input keeps pointing into the wall for a moment after it was let go
    }
}

void NPhysicsComponent::UpdateTimers(float dt) {
    for (float& timer : JumpTimers) timer = std::fmax(timer - dt, -1.0f);
    if (THIS_JUMP_AIR_TIME >= 0.0f && std::isfinite(dt) && dt > 0.0f) THIS_JUMP_AIR_TIME += dt;
}

void NPhysicsComponent::UpdateInertiaTaps(NVec3 const& input, float dt) {
    NVec3 const l = LateralToWorldUp(input);
    if (l.Length() < 0.0001f) {
        for (uint32_t i = 0; i < InertiaTaps.count; ++i) {
            if (InertiaTaps[i].Velocity.Length() < 0.05f) InertiaTaps[i].Velocity = NVec3();
        }
    }
    for (uint32_t i = 0; i < InertiaTaps.count; ++i) {
        NReferenceInertia& tap = InertiaTaps[i];
        float const w = Clamp01(tap.Friction * dt);
        tap.Velocity += (l - tap.Velocity) * w;
    }
    // With no air friction tap 0 holds the last ground input, which the air movement then keeps.
    if (MyConstants.bHasAirFriction && std::fabs(MyConstants.AirFriction) <= kNoAirFriction && InertiaTaps.count > 0) {
        if (bGrounded || (CanAirControlHooks.functions.count > 0 && CanAirControlHooks(owner))) InertiaTaps[0].Velocity = l;
    }
}

NVec3 NPhysicsComponent::SampleInertia(NVec3 const& input, float f) {
    NVec3 sample;
    bool found = false;
    for (uint32_t j = 0; j + 1 < InertiaTaps.count && !found; ++j) {
        NReferenceInertia const& a = InertiaTaps[j];
        NReferenceInertia const& b = InertiaTaps[j + 1];
        if (a.Friction <= f && f < b.Friction) {
            sample = a.Velocity + (b.Velocity - a.Velocity) * ((f - a.Friction) / (b.Friction - a.Friction));
            found = true;
        }
    }
    if (!found && InertiaTaps.count >= 2 && f > 0.0f && f >= InertiaTaps[InertiaTaps.count - 1].Friction) sample = InertiaTaps[InertiaTaps.count - 1].Velocity;
    return sample + AlongWorldUp(input);
}

void NPhysicsComponent::ApplyMovementInput(NVec3 const& input, bool ignoreGround, bool redirect, bool dropThrough, bool direct, float dt) {
    direct = direct || bSuppressPhysics;
    DownJumpTime = std::fmax(DownJumpTime - dt, 0.0f);
    if (dropThrough && bCanDownJump) DownJumpTime = kDownJumpTime;

    float groundBonus = 1.0f;
    float airBonus = 1.0f;
    float exponent = 0.0f;
    if (DatumFloat(owner, "GroundControlBonus", exponent)) groundBonus = std::pow(2.0f, exponent);
    if (DatumFloat(owner, "AirControlBonus", exponent)) airBonus = std::pow(2.0f, exponent);

    UpdateInertiaTaps(input, dt);
    NVec3 const groundSample = SampleInertia(input, groundBonus * EffGroundFriction);
    NVec3 const airSample = SampleInertia(input, airBonus * MyConstants.AirFriction);

    bool const air = !bGrounded || ignoreGround || GroundNormal.Dot(WorldUpVector) < kStandableUp;
    NVec3 const zero;
    bool const moving = input != zero || (bGrounded ? groundSample != zero : airSample != zero);
    bIgnoreStickyWalkingThisTick = ignoreGround;

    if (NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(this)) {
        // Standing still on flat ground stops dead, so that gravity does not slide the entity down a slope.
        CollisionResponse response = collision->GetPrimaryDefaultResponse();
        if (!moving && !air) response = kCollisionResponseStop;
        else if (ignoreGround || redirect || bSliding) response = kCollisionResponseRedirect;
        collision->SetPrimitivesResponseType(response);
    }

    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr) return;
    NVec3& v = spatial->Game_Curr.Velocity;
    LATERAL_SPEED = LateralToWorldUp(v).Length();
    float const S = MOVEMENT_SPEED;
    bool const friction = air ? MyConstants.bHasAirFriction : (MyConstants.bHasGroundFriction || bEffHasGroundFriction);
    NVec3 target;
    if (direct || !friction) {
        target = input * S;
    } else if (air) {
        target = airSample * S;
    } else {
        v = groundSample * S;
        return;
    }
    if (direct || !air) v = target;
    else v = LateralToWorldUp(target) + AlongWorldUp(v);  // gravity and jumps keep the vertical motion
}

void NPhysicsComponent::IntegrateSpatial(float dt) {
    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr) return;
    // A hard-attached entity is placed by its attachment, not by its own motion.
    bool hardAttached = false;
    NBasingHooks const& basing = NBasingHooks::Get();
    if (basing.getBase != nullptr && basing.getBase(owner, &hardAttached) != nullptr && hardAttached) return;
    // A stunned or dying entity stays where the blow left it, though its velocity and timers run on.
    NCollisionHooks const& hooks = NCollisionHooks::Get();
    if (bSuppressPhysics || (hooks.isIncapacitated != nullptr && hooks.isIncapacitated(owner))) dt = 0.0f;
    spatial->Integrate(dt);
}

void NPhysicsComponent::UpdateBounceResponse() {
    NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(this);
    if (collision == nullptr) return;
    CollisionResponse response;
    if (collision->GetPrimaryDefaultResponse() == kCollisionResponsePenetrate) {
        response = kCollisionResponsePenetrate;
    } else if (BouncesRemaining > 0) {
        response = kCollisionResponseBounce;
    } else if (BouncesRemaining == 0) {
        response = kCollisionResponseStop;
    } else {
        NSpatialComponent* const spatial = Spatial();
        float const speedSquared = spatial != nullptr ? spatial->Game_Curr.Velocity.LengthSquared() : 0.0f;
        response = BounceThreshold > 0.0f && speedSquared <= BounceThreshold * BounceThreshold ? kCollisionResponseStop : kCollisionResponseBounce;
    }
    collision->SetPrimitivesResponseType(response);
}
