// The platforming character: wiring, fixed-step control, animation choice, hazards, death and respawn.
#include "Player.h"

#include <algorithm>
#include <cmath>

#include "BGMusicComponent.h"
#include "Cam2DComponent.h"
#include "GameServices.h"
#include "ClimbComponent.h"
#include "CollisionDynamic.h"
#include "CombatComponent.h"
#include "CrouchComponent.h"
#include "DoorComponents.h"
#include "ElevatorComponents.h"
#include "EquipmentComponent.h"
#include "LegacyComponent.h"
#include "MapPlayer.h"
#include "NAnimComponent.h"
#include "NBasingComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "ResolveComponent.h"
#include "NBaseGame.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NSubroutineMgr.h"
#include "NDialogConsumerComponent.h"
#include "NDialogHooks.h"
#include "NDialogProviderComponent.h"
#include "NFacingComponent.h"
#include "NFrobComponent.h"
#include "NHandlerComponent.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NPlayerControllerComponent.h"
#include "NSpatialComponent.h"
#include "NStreamingAudio_NMS.h"
#include "NSubroutineMgr.h"
#include "PlayerWorld.h"
#include "SessionCounters.h"
#include "SwimComponent.h"
#include "TeleportComponent.h"
#include "TileTypes.h"
#include "World.h"
#include "WorldComponent.h"

namespace {

NHashedString Name(char const* text) { return NHashedString(text); }

// An entity with a title is one the HUD can name.
bool IsTitled(NEntity* entity) { return entity->GetComponentByName(NHashedString("TitleComponent")) != nullptr; }

// The "Gameplay" controls, hashed once.
struct Controls {
    NHashedString group = Name("Gameplay");
    NHashedString moveRight = Name("MoveRight"), moveLeft = Name("MoveLeft"), jumpDown = Name("JumpDown"), enter = Name("Enter"),
                  crouchOnly = Name("CrouchOnly"), jump = Name("Jump"), interact = Name("Interact"), bomb = Name("Bomb"),
                  altWeapon = Name("AltWeapon"), status = Name("Status");
    NHashedString menus = Name("Menus");
    NHashedString navUp = Name("NavUp"), navDown = Name("NavDown"), accept = Name("Accept"), cancel = Name("Cancel");
};
Controls const& C() {
    static Controls const controls;
    return controls;
}

// Puts one handler in place of whatever a hook list held.
template <class List, class Handler>
void Install(List& list, Handler handler) {
    list.setSize(0);
    list.push(handler);
}

// A press during an open conversation: the menu keys move the selection, back closes, confirm advances.
// A back press that the dialog takes also keeps the pause menu from opening on it.
void TalkInDialog(NPlayerControllerComponent* in, NDialogConsumerComponent* dialog, Controls const& c) {
    if (in->IsControlRepeating(c.menus, c.navUp)) {
        if (dialog->MoveSelection(-1)) NDialogHooks::PlayDialogAudio(kDialogCueSelectionUp);
        return;
    }
    if (in->IsControlRepeating(c.menus, c.navDown)) {
        if (dialog->MoveSelection(1)) NDialogHooks::PlayDialogAudio(kDialogCueSelectionDown);
        return;
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    if (in->WasControlPressed(c.menus, c.cancel) || in->WasControlPressed(c.group, c.status)) {
        int const shown = NDialogConsumerComponent::CharacterCount(dialog->dialogText) - NDialogConsumerComponent::CharacterCount(dialog->remainder);
        if (dialog->revealed < shown) {
            if (dialog->CanAdvance()) dialog->Advance(false);
        } else if (dialog->CanCancel()) {
            NDialogHooks::PlayDialogAudio(kDialogCueBack);
            dialog->Cancel();
        } else {
            return;
        }
        if (game != nullptr) game->pauseMenuSuppressed = true;
        return;
    }
    if (in->WasControlPressed(c.group, c.jump) || in->WasControlPressed(c.group, c.enter) || in->WasControlPressed(c.group, c.interact) ||
        in->WasControlPressed(c.menus, c.accept)) {
        if (dialog->CanAdvance()) NDialogHooks::PlayDialogAudio(dialog->Advance(true) ? kDialogCueAdvanced : kDialogCueBack);
    }
}

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

Player::Player() = default;
Player::~Player() = default;

bool Player::OpenStatusScreen() {
    NDialogConsumerComponent* const consumer = GetComponent<NDialogConsumerComponent>();
    NDialogProviderComponent* const provider = GetComponent<NDialogProviderComponent>();
    if (consumer == nullptr || provider == nullptr) return false;
    NDialogHooks::PlayDialogAudio(kDialogCueStarted);
    provider->consumer = consumer->GetHandle();
    // A missing file reads as the placeholder node: the conversation is empty and closes at once.
    NDefFileNode* const root = NDefMgr::GetInstance()->GetDefFile(NHashedString(kStatusFile));
    NDefFileNode* const block = root != nullptr ? root->GetChildByName(NHashedString("DialogProvider")) : nullptr;
    provider->DestroyTrees();
    // Problems in the tree are the status file's, not the player's definition's.
    provider->treeFile = NString(kStatusFile);
    provider->ReadDefinition(block != nullptr ? *block : *NDefFileNode::GetDummyNode(), false);
    provider->StartDialog();
    consumer->StartConversation(provider);
    return true;
}

NHealthComponent* Player::Health(NEntity* player) {
    NHealthComponent* const own = player != nullptr ? player->GetComponent<NHealthComponent>() : nullptr;
    return own != nullptr ? NHealthComponent::ResolveWeakPoint(own) : nullptr;
}

bool Player::IsDying() {
    NHealthComponent* const health = Health(this);
    return health != nullptr && health->Health + health->Shield <= 0.0f && health->MyHurtState == NHealthComponent::kBossDying;
}

bool Player::IsPlayBlocked() { return IsDying() || IsTransitionRunning() || IsIntroSplashRunning() || IsStagingRunning() || AnyMenuOpen(); }

void Player::SetUpComponentHooks() {
    if (NDialogProviderComponent* const provider = GetComponent<NDialogProviderComponent>()) {
        NDialogProviderComponent::Callback& inventory = provider->callbacks[NHashedString("PlayerInventory")];
        inventory.functions.free();
        inventory.functions.push(&EquipmentComponent::BuildInventoryListing);
        NDialogProviderComponent::Callback& legacy = provider->callbacks[NHashedString("PlayerLegacy")];
        legacy.functions.free();
        legacy.functions.push(&PlayerLegacyCallback);
    }
    // A player set up anew starts out of any conversation.
    NDialogConsumerComponent* const dialog = GetComponent<NDialogConsumerComponent>();
    if (dialog != nullptr) dialog->FinishConversation();
    // A player carried by a platform can cross a room edge without moving itself.
    if (NBasingComponent* const basing = GetComponent<NBasingComponent>()) Install(basing->CarriedCallbacks, &OnCarried);
    DriveMainCamera();
    if (NSpatialComponent* const spatial = GetComponent<NSpatialComponent>()) {
        Install(spatial->TouchCallbacks, &PlayerBase::OnSpatialContact);
    }
    if (NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>()) {
        Install(physics->OnLandHooks.functions, &OnLanded);
        Install(physics->CanWallHugHooks.functions, &CanGripWall);
        Install(physics->CanDownJumpHooks.functions, &CanDownJumpFloor);
        Install(physics->CanAirControlHooks.functions, &IsClimbingQuery);
        Install(physics->IsDownJumpingHooks.functions, &IsClimbingQuery);
        Install(physics->OnHitWallHooks.functions, &PlayerBase::OnHitWall);
    }
    if (NCollisionComponent* const collision = GetComponent<NCollisionComponent>()) {
        Install(collision->touchHooks, &PlayerBase::OnCollisionTouch);
    }
    if (NDataComponent* const data = GetComponent<NDataComponent>()) {
        Install(data->OnDatumChanged.functions, &PlayerBase::ClampResourceHook);
    }
    PostSetUpComponentHooks();
    // Nothing of the player's own waits on a conversation's end; whatever was listening before is dropped.
    if (dialog != nullptr) dialog->closedCallbacks.setSize(0);
    // Interaction sweeps a point a short way ahead of the player against the interactables' filter.
    if (NFrobComponent* const frob = GetComponent<NFrobComponent>()) {
        frob->FrobReach = kFrobReach;
        frob->FrobPrimitiveName = Name("FrobSweep");
        frob->FrobFilter = kFrobFilter;
    }
    // The door search overlaps the same probe with the doors' filter.
    if (DoorComponent* const door = GetComponent<DoorComponent>()) {
        door->SweepPrimitiveName = Name("FrobSweep");
        door->FilterMask = kDoorFilter;
    }
    AddFrobSweepPoint();
    if (NHealthComponent* const health = GetComponent<NHealthComponent>()) {
        Install(health->OnDamagedHooks.functions, &OnDamaged);
        Install(health->OnDepletedHooks.functions, &OnDepleted);
        Install(health->OnDiedHooks.functions, &OnDied);
        Install(health->DamageFilter.functions, &FilterDamage);
    }
    WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);  // y grows downwards on screen
    if (SwimComponent* const swim = GetComponent<SwimComponent>()) swim->ApplyWaterPhysics();
    if (NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>()) physics->ResetMotion(false);
}

void Player::OnCarried(NEntity* carried, NEntity* carrier) {
    Player* const player = Cast<Player>(carried);
    if (player == nullptr || carrier == nullptr) return;
    if (Cam2DComponent* const camera = player->GetComponent<Cam2DComponent>()) camera->Update(0.0f);
    player->UpdateRoomExit();
}

void Player::OnLanded(NEntity* entity, NCollisionResult const&, bool) {
    Player* const player = Cast<Player>(entity);
    if (player == nullptr) return;
    ClimbComponent* const climb = player->GetComponent<ClimbComponent>();
    NPlayerControllerComponent* const controller = player->GetComponent<NPlayerControllerComponent>();
    if (climb != nullptr && controller != nullptr && controller->IsControlHeld(C().group, C().jumpDown) && climb->TryGrab(true)) return;
    if (NAnimComponent* const anim = player->GetComponent<NAnimComponent>()) {
        anim->Stop(Name("Jump"), true);
        anim->Play(Name("Land"), false, -1.0f);
    }
    if (climb != nullptr) climb->StopClimbing();
}

bool Player::CanGripWall(NEntity*, NCollisionResult const& contact) {
    if (Cast<CollisionDynamic>(contact.other.GetObject()) == nullptr) return true;
    return contact.element.surface != GetTileTypeName(PM_XTT_NoClimb) && contact.element.surface != GetTileTypeName(PM_XTT_VoidSolid);
}

bool Player::CanDownJumpFloor(NEntity*, NCollisionResult const& contact) {
    if (Cast<CollisionDynamic>(contact.other.GetObject()) != nullptr) {
        return contact.element.surface == GetTileTypeName(PM_XTT_Ledge) || contact.element.surface == GetTileTypeName(PM_XTT_Ladder);
    }
    // Another body's floor is dropped through when its collision says so (a one-way platform).
    NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(contact.other.GetObject());
    return collision != nullptr && collision->passThrough;
}

bool Player::IsClimbingQuery(NEntity* entity) {
    ClimbComponent* const climb = entity != nullptr ? entity->GetComponent<ClimbComponent>() : nullptr;
    return climb != nullptr && climb->IsClimbing();
}

void Player::Tick(uint8_t group, float dt) {
    if (group != kTickGroupFixedStep || IsPlayBlocked()) return;
    NoteFooting();
    NPlayerControllerComponent* const in = GetComponent<NPlayerControllerComponent>();
    NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>();
    ClimbComponent* const climb = GetComponent<ClimbComponent>();
    if (in == nullptr || physics == nullptr) return;
    Controls const& c = C();
    // While a conversation is open the controls move its selection, advance and close it, and nothing
    // else happens this step.
    NDialogConsumerComponent* const dialog = GetComponent<NDialogConsumerComponent>();
    if (dialog != nullptr && dialog->IsShown()) {
        TalkInDialog(in, dialog, c);
        return;
    }
    bool busy = false, idle = true;
    bool attackStarted = false;
    bool const climbingNow = climb != nullptr && climb->IsClimbing();
    NFrobComponent* const frob = GetComponent<NFrobComponent>();
    if (frob != nullptr) frob->UpdateFrobTarget();
    DoorComponent* const door = GetComponent<DoorComponent>();
    if (door != nullptr) door->UpdateTarget();
    if (climb != nullptr) climb->Refresh();
    if (in->WasControlPressed(c.group, c.status)) OpenStatusScreen();
    if (in->WasControlPressed(c.group, c.interact)) {
        // Something in reach to interact with takes the press; only otherwise does it swing.
        bool const interacted = frob != nullptr && frob->FrobCurrentTarget();
        if (!interacted && !climbingNow && !IsAttacking() && !IsThrowing()) {
            attackStarted = StartAttack(in->IsControlHeld(c.group, c.jumpDown), in->IsControlHeld(c.group, c.enter));
        }
        idle = false;
    }
    bool const climbing = climbingNow;
    if (climbing) {
        busy = true;
        idle = false;
    }
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    float const vy = spatial != nullptr ? spatial->Game_Curr.Velocity.y : 0.0f;
    // Up at a door goes through it: the press is the door's alone, so a ladder in reach of the same spot is
    // not taken hold of with it (the hero would climb while the picture fades to the other side).
    bool const enterPressed = in->WasControlPressed(c.group, c.enter);
    bool const throughDoor = enterPressed && door != nullptr && door->FrobTarget();
    if (throughDoor) busy = true;
    if (climb != nullptr) {
        if (!throughDoor && ((in->IsControlHeld(c.group, c.enter) && vy >= 0.0f) || enterPressed) && climb->TryGrab(false)) busy = true;
        if (in->WasControlPressed(c.group, c.jumpDown) && climb->TryGrab(true)) busy = true;
    }
    bool const altWeapon = in->WasControlPressed(c.group, c.altWeapon);
    if (in->WasControlPressed(c.group, c.bomb) || altWeapon) {
        idle = false;
        if (!attackStarted) StartSubWeapon(altWeapon);
    }

    // Horizontal input with a dead zone grown by the vertical controls, so a stick pushed mostly up or
    // down does not also walk.
    float x = Clamp(in->GetControlValue(c.group, c.moveRight) - in->GetControlValue(c.group, c.moveLeft), -1.0f, 1.0f);
    float const w = std::min(std::max(in->GetControlValue(c.group, c.jumpDown), in->GetControlValue(c.group, c.enter)), kMaxDeadZone);
    x = Sign(x) * std::max(0.0f, std::fabs(x) - w) / (1.0f - w);
    if (TeleportEntryComponent* const entry = GetComponent<TeleportEntryComponent>()) entry->Step(busy, x, dt);
    physics->ApplyWallGrip(x, dt);

    int crouchState = CrouchComponent::kNone;
    if (in->GetControlValue(c.group, c.jumpDown) > kCrouchThreshold || in->GetControlValue(c.group, c.crouchOnly) > kCrouchThreshold) {
        crouchState = CrouchComponent::kCrouching;
    } else if (in->GetControlValue(c.group, c.enter) > kCrouchThreshold) {
        crouchState = CrouchComponent::kLookingUp;
    }
    // Standing over a platform's edge, the player first walks itself on before the platform hears it.
    bool elevatorTookInput = false;
    NBasingComponent* const basing = GetComponent<NBasingComponent>();
    NEntity* const platform = basing != nullptr && crouchState != CrouchComponent::kNone ? basing->BaseParent : nullptr;
    int32_t push = 0;
    if (ElevatorComponent* const elevator = platform != nullptr ? platform->GetComponent<ElevatorComponent>() : nullptr) {
        elevatorTookInput = elevator->IsRiderOverhanging(this, push);
    } else if (ElevatorCallerComponent* const caller = platform != nullptr ? platform->GetComponent<ElevatorCallerComponent>() : nullptr) {
        elevatorTookInput = caller->IsRiderOverhanging(this, push);
    }
    if (elevatorTookInput) x = static_cast<float>(push);
    CrouchComponent* const crouch = GetComponent<CrouchComponent>();
    if (crouch != nullptr && !elevatorTookInput) crouch->CrouchState = crouchState;
    int const crouched = crouch != nullptr ? crouch->CrouchState : CrouchComponent::kNone;
    bool const attacking = IsAttacking() || IsThrowing();
    if (physics->bGrounded && !elevatorTookInput && (crouched != CrouchComponent::kNone || attacking)) x = 0.0f;

    float vertical = 0.0f;
    if (climbing) {
        vertical = Clamp(in->GetControlValue(c.group, c.jumpDown) - in->GetControlValue(c.group, c.enter), -1.0f, 1.0f);
        if (vertical <= 0.0f && x != 0.0f && climb->IsAtLadderTop()) {
            vertical = Clamp(vertical - std::fabs(x), -1.0f, 1.0f);
            x = 0.0f;
        }
    }
    float const threshold = physics->MyConstants.MovementThreshold;
    if (threshold >= 0.0f) x = std::fabs(x) >= threshold ? Sign(x) : 0.0f;
    NHealthComponent* const health = GetComponent<NHealthComponent>();
    bool const stunned = health != nullptr && health->RemStunTime > 0.0f;
    if (stunned) x = vertical = 0.0f;

    if (NFacingComponent* const facing = GetComponent<NFacingComponent>()) {
        bool const noAirControl = physics->MyConstants.bHasAirFriction && std::fabs(physics->MyConstants.AirFriction) <= NPhysicsComponent::kNoAirFriction;
        if (!attacking && !(noAirControl && !physics->bGrounded && !climbing)) {
            if (x > kFacingThreshold) facing->facing = NFacingComponent::kRight;
            else if (x < -kFacingThreshold) facing->facing = NFacingComponent::kLeft;
        }
    }

    bool const jumpPressed = in->WasControlPressed(c.group, c.jump);
    bool jumpRequested = false;
    if (!busy) {
        bool press = jumpPressed;
        // A crouch by "JumpDown" on a floor one may drop through turns the press into a drop (below).
        if (crouched == CrouchComponent::kCrouching && physics->bCanDownJump) press = press && in->IsControlHeld(c.group, c.crouchOnly);
        if (press && !stunned) jumpRequested = true;
    }
    if (climbing && jumpPressed && !in->WasControlPressed(c.group, c.enter)) {
        climb->StopClimbing();
        if (vertical < kLadderJumpVertical) {
            physics->JumpsRemaining = std::min(physics->JumpsRemaining + 1, physics->MaxJumps);
            jumpRequested = true;
        }
    }
    if (physics->bAllowRejump) {
        if (in->IsControlHeld(c.group, c.jump)) jumpRequested = true;
        physics->bAllowRejump = false;
    }
    bool const downJump = in->IsControlHeld(c.group, c.jumpDown) && jumpPressed;
    if (Cam2DComponent* const camera = GetComponent<Cam2DComponent>()) {
        bool const still = !(elevatorTookInput || jumpRequested || !idle || climbing || !physics->bGrounded);
        camera->UpdateLook(still ? crouchState : 0);
    }
    bool const jumpHeld = in->IsControlHeld(c.group, c.jump);
    bool const nowClimbing = climb != nullptr && climb->IsClimbing();
    NVec3 const movement(x, vertical, 0.0f);
    physics->SetJumpHeld(jumpHeld);
    physics->ApplyMovementInput(movement, jumpRequested, jumpHeld, downJump, nowClimbing, dt);
    physics->ProcessJump(movement, jumpRequested, nowClimbing);
}

void Player::UpdateAnimation(float) {
    NAnimComponent* const anim = GetComponent<NAnimComponent>();
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>();
    ClimbComponent* const climb = GetComponent<ClimbComponent>();
    if (anim == nullptr || spatial == nullptr || physics == nullptr || climb == nullptr) return;
    if (climb->IsClimbing()) return;
    if (!physics->bGrounded) {
        anim->Play(Name("Jump"), false, -1.0f);
        return;
    }
    for (char const* name : {"Jump", "DownThrust", "UpThrust"}) anim->Stop(Name(name), true);
    // A teleport entry's walk-in walks too.
    TeleportEntryComponent* const entry = GetComponent<TeleportEntryComponent>();
    bool const walkingIn = entry != nullptr && entry->Remaining >= 0.0f;
    if (std::fabs(spatial->Game_Curr.Velocity.x) >= 1e-7f || walkingIn) anim->Play(Name("Walk"), false, -1.0f);
    else anim->Stop(Name("Walk"), true);
    CrouchComponent* const crouch = GetComponent<CrouchComponent>();
    int const state = crouch != nullptr ? crouch->CrouchState : CrouchComponent::kNone;
    if (state == CrouchComponent::kCrouching) anim->Play(Name("Crouch"), false, -1.0f);
    else anim->Stop(Name("Crouch"), true);
    if (state == CrouchComponent::kLookingUp) anim->Play(Name("LookUp"), false, -1.0f);
    else anim->Stop(Name("LookUp"), true);
}

void Player::InstaKill(NEntity* entity, NHandle causer, NHashedString type) {
    Player* const player = Cast<Player>(entity);
    if (player == nullptr || player->IsDying()) return;
    if (SwimComponent* const swim = player->GetComponent<SwimComponent>()) swim->ClearWaterState();
    if (NPhysicsComponent* const physics = player->GetComponent<NPhysicsComponent>()) physics->KillInertia();
    if (NHealthComponent* const health = Health(player)) {
        DamageInstance damage;
        damage.Causer = causer;
        damage.Target = health->owner != nullptr ? health->owner->GetHandle() : NHandle();
        damage.Type = type;
        health->Kill(damage);
    }
    // A kill ends the title screen's demonstration: its recorded input stops, and the demo returns to the title.
    static NHashedString const attract("The Attract Mode");
    NSubroutineMgr const* const subroutines = NSubroutineMgr::PeekInstance();
    PlayerGameLinks const& links = GetPlayerGameLinks();
    if (subroutines != nullptr && subroutines->IsSubroutineRunning(attract) && links.stopInputPlayback != nullptr) links.stopInputPlayback();
}

void Player::OnTileContact(NHashedString type, NCollisionResult const& contact) {
    static NHashedString const killer[] = {GetTileTypeName(PM_XTT_Deadly), GetTileTypeName(PM_XTT_VKill), GetTileTypeName(PM_XTT_HKill)};
    if (type == GetTileTypeName(PM_XTT_Crumbling)) touchedUnsafeTile = true;
    for (NHashedString const& k : killer) {
        if (type != k) continue;
        touchedUnsafeTile = true;
        if (!IsDying()) killedByHazard = true;
        NEntity* const world = World::GetLinks().getWorldEntity != nullptr ? World::GetLinks().getWorldEntity() : nullptr;
        InstaKill(this, world != nullptr ? world->GetHandle() : NHandle(), Name("InstaKill"));
    }
    if (SwimComponent* const swim = GetComponent<SwimComponent>()) {
        if (type == GetTileTypeName(PM_XTT_Water) || type == GetTileTypeName(PM_XTT_Toxic)) {
            swim->SetTileWaterState(true, type == GetTileTypeName(PM_XTT_Toxic), true, true);
        } else if (type == GetTileTypeName(PM_XTT_Water_Exit)) {
            swim->SetTileWaterState(false, false, true, false);
        }
    }
    if (type == GetTileTypeName(PM_XTT_Crumbling) && contact.normal.y < kStandingNormalY) {
        NCollisionComponent* const collision = GetComponent<NCollisionComponent>();
        NCollisionBox const* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
        World* const world = GetPlayerWorld();
        if (box != nullptr && world != nullptr) {
            NVec3 const feet = contact.point + NVec3(0.0f, box->halfExtents.y, 0.0f);
            world->StartCrumbling(feet, NVec3(box->halfExtents.x, 1.0f, 0.0f));
        }
    }
}

bool Player::SnapToFloor(float lift, float drop) {
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    NCollisionComponent* const collision = GetComponent<NCollisionComponent>();
    if (spatial == nullptr || collision == nullptr) return false;
    NCollisionInterface* const primary = collision->GetPrimaryPrimitive();
    bool found = false;
    if (primary != nullptr) {
        spatial->Game_Curr.Position.y -= lift;
        NVec3 const from = spatial->Game_Curr.Position;
        NUtilVector<NCollisionResult> results;
        uint64_t const flags = 0;
        if (NCollisionSpace::GetInstance()->Sweep(results, primary, from, from + NVec3(0.0f, drop, 0.0f), &flags, &collision->sweepMask)) {
            spatial->Game_Curr.Position.y += lift;  // nothing within reach: back where it was
        } else {
            found = true;
            NCollisionResult const first = results[0];
            spatial->Game_Curr.Position = NVec3(first.point.x, first.point.y, 0.0f);
            if (NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>()) {
                physics->ResetMotion(false);
                physics->Land(first);
                spatial->Game_Curr.Velocity = WorldUpVector * -physics->TERMINAL_VELOCITY;
                physics->ProcessJump(NVec3(), false, false);
            }
        }
    }
    spatial->ResetInterpolation();
    return found;
}

namespace {

constexpr float kFootingSlack = 0.5f;  // how far below the feet the floor is looked for, and the box's right edge kept inside its last tile

// The world entity's current place, or null without one.
WorldLocation const* CurrentPlace() {
    NEntity* const world = GetGameWorldEntity();
    WorldComponent const* const place = world != nullptr ? world->GetComponent<WorldComponent>() : nullptr;
    return place != nullptr ? &place->CurLoc : nullptr;
}

bool IsHazardTile(int type) { return type == PM_XTT_Deadly || type == PM_XTT_VKill || type == PM_XTT_HKill || type == PM_XTT_Toxic; }
bool IsFirmTile(int type) { return CollisionDynamic::IsSolidTileType(type) || type == PM_XTT_Ledge || type == PM_XTT_Ladder; }

// Whether the player's box at that place rests wholly on firm tiles and overlaps no hazard: a spot at a
// floor's edge, half over the spikes beside it, would drop him into them again.
bool StandsFirm(Player& player, NVec3 const& at, WorldLocation const& place) {
    NCollisionComponent* const collision = player.GetComponent<NCollisionComponent>();
    NCollisionBox const* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
    World const* const world = GetPlayerWorld();
    if (box == nullptr || world == nullptr) return false;
    float const tile = static_cast<float>(WorldRoom::kTileSize);
    auto const cell = [tile](float v) { return static_cast<int32_t>(std::floor(v / tile)); };
    int32_t const left = cell(at.x - box->halfExtents.x), right = cell(at.x + box->halfExtents.x - kFootingSlack);
    int32_t const top = cell(at.y - box->halfExtents.y), under = cell(at.y + box->halfExtents.y + kFootingSlack);
    for (int32_t x = left; x <= right; ++x) {
        if (!IsFirmTile(world->GetTileTypeAt(place.RoomX, place.RoomY, x, under, world->currentRect))) return false;
        for (int32_t y = top; y < under; ++y) {
            if (IsHazardTile(world->GetTileTypeAt(place.RoomX, place.RoomY, x, y, world->currentRect))) return false;
        }
    }
    return true;
}

}  // namespace

void Player::NoteFooting() {
    bool const touched = touchedUnsafeTile;
    touchedUnsafeTile = false;
    NPhysicsComponent const* const physics = GetComponent<NPhysicsComponent>();
    NSpatialComponent const* const spatial = GetComponent<NSpatialComponent>();
    NBasingComponent const* const basing = GetComponent<NBasingComponent>();
    WorldLocation const* const place = CurrentPlace();
    // A platform carries its rider away, and a crumbling floor falls: neither is ground to come back to.
    if (touched || physics == nullptr || spatial == nullptr || place == nullptr || !physics->bGrounded) return;
    if (basing != nullptr && basing->BaseParent != nullptr) return;
    if (IsDying() || !StandsFirm(*this, spatial->Game_Curr.Position, *place)) return;
    safeFooting.position = spatial->Game_Curr.Position;
    safeFooting.campaign = place->Campaign;
    safeFooting.map = place->Map;
    safeFooting.roomX = place->RoomX;
    safeFooting.roomY = place->RoomY;
    safeFooting.valid = true;
}

bool Player::TakeSafeFooting() {
    bool const hazard = killedByHazard;
    killedByHazard = false;
    WorldLocation const* const place = CurrentPlace();
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    if (!hazard || !safeFooting.valid || place == nullptr || spatial == nullptr) return false;
    // Only a footing of the room the hero fell in: positions are reckoned from the current room.
    if (safeFooting.campaign != place->Campaign || safeFooting.map != place->Map || safeFooting.roomX != place->RoomX || safeFooting.roomY != place->RoomY) return false;
    spatial->Game_Curr.Position = safeFooting.position;
    spatial->Game_Curr.Velocity = NVec3();
    return true;
}

void Player::Respawn(bool refill, float playTime) {
    if (NFacingComponent* const facing = GetComponent<NFacingComponent>()) facing->facing = NFacingComponent::kRight;
    // A hazard's victim comes back where he last stood firm, not into the spikes or the pit that killed him.
    TakeSafeFooting();
    if (refill) {
        if (NHealthComponent* const health = GetComponent<NHealthComponent>()) health->Refill(NHandle());
    }
    SnapToFloor(kFloorLift, kFloorDrop);
    // Play time carried over a death goes on from where it was; every lock of the room is released but those
    // of the foes still alive in it, which keep it shut until they fall.
    NEntity* const session = GetGameSessionEventEntity();
    PlayTimeComponent* const clock = session != nullptr ? session->GetComponent<PlayTimeComponent>() : nullptr;
    if (playTime > 0.0f && clock != nullptr) clock->PlayTime = playTime;
    NEntity* const worldEntity = GetGameWorldEntity();
    EventLockComponent* const lock = worldEntity != nullptr ? worldEntity->GetComponent<EventLockComponent>() : nullptr;
    if (lock != nullptr) lock->ReleaseUnheld();
}

void Player::OnDamaged(NEntity* entity, NHandle causer, float, bool, NHashedString) {
    // A titled attacker, or the titled handler behind it, is the enemy the HUD shows.
    CombatComponent* const combat = entity != nullptr ? entity->GetComponent<CombatComponent>() : nullptr;
    NEntity* target = CastRelated<NEntity>(causer.GetObject());
    if (combat == nullptr || target == nullptr) return;
    NHandlerComponent* const handler = target->GetComponent<NHandlerComponent>();
    NEntity* const behind = handler != nullptr ? CastRelated<NEntity>(handler->GetHandler().GetObject()) : nullptr;
    if (behind != nullptr && IsTitled(behind)) target = behind;
    if (IsTitled(target)) combat->SetTargetEnemy(target->GetHandle());
}

void Player::OnDepleted(NEntity* entity, NHandle, float, bool, NHashedString) {
    // The background music falls silent and forgets its tunes: the next room or script chooses anew.
    if (BGMusicComponent* const music = entity != nullptr ? entity->GetComponent<BGMusicComponent>() : nullptr) {
        music->SetEnabled(false);
        music->SetTune(NString());
        music->SetOverrideTune(NString(), false);
    }
    // The death fanfare starts afresh over one still sounding from an earlier death.
    PlayGameTune(NString("sickle.nm2"), Name("DeathFanfareTune"), NStreamingAudio_NMS::kKindMusic, true);
}

void Player::OnDied(NEntity* entity, NHandle) {
    if (entity == nullptr) return;
    if (NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>()) {
        spatial->Game_Curr.Velocity = NVec3();
        spatial->Game_Curr.Acceleration = NVec3();
        spatial->ResetInterpolation();
    }
    if (NHealthComponent* const health = entity->GetComponent<NHealthComponent>()) health->KnockbackSpeed = 0.0f;
    PlayerGameLinks const& links = GetPlayerGameLinks();
    if (links.startDeath != nullptr) links.startDeath(entity->GetHandle());
}

bool Player::FilterDamage(NEntity*, NHandle, bool verdict, bool, NHashedString type) {
    // Nothing hurts the hero while a level's opening holds his keys: the title card hides the scene and the
    // intro fades it back in, and the foes run on through both. A restart after a death begins where he fell,
    // beside the foe that felled him (a boss alive in his shut arena struck the unseen hero), who could neither
    // see the blow nor step away from it. The foes are left to move as they do: only the blow is refused.
    if (IsLevelOpeningRunning()) return false;
    // A kill by a hazard or the sending back to a checkpoint gets through any invulnerability.
    static NHashedString const instaKill("InstaKill"), respawn("Respawn");
    return verdict || type == instaKill || type == respawn;
}

NEntity* CreatePlayerEntityOfClass(NHashedString className) {
    if (className == Player::StaticGetClassName()) return new Player();
    if (className == MapPlayer::StaticGetClassName()) return new MapPlayer();
    return nullptr;
}
