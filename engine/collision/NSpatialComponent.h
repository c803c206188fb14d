#pragma once
// Where an entity is and how it moves: position, rotation, scale, velocity and acceleration, integrated
// once per fixed step with a velocity-Verlet step and moved through the collision space with a swept
// test. Blocking contacts change the velocity by the mover's response; floors and walls go to the
// entity's physics component; the pushes the entity makes are carried out right after its own move.
// Four snapshots: the state at the start of the step (Game_Prev), the current one (Game_Curr, which
// everything that moves the entity writes), and two per-frame blends of those for drawing.
//
// It is also the controller of the entity's collision primitives: they read its position, rotation and
// scale, and it hands contact adjustments on to the physics component. Main thread only.

#include "NCollisionInterfaceController.h"
#include "NCollisionResult.h"
#include "NEntity.h"
#include "NMatrix.h"
#include "NQuaternion.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NVec2.h"

class NCollisionInterface;
class NCollisionComponent;
class NPhysicsComponent;

// One snapshot of an entity's motion (16 floats).
struct SpatialState {
    NVec3 Position;
    NQuaternion Rotation;                // stored w, x, y, z; the identity by default
    NVec3 Scale{1.0f, 1.0f, 1.0f};
    NVec3 Velocity;                      // units per second
    NVec3 Acceleration;                  // units per second squared
};

class NSpatialComponent : public NSerialComponent, public NCollisionInterfaceController, public NTickableGameFixed {
    N_DECLARE_RTTI(NSpatialComponent, NSerialComponent)
public:
    typedef void (*TouchCallback)(NEntity* owner, NCollisionResult const& contact);
    typedef void (*MovedCallback)(NEntity* owner, NVec3 const& position, bool blocked);

    // A contact whose normal is closer than this to horizontal (the sine of 15 degrees) is a wall.
    static constexpr float kWallSine = 0.258819f;
    // Entities based on entities based on ... this one are moved along this many levels deep at most.
    static constexpr int kMaxCarryDepth = 16;

    SpatialState Game_Prev;    // the state at the start of the current fixed step
    SpatialState Game_Curr;    // the current state
    SpatialState Render_Prev;  // the blend of the previous frame
    SpatialState Render_Curr;  // the blend of this frame; drawing uses it
    bool bBlockedByCollision;  // true: a blocked sweep leaves the entity where it was stopped; false: it passes through
    bool bRespondToCollision;  // true: blocking contacts change the velocity
    NUtilVector<TouchCallback> TouchCallbacks;  // once per contact of each sweep
    NUtilVector<MovedCallback> MovedCallbacks;  // after a sweep placed the entity
    NUtilVector<NVec3> ExternalOffsets;         // what pushes and carrying moved the entity since its own last step

    explicit NSpatialComponent(EEnforcement enforcement = kEnforce);
    ~NSpatialComponent() override;

    // The controller of the entity's collision primitives.
    NVec3 GetPosition() override { return Game_Curr.Position; }
    NQuaternion GetRotation() override { return Game_Curr.Rotation; }
    NVec3 GetScale() override { return Game_Curr.Scale; }
    NRTTIBase* GetCollisionOwner() override { return this; }
    void AdjustContact(NCollisionResult& contact) override;                              // the physics component's, if any
    void AdjustResponseScalars(float* lateral, float* alongUp, bool flag) override;      // the physics component's, if any

    // One fixed step of motion: the Verlet step, the swept move (between the physics component's
    // BeginMove and EndMove), the pushes this entity made, then the previous position loses what others
    // did to the entity, so that the frame blend shows that motion too. A step of no displacement sweeps
    // nothing but still refreshes Game_Prev.
    void Integrate(float dt);
    // Moves the entity from `from` towards `to` (normally Game_Curr.Position itself) through the collision
    // space with its primary primitive; contacts go to the hit lists, the velocity responses, the physics
    // component's floors and walls, the touch callbacks and the pusher.
    void SweepMove(NVec3 const& from, NVec3 const& to);
    void ResetInterpolation();  // all four snapshots = Game_Curr: nothing blends (teleports, spawns, restores)
    void SnapToWholePixels();   // x and y of the position to whole units, carrying what is based on the entity
    void TranslateWithChildren(NVec3 const& offset);  // Game_Curr.Position += offset, and so for what is based on it

    NMatrix GetWorldMatrix() const;  // scale x rotation x translation of Render_Curr
    // The same with x and y of the translation rounded to whole units; with matchPhase each first takes
    // the reference's fractional part (within half a unit of where it was), so that the object and the
    // reference (the camera) snap alike.
    NMatrix GetPixelSnappedWorldMatrix(bool matchPhase, NVec2 const& reference) const;
    NMatrix GetWorldMatrixWithLocal(NMatrix const& local) const;  // scale x rotation x local x translation of Render_Curr

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Spatial"
    void WriteSerialData(NDefFileNode& block) override;  // position, velocity, acceleration, scale of Game_Curr
    void Tick(uint8_t group, float timeStep) override;      // nothing
    void PostTick(uint8_t group, float timeStep) override;  // per frame: the render blend of the last two steps

    // Tells the collision space that the entity's primitives are where this component now is (every
    // operation here that moves the entity does; code that writes Game_Curr.Position itself calls it, or
    // ResetInterpolation, so that the space's broad phase sees the move before the next fixed step).
    void NotifyPrimitivesMoved();

    // The entity the owner is based on (stands on, hangs from, is carried by), or null: the basing hooks'
    // answer, with the owner's basing component kept between questions.
    NEntity* BaseEntity();
    // The owner's collision component, or null; kept between questions (its shapes ask for it on every
    // contact they answer).
    NComponent* CollisionComponent();
    // The owner's surface override and pusher components, or null; kept the same way (a sweep asks for
    // the surface override at every hit it weighs, and the pusher at every touch).
    NComponent* SurfaceOverrideComponent();
    NComponent* PusherComponent();
    NComponent* BasingComponent();  // the owner's basing component, or null; the link BaseEntity reads
    // The owner's physics component, or null; kept the same way (a sweep hands it every contact it takes).
    NComponent* PhysicsComponent();
    // ResolveComponent<NPhysicsComponent>(shape), through the kept link of a plain spatial component that
    // steers the shape (the tiles and the bases ask it of every contact they answer).
    static NPhysicsComponent* PhysicsOf(NCollisionInterface* shape);

private:
    NComponentLink basingLink;     // the owner's basing component
    NComponentLink collisionLink;  // the owner's collision component
    NComponentLink surfaceLink;    // the owner's surface override component
    NComponentLink pusherLink;     // the owner's pusher component
    NComponentLink physicsLink;    // the owner's physics component
    NPhysicsComponent* OwnersPhysics();  // ResolveComponent<NPhysicsComponent>(this), through the link for the plain class
    NCollisionComponent* OwnersCollision();  // ResolveComponent<NCollisionComponent>(this), the same way
    void ApplyVelocityResponse(CollisionResponse response, NVec3 const& normal);
    void TranslateWithChildren(NVec3 const& offset, int depth);
    // Moves each entity based on this one (not hard-attached) by this step's displacement through its
    // own sweep, and turns every one of them by the turn.
    void CarryBasedChildren(NQuaternion const& turn);
    // The basing components of the two shapes' entities try to base one on the other over the contact.
    static void TryBaseOnContact(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);
    static NComponent* BasingComponentOf(NCollisionInterface* shape);  // the basing component of the shape's entity, or null
};
