#pragma once
// The common base of the two player entities, the platforming Player and the overworld MapPlayer. It
// keeps no gameplay state of its own: the entity's components hold it all, and the base decides in which
// order they are stepped each fixed step, which presentation components run each frame, when a running
// sequence holds play, where the player is put when a room is entered, what touching another entity does
// and how the collectable counters are capped. Main thread only.

#include "GenericData.h"
#include "NActorEntity.h"
#include "NCollisionResult.h"
#include "NHandle.h"
#include "NHashedString.h"
#include "NUtilVector.h"
#include "WorldRoom.h"

class NCollisionInterface;
class NDataComponent;
class NHealthComponent;
class NPhysicsComponent;
class NSpatialComponent;

class PlayerBase : public NActorEntity {
    N_DECLARE_RTTI(PlayerBase, NActorEntity)
public:
    static constexpr int kTickPriority = 50;  // after the animation, AI and most components, before attachments
    // Where a player is put when a room names no entry at all: near the middle of a 256 by 208 room.
    static constexpr float kDefaultEntryX = 128.0f;
    static constexpr float kDefaultEntryY = 120.0f;
    static constexpr float kEntryLift = 4.0f;   // lifted this far before the drop onto the floor
    static constexpr float kEntryDrop = 12.0f;  // dropped at most this far onto the floor below the entry
    // Contact damage: one point, a firm shove away from the toucher that fades over a few steps.
    static constexpr float kContactDamage = 1.0f;
    static constexpr float kContactKnockback = 128.0f;
    static constexpr float kContactFalloff = 4.0f;
    // Pixels walked between footsteps: at the 80-pixel foot speed, one footstep each 0.2 s, on the two
    // feet-down frames of the 0.4-s walk cycle.
    static constexpr float kFootstepPixels = 16.0f;

    PlayerBase();
    ~PlayerBase() override;

    void PostTick(uint8_t group, float dt) override;  // the component phases of the fixed step and the frame
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    virtual bool IsPlayBlocked() = 0;
    virtual void OnTileContact(NHashedString tileType, NCollisionResult const& contact) = 0;
    virtual void SetUpComponentHooks() = 0;
    virtual bool SnapToFloor(float lift, float drop) = 0;  // true when a floor was found below
    virtual void PostSetUpComponentHooks() = 0;
    virtual void OnPlacedAtEntry(bool snapped) = 0;
    virtual void UpdateAnimation(float dt) = 0;
    virtual void Respawn(bool refill, float playTime) = 0;

    // A transition subroutine ("Room Transition", "Door Transition", "Instant Transition") is running.
    static bool IsTransitionRunning();
    static bool IsIntroSplashRunning();
    static bool IsStagingRunning();  // one of the staged sequences is running
    static bool IsLevelOpeningRunning();  // the level's title card or the intro after it is running
    static bool AnyMenuOpen();       // the menu manager holds a menu

    // Puts the player at the best entry candidate, or at the named checkpoint entity, then onto the floor.
    static void PlaceAtEntryPoint(NEntity* player, NUtilVector<NHandle> candidates, NHashedString checkpoint);

    // The camera component draws through the game's main camera (kept as it is when the game has none).
    void DriveMainCamera();
    // Adds the interaction probe "FrobSweep": a point moved by the spatial component, never primary, of
    // filter type 0 so that nothing else's sweep meets it. Nothing without a collision or spatial component.
    void AddFrobSweepPoint();

    // While grounded, the walk component counts off the distance this step moved the body (from `before`).
    void UpdateFootsteps(NPhysicsComponent* physics, NSpatialComponent* body, NVec3 const& before, float dt);

    // Hook handlers installed by the player entities.
    static void OnSpatialContact(NEntity* entity, NCollisionResult const& contact);  // tile contacts to OnTileContact
    static void OnCollisionTouch(NEntity* player, NCollisionInterface* mine, NCollisionInterface* other, NCollisionResult const& contact);
    // A collectable pickup carrying counters ("Coins", "Keys", "Bombs", "Ammo" data) touched by the player:
    // its amounts are added to the player's and it is deleted for good. False when the toucher is no such pickup.
    static bool TakePickup(NEntity* player, NEntity* pickup);
    static void ClampResourceDatum(NDataComponent* data, NHashedString name, GenericData& value);
    static void ClampResourceHook(NEntity* owner, NHashedString name, GenericData& value);  // the data component's hook form

    // A living player thrown against a side that holds him or a wall (overshoot: past it, signed like the
    // push) is thrown back the other way with at least a touch's whole push, and one that carries him at
    // least that distance; nothing otherwise.
    static void ThrowBackFromSide(NHealthComponent& health, float overshoot, float distance = 0.0f);
    // The player's physics meets a wall: thrown against it while his safe time lasts, he is thrown back off it.
    static void OnHitWall(NEntity* player, NCollisionResult const& contact);

    // Room edges and moves between rooms: after each fixed-step move, a crossing of the current room area's
    // bounds keeps the player inside or moves it to the room beyond, by the crossed edge's link.
    void UpdateRoomExit();
    void StartRoomMove(RoomCoord destination, int32_t stepX, int32_t stepY, NVec3 position, NVec3 velocity, RoomLink const& link);
    // Through a door to the room of a map, arriving at the entity of that name (a teleport's destination):
    // the room's entities go, the player hides, and a new "Door Transition" replaces a running one.
    void StartDoorTransition(NHashedString map, RoomCoord room, NHashedString entity);
    void LeaveRoomThroughDoor();                   // the game's entities all go at once and the player hides
    void MoveToNamedEntity(NHashedString name);    // to each game entity of that name in turn (the last wins), snapped down
    // The player's position (or the one saved when the move began) wrapped into the room, as a camera
    // offset from the room's centre; zero when not enabled.
    NVec3 GetRoomCameraCorrection(NVec3 camera, bool useStored, bool enabled);
};
