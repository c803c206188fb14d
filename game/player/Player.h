#pragma once
// The platforming character: its wiring into its components, when its play is held, its fixed-step
// control (crouching and looking up, ladders, running and jumping) and its animation choice; and what
// hazard tiles, water and crumbling floors do to it, how it is killed outright, set down on a floor and
// restored at a checkpoint. Everything it knows lives in its components. Main thread only.

#include "PlayerBase.h"

class NHealthComponent;

class Player : public PlayerBase {
    N_DECLARE_RTTI(Player, PlayerBase)
public:
    // Input below this distance from the ladder's axis turns a jump off a ladder into a jump (with one jump
    // given back): holding down harder than this only lets go.
    static constexpr float kLadderJumpVertical = 0.707107f;
    static constexpr float kCrouchThreshold = 0.55f;  // how far down (or up) a stick must be to crouch (or look up)
    static constexpr float kMaxDeadZone = 0.9f;       // the vertical controls' share of the horizontal dead zone, at most
    static constexpr float kFacingThreshold = 0.01f;  // horizontal input that turns the player
    static constexpr float kFloorLift = 4.0f;         // a respawned player is lifted this far,
    static constexpr float kFloorDrop = 12.0f;        // then dropped at most this far onto the floor
    static constexpr float kStandingNormalY = -0.707f;  // a contact normal below this stands the player on the tile
    // How far ahead the player reaches to interact: far enough that a keeper's prompt shows while the two
    // 16-pixel pictures are still apart, so the hero who stops at it talks from beside the keeper.
    static constexpr float kFrobReach = 28.0f;
    static constexpr uint64_t kFrobFilter = 0x100000ull;   // the collision filter of interactable things
    static constexpr char const* kStatusFile = "Status.ndd";  // the status screen's conversation
    static constexpr uint64_t kDoorFilter = 0x80000ull;    // the collision filter of doors

    Player();
    ~Player() override;

    void PostBuildEntity() override {}
    void Tick(uint8_t group, float dt) override;
    bool IsPlayBlocked() override;
    void OnTileContact(NHashedString tileType, NCollisionResult const& contact) override;
    void SetUpComponentHooks() override;
    bool SnapToFloor(float lift, float drop) override;
    void PostSetUpComponentHooks() override {}
    void OnPlacedAtEntry(bool) override {}
    void UpdateAnimation(float dt) override;
    void Respawn(bool refill, float playTime) override;

    enum { kThrowNormal = 0, kThrowUp = 1, kThrowDrop = 2 };

    bool IsDying();  // health depleted and in its dying state
    bool IsAttacking();   // one of the swings plays
    bool IsThrowing();    // a throw or drop plays
    bool CanDoDirStab();  // the "CanDoDirStab" datum: thrusts up and down are allowed
    // Starts the swing of the primary weapon that the situation calls for; false without one.
    bool StartAttack(bool downHeld, bool upHeld);
    // Throws the secondary weapon ("AltWeapon") or a bomb when the player can pay for it; false otherwise.
    bool StartSubWeapon(bool altWeapon);
    static int ThrowCost(NString const& item);  // the item definition's last "Throw" "Cost", else 1
    // Kills the player at once (a hazard tile, or the console sending it back to its checkpoint); nothing
    // while it is already dying.
    static void InstaKill(NEntity* player, NHandle causer, NHashedString type);

    // Hook handlers installed by SetUpComponentHooks.
    static void OnLanded(NEntity* player, NCollisionResult const& contact, bool effects);
    static bool CanGripWall(NEntity* player, NCollisionResult const& contact);
    static bool CanDownJumpFloor(NEntity* player, NCollisionResult const& contact);
    static bool IsClimbingQuery(NEntity* player);
    static void OnCarried(NEntity* carried, NEntity* carrier);
    static void OnDamaged(NEntity* player, NHandle causer, float amount, bool viaWeakPoint, NHashedString type);
    static void OnDepleted(NEntity* player, NHandle causer, float amount, bool viaWeakPoint, NHashedString type);
    static void OnDied(NEntity* player, NHandle killer);
    static bool FilterDamage(NEntity* player, NHandle causer, bool verdict, bool viaWeakPoint, NHashedString type);

    // The status screen: an ordinary conversation of the player with itself, read from "Status.ndd", whose
    // nodes list the inventory and the legacy. False, nothing opened, without both dialog components.
    bool OpenStatusScreen();

private:
    static NHealthComponent* Health(NEntity* player);
    // Where the player last stood on firm ground, for a level restarted after a hazard's kill (below).
    void NoteFooting();
    bool TakeSafeFooting();

    // The last place of this room the player stood on still ground touching no hazard nor crumbling floor,
    // kept through the fixed steps; a kill by a hazard tile sends a restart there instead of into the hazard,
    // where it would kill the hero again as soon as the restart let go of him.
    struct Footing {
        NVec3 position;
        NHashedString campaign, map;
        int32_t roomX = 0, roomY = 0;
        bool valid = false;
    };
    Footing safeFooting;
    bool touchedUnsafeTile = false;  // a hazard or crumbling contact since the last fixed step
    bool killedByHazard = false;     // the death under way came from a hazard tile
};

// The entity class creator of the player entities: a new Player or MapPlayer for those names, else null.
NEntity* CreatePlayerEntityOfClass(NHashedString className);
