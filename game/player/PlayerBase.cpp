// The player entities' common base: the component phases of each fixed step and frame, the sequence
// checks that hold play, entry placement, contact damage and the caps of the collectable counters.
#include "PlayerBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Cam2DComponent.h"
#include "ClimbComponent.h"
#include "DoorComponents.h"
#include "CollisionDynamic.h"
#include "CombatComponent.h"
#include "ContactComponent.h"
#include "NAllegianceComponent.h"
#include "NAttachmentComponent.h"
#include "NAudioComponent.h"
#include "NBaseGame.h"
#include "NBasingComponent.h"
#include "NCameraComponent.h"
#include "NConfigFile.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionInterfaceController.h"
#include "NCollisionPoint.h"
#include "NCollisionSpace.h"
#include "NCollectComponent.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NDialogConsumerComponent.h"
#include "NFacingComponent.h"
#include "NFrobComponent.h"
#include "NHandlerComponent.h"
#include "NHealthComponent.h"
#include "NLifetimeComponent.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NPopupComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NWalkComponent.h"
#include "StartPoints.h"
#include "PlayerWorld.h"
#include "SwimComponent.h"

PlayerBase::PlayerBase() : NActorEntity(kEnforce) { SetPriority(kTickPriority); }
PlayerBase::~PlayerBase() = default;

bool PlayerBase::InformShaderParam(NShaderParamMapping*, NHashedString, NShaderParamInformant*) { return false; }

namespace {

bool AnyRunning(std::initializer_list<char const*> names) {
    NSubroutineMgr* const subroutines = NSubroutineMgr::PeekInstance();
    if (subroutines == nullptr) return false;
    for (char const* name : names) {
        if (subroutines->IsSubroutineRunning(NHashedString(name))) return true;
    }
    return false;
}

// The setting is on until the game registers it otherwise.
bool InteractPromptsOn() {
    NConfigFile* const config = NConfigFile::GetInstance();
    static NHashedString const name("ShowInteractPrompts");
    return !config->IsVariableRegistered(NHashedString(), name) || config->GetBool(NHashedString(), name);
}

}  // namespace

bool PlayerBase::IsTransitionRunning() { return AnyRunning({"Room Transition", "Door Transition", "Instant Transition"}); }
bool PlayerBase::IsIntroSplashRunning() { return AnyRunning({"Intro Splash Cinematic", "Intro Splash Cinematic (PUBLIC_TEST_BUILD)"}); }
bool PlayerBase::IsStagingRunning() {
    // The save-slot screen's preview character stands on its slot and only shows its walk.
    return AnyRunning({"Death and Dying", "Game Over Card", "Level Title Card", "Level Intro", "Level Complete Outro", "Ending Sequence", "Three Slot"});
}
bool PlayerBase::IsLevelOpeningRunning() { return AnyRunning({"Level Title Card", "Level Intro"}); }
void PlayerBase::DriveMainCamera() {
    NCameraComponent* const component = GetComponent<NCameraComponent>();
    PlayerGameLinks const& links = GetPlayerGameLinks();
    NCamera* const main = links.getMainCamera != nullptr ? links.getMainCamera() : nullptr;
    if (component != nullptr && main != nullptr) component->camera = main;
}

void PlayerBase::AddFrobSweepPoint() {
    NCollisionComponent* const collision = GetComponent<NCollisionComponent>();
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    if (collision == nullptr || spatial == nullptr) return;
    NCollisionPoint* const point = new NCollisionPoint();
    point->SetController(spatial);
    point->SetPrimary(false);
    point->SetCollisionFilterType(0);
    collision->SetPrimitive(point, NHashedString("FrobSweep"));
}

bool PlayerBase::AnyMenuOpen() {
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    return menus != nullptr && !menus->NoMenusOpen();
}

void PlayerBase::PostTick(uint8_t group, float dt) {
    if (group == kTickGroupFixedStep) {
        NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>();
        NHealthComponent* const health = GetComponent<NHealthComponent>();
        bool const blocked = IsPlayBlocked();
        NSpatialComponent* const body = GetComponent<NSpatialComponent>();
        NVec3 const before = body != nullptr ? body->Game_Curr.Position : NVec3();
        if (physics != nullptr) physics->ApplyWallJumpForce(dt);
        if (health != nullptr && !blocked) health->UpdateKnockback(dt);
        if (ClimbComponent* const climb = GetComponent<ClimbComponent>()) climb->Update(dt);
        if (!blocked && (health == nullptr || !health->IsIncapacitated())) {
            if (physics != nullptr) physics->IntegrateSpatial(dt);
            else if (NSpatialComponent* const spatial = GetComponent<NSpatialComponent>()) spatial->Integrate(dt);
        }
        // A foe the player stands in, or one that walks on through him, goes on touching him though no
        // sweep meets it again: once he can be hurt again, what he stands in is met again.
        if (!blocked && (health == nullptr || health->RemInvTime <= 0.0f)) {
            if (NCollisionComponent* const collision = GetComponent<NCollisionComponent>()) collision->ReportStandingTouches();
        }
        if (physics != nullptr) {
            physics->ApplyTerminalVelocity();
            physics->UpdateTimers(dt);
        }
        UpdateFootsteps(physics, body, before, dt);
        UpdateRoomExit();
        UpdateAnimation(dt);
        // What the next step decides by sight (a turret out of view holds its fire) follows the step's places.
        if (Cam2DComponent* const camera = GetComponent<Cam2DComponent>()) camera->UpdateStepEye();
    } else if (group == kTickGroupGameFrame) {
        // Positional sound is heard from where the player is, whichever entity the player is this frame.
        NAudioComponent::SetListener(GetHandle());
        if (Cam2DComponent* const camera = GetComponent<Cam2DComponent>()) {
            if (IsTransitionRunning()) camera->bExtendedCamera = true;
            else camera->Update(dt);
        }
        // The conversation reveals and animates on frame time, so it runs while its own freeze holds the world.
        NDialogConsumerComponent* const dialog = GetComponent<NDialogConsumerComponent>();
        if (dialog != nullptr) {
            dialog->UpdateReveal();
            dialog->UpdateDialogBox();
        }
        // The prompts name the key that acts on what is in reach; a scroll between rooms moves everything under
        // them, and an open conversation takes the keys for itself. A staged sequence (a death, a card that
        // hides the room) takes play away: what was in reach when it began stays the target, and its prompt
        // would stand over the card.
        if (InteractPromptsOn() && !IsTransitionRunning() && !IsStagingRunning() && (dialog == nullptr || !dialog->IsShown())) {
            if (NFrobComponent* const frob = GetComponent<NFrobComponent>()) frob->DrawFrobPrompt();
            if (DoorComponent* const door = GetComponent<DoorComponent>()) door->DrawPrompt();
        }
        // Messages run on the frame's time, so they last as long on screen whatever the step rate.
        if (NPopupComponent* const popup = GetComponent<NPopupComponent>()) {
            popup->Update(dt);
            popup->Draw();
        }
    }
}

void PlayerBase::UpdateFootsteps(NPhysicsComponent* physics, NSpatialComponent* body, NVec3 const& before, float dt) {
    NWalkComponent* const walk = GetComponent<NWalkComponent>();
    if (walk == nullptr || physics == nullptr || body == nullptr || !physics->bGrounded || !(dt > 0.0f)) return;
    // The distance really covered, not the velocity asked for: running against a wall makes no footsteps.
    // Pixels become the walk's own units so that two footsteps fall in each stride pair of the walk cycle.
    NVec3 const moved = body->Game_Curr.Position - before;
    walk->Step(moved * (NWalkComponent::kStepDistance / (kFootstepPixels * dt)), dt);
}

void PlayerBase::PlaceAtEntryPoint(NEntity* player, NUtilVector<NHandle> candidates, NHashedString checkpoint) {
    PlayerBase* const base = Cast<PlayerBase>(player);
    if (base == nullptr) return;
    NSpatialComponent* const spatial = player->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    NVec3 target(kDefaultEntryX, kDefaultEntryY, 0.0f);
    if (checkpoint == NHashedString()) {
        DebugStartComponent::SortStartPoints(candidates);
        for (uint32_t i = 0; i < candidates.count; ++i) {
            NEntity* const candidate = CastRelated<NEntity>(candidates[i].GetObject());  // a start point or its entity
            NSpatialComponent* const at = candidate != nullptr ? candidate->GetComponent<NSpatialComponent>() : nullptr;
            if (at == nullptr) continue;
            target = at->Game_Curr.Position;
            break;
        }
    } else if (NBaseGame* const game = NBaseGame::GetInstance()) {
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const entity = game->gameEntities[i];
            NNameComponent* const name = entity != nullptr ? entity->GetComponent<NNameComponent>() : nullptr;
            NSpatialComponent* const at = name != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
            if (at != nullptr && name->name == checkpoint) target = at->Game_Curr.Position;  // the last match wins
        }
    }
    target.z = 0.0f;
    spatial->Game_Curr.Position = target;
    spatial->ResetInterpolation();
    float lift = kEntryLift;
    if (NCollisionComponent* const collision = player->GetComponent<NCollisionComponent>()) {
        if (NCollisionBox const* const box = Cast<NCollisionBox>(collision->GetPrimaryPrimitive())) lift = box->halfExtents.y - kEntryLift;
    }
    base->OnPlacedAtEntry(base->SnapToFloor(lift, kEntryDrop));
    if (Cam2DComponent* const camera = player->GetComponent<Cam2DComponent>()) camera->SnapToFocus();
    if (SwimComponent* const swim = player->GetComponent<SwimComponent>()) swim->UpdateFromCurrentTile();
}

void PlayerBase::OnSpatialContact(NEntity* entity, NCollisionResult const& contact) {
    PlayerBase* const player = Cast<PlayerBase>(entity);
    if (player == nullptr || Cast<CollisionDynamic>(contact.other.GetObject()) == nullptr) return;
    player->OnTileContact(contact.element.surface, contact);
}

namespace {

// The entity a collision shape belongs to: the owner of the component that moves it, or the entity itself.
NEntity* ShapeOwner(NCollisionInterface* shape) {
    NCollisionInterfaceController* const controller = shape != nullptr ? shape->GetController() : nullptr;
    NRTTIBase* const owner = controller != nullptr ? controller->GetCollisionOwner() : nullptr;
    NComponent* const component = Cast<NComponent>(owner);
    return component != nullptr ? component->owner : Cast<NEntity>(owner);
}

// The health that makes a toucher's touch hurt, or null when its touch hurts no one.
NHealthComponent* TouchingHealth(NEntity* toucher) {
    NHealthComponent* health = toucher->GetComponent<NHealthComponent>();
    if (health == nullptr) {
        // A body without health of its own (a shell, a mount) hurts as long as the first attachment it
        // carries lives: the health is that attachment's.
        NBasingComponent* const basing = toucher->GetComponent<NBasingComponent>();
        for (uint32_t i = 0; basing != nullptr && i < basing->BasedChildren.count; ++i) {
            NEntity* const child = basing->BasedChildren[i];
            if (child == nullptr || child->GetComponent<NAttachmentComponent>() == nullptr) continue;
            health = child->GetComponent<NHealthComponent>();
            break;
        }
        if (health == nullptr) return nullptr;
    }
    // A dying toucher, or one used up, hurts no one.
    if (health->MyHurtState == NHealthComponent::kBossDying || (health->Health + health->Shield <= 0.0f && health->MaxHealth >= 0.0f)) return nullptr;
    // Nor does one whose contact damage is switched off.
    if (ContactComponent* const contact = toucher->GetComponent<ContactComponent>(); contact != nullptr && contact->SuppressDamage) return nullptr;
    return health;
}

// How far the player's body must move the way the normal points to stand clear past every foe whose touch
// hurts him that stands in his body, or on that side less than parted from it; 0 when there is none. A foe
// that walked up to him stands exactly against him; one that touched him a hair off a wall stands where
// the push left it, as far off as the push carried him before the wall stopped it, and walks on onto his
// spot. A shot, which lives a set time, passes on through him and goes: it is no foe that stays.
float DistancePastFoes(NEntity* player, NVec3 const& normal) {
    constexpr float kAgainst = 1.0f;  // pixels: whatever stands in his body or exactly against it
    // Pixels between two bodies that part them: a push stopped short of leaving this much between him and
    // the foe has not parted them.
    constexpr float kParted = 8.0f;
    // How far past the foe's far side he is to land, at least: a body's width, more than parts them, as a
    // touch's whole push throws him past a foe against his side.
    constexpr float kThrownClear = 10.0f;
    NCollisionComponent* const collision = player->GetComponent<NCollisionComponent>();
    NCollisionInterface* const body = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    NSpatialComponent* const spatial = player->GetComponent<NSpatialComponent>();
    NAllegianceComponent* const side = player->GetComponent<NAllegianceComponent>();
    if (body == nullptr || spatial == nullptr || side == nullptr || normal.x == 0.0f) return 0.0f;
    float const way = normal.x > 0.0f ? 1.0f : -1.0f;
    // The body placed a pixel and a parting distance off: between them they overlap every foe in it or
    // less than parted from it on that side.
    NUtilVector<NCollisionResult> contacts;
    uint64_t const flags = 0;
    for (float const off : {kAgainst, kParted}) {
        NCollisionSpace::GetInstance()->OverlapTest(contacts, body, spatial->Game_Curr.Position + NVec3(way * off, 0.0f, 0.0f), &flags, &collision->sweepMask);
    }
    // Sides measured along the way: his trailing side, and the far side of the farthest foe.
    NAABB const mine = body->GetLocalBounds();
    float const trailing = way * body->GetWorldPosition().x + (way > 0.0f ? mine.min.x : -mine.max.x);
    float distance = 0.0f;
    for (uint32_t i = 0; i < contacts.count; ++i) {
        NCollisionInterface* const shape = Cast<NCollisionInterface>(contacts[i].other.GetObject());
        NEntity* const other = ShapeOwner(shape);
        NAllegianceComponent* const theirs = other != nullptr && other != player ? other->GetComponent<NAllegianceComponent>() : nullptr;
        if (theirs == nullptr || other->GetComponent<NLifetimeComponent>() != nullptr) continue;
        if (!side->IsEnemyOf(theirs) || TouchingHealth(other) == nullptr) continue;
        NAABB const bounds = shape->GetLocalBounds();
        float const farSide = way * shape->GetWorldPosition().x + (way > 0.0f ? bounds.max.x : -bounds.min.x);
        distance = std::fmax(distance, farSide - trailing + kThrownClear);
    }
    return distance;
}

}  // namespace

void PlayerBase::OnHitWall(NEntity* player, NCollisionResult const& contact) {
    NHealthComponent* const health = player != nullptr ? NHealthComponent::ResolveWeakPoint(player->GetComponent<NHealthComponent>()) : nullptr;
    if (health == nullptr || !health->IsKnockedBack() || contact.normal.x == 0.0f) return;
    // Thrown against a wall with a foe at his side, the wall would leave him standing in it, or so near it
    // that it walks on onto his spot, to be struck again as each safe second ends: while the blow's safe time
    // lasts he is thrown back through it, to land clear of it on the other side. With no foe there, the wall
    // stops him as walls stop any push.
    if (health->RemInvTime <= 0.0f) return;
    float const distance = DistancePastFoes(player, contact.normal);
    if (distance <= 0.0f) return;
    // The wall faces against the push as a held side does, its normal opposite to the way he overshoots it.
    ThrowBackFromSide(*health, -contact.normal.x, distance);
}

void PlayerBase::OnCollisionTouch(NEntity* player, NCollisionInterface*, NCollisionInterface* other, NCollisionResult const&) {
    NEntity* const toucher = ShapeOwner(other);
    if (player == nullptr || toucher == nullptr) return;
    if (TakePickup(player, toucher)) return;
    if (TouchingHealth(toucher) == nullptr) return;
    NHealthComponent* const mine = NHealthComponent::ResolveWeakPoint(player->GetComponent<NHealthComponent>());
    NSpatialComponent* const at = player->GetComponent<NSpatialComponent>();
    NSpatialComponent* const them = toucher->GetComponent<NSpatialComponent>();
    if (mine == nullptr) return;
    float direction = 0.0f;
    if (at != nullptr && them != nullptr) {
        float const px = at->Game_Curr.Position.x, tx = them->Game_Curr.Position.x;
        direction = tx < px ? 1.0f : (tx > px ? -1.0f : 0.0f);
        // A toucher on his very spot (both pressed into one wall) gives no side to be pushed from: he is pushed
        // back from the way he faces, as from a foe met face to face, and a wall behind him throws him back off
        // it. Left unpushed, he would stand in it to be struck each time his safe second ends.
        NFacingComponent* const facing = direction == 0.0f ? player->GetComponent<NFacingComponent>() : nullptr;
        if (facing != nullptr) direction = -facing->GetFacingDirection().x;
    }
    DamageInstance damage;
    damage.Instigator = CombatComponent::ResolveInstigator(toucher->GetHandle());
    damage.Causer = toucher->GetHandle();
    damage.Target = player->GetHandle();
    damage.Damage = kContactDamage;
    damage.Type = NHashedString("DAMAGE_TYPE_UNKNOWN");
    damage.Knockback = kContactKnockback;
    damage.Falloff = kContactFalloff;
    damage.Direction = NVec3(direction, 0.0f, 0.0f);
    NHandle const toucherHandle = toucher->GetHandle();
    NHandle const playerHandle = player->GetHandle();
    mine->ApplyDamage(damage);
    // The blow's events may have taken the toucher away.
    NEntity* const stillThere = Cast<NEntity>(toucherHandle.GetObject());
    CombatComponent* const combat = stillThere != nullptr ? stillThere->GetComponent<CombatComponent>() : nullptr;
    if (damage.Applied && combat != nullptr) combat->FireEvent(NHashedString("OnCausedDamage"), toucherHandle, playerHandle);
}

bool PlayerBase::TakePickup(NEntity* player, NEntity* pickup) {
    static NHashedString const counters[] = {NHashedString("Coins"), NHashedString("Keys"), NHashedString("Bombs"), NHashedString("Ammo")};
    NCollectComponent* const collect = pickup != nullptr ? pickup->GetComponent<NCollectComponent>() : nullptr;
    NDataComponent* const carried = pickup != nullptr ? pickup->GetComponent<NDataComponent>() : nullptr;
    NDeleteComponent* const deletion = pickup != nullptr ? pickup->GetComponent<NDeleteComponent>() : nullptr;
    NDataComponent* const mine = player != nullptr ? player->GetComponent<NDataComponent>() : nullptr;
    if (collect == nullptr || !collect->collectable || carried == nullptr || deletion == nullptr || mine == nullptr) return false;
    // Taken once: a pickup already on its way out gives nothing more, however often it is touched before it goes.
    if (deletion->IsDead()) return true;
    for (NHashedString const& counter : counters) {
        GenericData amount;
        if (!carried->GetDatum(counter, amount) || amount.GetInt() <= 0) continue;
        GenericData held;
        int32_t const before = mine->GetDatum(counter, held) ? held.GetInt() : 0;
        // Through the store, so that the counter's cap holds and its watchers hear of it.
        mine->SetDatum(counter, GenericData(static_cast<int32_t>(std::min<int64_t>(int64_t(before) + amount.GetInt(), INT32_MAX))));
    }
    deletion->MarkDeleted(true);
    return true;
}

void PlayerBase::ClampResourceDatum(NDataComponent* data, NHashedString name, GenericData& value) {
    static NHashedString const counters[] = {NHashedString("Coins"), NHashedString("Keys"), NHashedString("Bombs"), NHashedString("Ammo")};
    static NHashedString const capNames[] = {NHashedString("CoinsCap"), NHashedString("KeysCap"), NHashedString("BombsCap"), NHashedString("AmmoCap")};
    int caps[] = {9999, 99, 99, 99};
    if (data != nullptr) {
        // A cap missing from the data leaves the default cap of its counter.
        for (int i = 0; i < 4; ++i) {
            GenericData cap;
            if (data->GetDatum(capNames[i], cap)) caps[i] = cap.GetInt();
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (name != counters[i]) continue;
        value = GenericData(static_cast<int32_t>(std::min(std::max(value.GetInt(), 0), caps[i])));
        return;
    }
}

void PlayerBase::ClampResourceHook(NEntity* owner, NHashedString name, GenericData& value) {
    NDataComponent* const data = owner != nullptr ? owner->GetComponent<NDataComponent>() : nullptr;
    if (data == nullptr) return;
    GenericData clamped = value;
    ClampResourceDatum(data, name, clamped);
    // The store has happened; a value outside the counter's range is put back inside at once.
    if (clamped.GetInt() != value.GetInt()) {
        if (auto* const node = data->data.find(name)) node->value = clamped;
        value = clamped;
    }
}

