#pragma once
// Platformer motion. Named sets of tuning constants (foot speed, the height of each successive jump, the
// time the first jump takes to its apex, ...) give the take-off speed 2H/T and the gravity 2H/T^2; on top
// of them: jumps with multi-jumps, a jump buffer, a grace time after walking off a ledge, a cooldown,
// short jumps on early release, higher jumps at speed, wall cling and wall jumps; movement through a
// multi-rate inertia filter with ground and air friction; a falling-speed limit; bouncing; and the ground
// and wall state kept in step with the contacts of the spatial component's sweeps.
//
// Nothing ticks by itself: the owning entity's fixed-step tick calls SetJumpHeld, ApplyMovementInput and
// ProcessJump, and its post tick ApplyWallJumpForce, IntegrateSpatial, ApplyTerminalVelocity and
// UpdateTimers, in that order. Up is the collision space's world up vector. Main thread only.

#include <cstdint>

#include "NCollisionResult.h"
#include "NDelegate.h"
#include "NSerialComponent.h"
#include "NUtilMap.h"

class NEntity;
class NSpatialComponent;

// One named set of tuning constants (the defaults are those of a new set).
struct NPhysicsConstants {
    float FootSpeed = 0.0f;            // top movement speed, units per second
    NUtilVector<float> JumpHeights;    // height of the first, second, ... jump in units
    float JumpTime = 0.0f;             // seconds the first jump takes to reach its apex
    float ShortJumpScalar = 1.0f;      // fraction of a jump's height reached when released at once
    float EffectsThreshold = 0.0f;     // landing speed, as a fraction of the take-off speed, above which landings play effects
    float MovingJumpDelta = 0.0f;      // extra jump height at full lateral speed
    float FastFallGravMult = 1.0f;     // gravity factor while falling
    bool bHasGroundFriction = false;
    float GroundFriction = 0.0f;       // inertia-tap friction sampled on the ground
    bool bHasAirFriction = false;
    float AirFriction = 0.0f;          // sampled in the air; about 0: no air control
    float MovementThreshold = -1.0f;   // kept for the driver; not used here
};

// One inertia tap: a first-order low-pass filter of the lateral input, following it at its own rate.
struct NReferenceInertia {
    NVec3 Velocity;        // the lateral velocity reached
    float Friction = 0.0f; // per second
};

class NPhysicsComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPhysicsComponent, NSerialComponent)
public:
    // Indexes of JumpTimers. A timer runs while above 0.
    enum { kGraceTimer = 0, kCooldownTimer = 1, kJumpBufferTimer = 2, kWallJumpTimer = 3, kJumpTimerCount = 4 };

    static constexpr float kGraceTime = 0.1f;        // a jump still allowed after walking off a ledge
    static constexpr float kCooldownTime = 0.1f;     // between two jumps
    static constexpr float kJumpBufferTime = 0.1f;   // a press this early before landing still jumps
    static constexpr float kWallJumpWindow = 0.15f;  // a jump this soon after touching a wall is a wall jump
    static constexpr float kWallGripTime = 0.15f;    // the input keeps pointing into the wall this long after it left
    static constexpr float kDownJumpTime = 0.1f;     // a drop through ledges lasts this long
    static constexpr float kWallJumpForceDuration = 0.4f;  // the push away from a wall fades over this time
    static constexpr float kWallSlideFactor = 0.2f;  // falling-speed limit while clinging to a wall, of the normal one
    static constexpr float kStandableUp = 0.5f;      // ground whose normal . up is below this is too steep to stand on
    static constexpr float kNoAirFriction = 0.001f;  // air friction at most this means no air control
    static constexpr float kSpawnLift = 4.0f;   // a freshly built entity is lifted this far,
    static constexpr float kSpawnDrop = 12.0f;  // then dropped at most this far onto the ground below

    // Walks the saved keys in the order they are written (the same order reads them back).
    class SavedStateVisitor {
    public:
        virtual ~SavedStateVisitor() = default;
        virtual void Int(char const* key, int& value, int lowest, int highest) = 0;  // a count; a reader refuses one outside lowest..highest
        virtual void Float(char const* key, float& value) = 0;
        virtual void Bool(char const* key, bool& value) = 0;
        virtual void Vec3(char const* key, NVec3& value) = 0;
        virtual void Name(char const* key, NHashedString& value) = 0;
        virtual void Constants(char const* prefix, NPhysicsConstants& constants) = 0;  // the set's keys under the prefix
    };

    NDelegate<VOID_TYPE, NEntity*, int> OnJumpHooks;                                  // (owner, jump number) after each jump
    NDelegate<VOID_TYPE, NEntity*, NCollisionResult const&> OnHitWallHooks;           // every wall contact
    NDelegate<VOID_TYPE, NEntity*, NCollisionResult const&, bool> OnLandHooks;        // (owner, contact, effects)
    NDelegate<VOID_TYPE, NEntity*, NCollisionResult const&, bool> OnSlideHooks;       // ground too steep to stand on
    NDelegate<VOID_TYPE, NEntity*> OnUngroundHooks;                                   // leaving the ground with every jump left
    NDelegate<VOID_TYPE, NEntity*, NCollisionResult const&> OnWallHugHooks;           // wall hugging with wall jumps begins
    NDelegate<bool, NEntity*, NCollisionResult const&> CanWallHugHooks;               // empty: yes
    NDelegate<bool, NEntity*, NCollisionResult const&> CanDownJumpHooks;              // empty: yes
    NDelegate<bool, NEntity*> CanAirControlHooks;                                     // empty: no
    NDelegate<bool, NEntity*> IsDownJumpingHooks;                                     // empty: no

    int BouncesRemaining;       // 0; negative: unlimited
    float BounceDampening;      // 1
    float BounceThreshold;      // 0; with unlimited bounces, the speed below which bouncing stops
    NPhysicsConstants MyConstants;   // in force
    NPhysicsConstants DefConstants;  // to return to
    NUtilMap<NPhysicsConstants, NHashedString> ConstantSets;  // the named sets of the definition
    NHashedString LiveSetName;  // the set last made live; the default name at construction
    bool bGrounded, bOldGrounded, bSliding;
    NVec3 GroundNormal;         // the response normal of the ground contact; the up vector at construction
    bool bWallHugging, bOldWallHugging;
    NVec3 WallHugNormal;
    float DownJumpTime;         // seconds left of a drop through ledges
    float WallGripTimer;        // 0.15
    int MaxJumps;               // 1
    int JumpsRemaining;         // 1
    float GravityAlpha;         // 1 full gravity .. 0 short-jump gravity
    bool bCanWallJump, bCanDownJump;
    int NUM_JUMPS;
    float TERMINAL_VELOCITY, MOVEMENT_SPEED;
    float THIS_JUMP_HEIGHT, THIS_JUMP_UP, THIS_JUMP_HEIGHT_SHORT, THIS_JUMP_START_HEIGHT;
    float THIS_JUMP_START_TIME;  // game time of the take-off; -1 after landing
    float THIS_JUMP_AIR_TIME;    // fixed-step time since the take-off, summed step by step; -1 after landing
    float LATERAL_SPEED;
    bool bReleasedJump;
    float JumpTimers[kJumpTimerCount];  // -1 each
    NVec3 WallJumpNormal;
    float WallJumpForceTime;
    bool bDoGraceJumpNextTick;
    float MULTI_JUMP_HEIGHT_SUM, SHORT_JUMP_SCALAR, CANON_JUMP_TIME, CANON_JUMP_HEIGHT, CANON_JUMP_UP, CANON_GRAV_DOWN, CANON_GRAV_DOWN_SHORT,
        CANON_MOVING_JUMP_DELTA, CANON_GRAV_FASTFALL_MULT;
    bool bEffectsReady_Land, bEffectsReady_Slide;
    float EFFECTS_THRESHOLD, WALLJUMP_VELOCITY, WALLJUMP_FORCE_DURATION;
    bool bStickyWalking;
    float StickyWalkingScalar;  // 1
    bool bIgnoreStickyWalkingThisTick;
    bool bPhysicsDisabled, bLastPhysicsDisabled;
    bool bAllowRejump;
    NUtilVector<NReferenceInertia> InertiaTaps;  // in rising friction order; tap 0 has friction 0
    bool bEffHasGroundFriction;
    float EffGroundFriction;
    bool bSuppressPhysics;
    bool bSuppressTerminalVelocity;
    bool bSkipInitialGrounding;

    explicit NPhysicsComponent(EEnforcement enforcement = kEnforce);
    ~NPhysicsComponent() override;

    // Constants and derived values.
    // Copies the set (the defaults too when asked) and derives the jump speed, gravities, terminal
    // velocity and effect threshold from it. Values that would divide by zero or carry a NaN into the
    // motion are replaced first (logged once): a jump time, jump height or foot speed that is negative
    // or not a number counts as 0 (no jump speed, no gravity, no movement, as 0 itself gives), a
    // short-jump fraction that is not positive as 1.
    void SetConstants(NPhysicsConstants const& constants, bool alsoDefaults);
    void SelectConstants(NHashedString name, bool alsoDefaults);  // the named set, made with defaults when missing
    void SetConstantsFromValues(float const* jumpHeights, int count, float footSpeed, float jumpTime, float shortJumpScalar, float effectsThreshold);
    void SetInertiaTaps(int count, float minFriction, float maxFriction);  // the zero tap, then count geometric taps
    void KillInertia();  // every tap's velocity 0
    bool HasJumpsRemaining() const { return JumpsRemaining > 0; }
    void SetTimer(int index, float seconds);  // indexes outside 0..3 are ignored
    bool IsDownJumping();                     // a drop through ledges is under way
    bool CanDownJumpFrom(NCollisionResult const& contact);
    bool CanWallHug(NCollisionResult const& contact);
    int GetAirFrame(int frames);  // frame of an n-frame jump animation for the current vertical speed

    // Jumping and movement (called by the owner's fixed-step update, in the order of the class comment).
    void SetJumpHeld(bool held);
    void ApplyWallGrip(float& inputX, float dt);
    void UpdateBounceResponse();
    void ApplyMovementInput(NVec3 const& input, bool ignoreGround, bool redirect, bool dropThrough, bool direct, float dt);
    void ProcessJump(NVec3 const& input, bool jumpPressed, bool noGravity);
    void PrepareJump(int jumpNumber);
    void DoJump();
    NVec3 GetGravityAcceleration();
    void ApplyWallJumpForce(float dt);
    void IntegrateSpatial(float dt);
    void ApplyTerminalVelocity();
    void UpdateTimers(float dt);  // each timer = max(timer - dt, -1)
    void UpdateInertiaTaps(NVec3 const& input, float dt);
    NVec3 SampleInertia(NVec3 const& input, float friction);

    // Ground and wall contact (called by the spatial component's sweep and by placement code).
    void BeginMove();
    void EndMove();
    void Land(NCollisionResult const& contact);
    void Unground();
    void HitWall(NCollisionResult const& contact);
    void AdjustContact(NCollisionResult& contact);
    void AdjustResponseScalars(float* lateral, float* alongUp, bool flag);
    // The basing components of the mover and of the other (classes of the components library above).
    bool AllowBasing(NComponent* moverBasing, NComponent* otherBasing, NCollisionResult const& contact);
    void ResetMotion(bool airborne);
    void SnapToGround(float lift, float drop);

    void OnSetOwner() override;  // prepares jump 0
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    // Unless physics is suppressed or it already ran once: lifts the entity 4 units and drops it up to 12
    // onto the ground below.
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "Physics"
    void WriteSerialData(NDefFileNode& block) override;

    void VisitSavedState(SavedStateVisitor& visitor);
    // The saved keys of the block's "EZNode" child; a float that is not finite or a jump-height count
    // beyond 64 is refused (logged) and the value kept.
    void ReadSavedState(NDefFileNode const& node);

private:
    NSpatialComponent* Spatial();
    float GameTime() const;
};
