// The effect, world and spawning commands.
#include "GameEffectActions.h"

#include <cstdlib>

#include "GameActionWords.h"
#include "NBaseGame.h"
#include "NBasingComponent.h"
#include "NCameraComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NDataComponent.h"
#include "NEntityFactory.h"
#include "NLogicCore.h"
#include "NRNGComponent.h"
#include "NRenderableComponent.h"
#include "NScriptComponent.h"
#include "NSpatialComponent.h"
#include "NStreamingAudio_NMS.h"
#include "NSpawnComponent.h"
#include "PlayerBase.h"
#include "PlayerWorld.h"
#include "TeleportComponent.h"
#include "World.h"

using GameActionWords::Is;
using GameActionWords::Word;

namespace {

// Compared with the squared speed, which saves a square root: 128 * 128 = 16384. A velocity of
// (90, 90) gives 16200 and is slow, while (100, 80) gives 16400 and is not.
constexpr float kSlowSpeedSquared = 16384.0f;  // below 128 pixels a second an "impact" is too soft to count
// In pixels; used by "blowup" and "explode" when the sentence gives no radius.
constexpr float kDefaultBlastRadius = 40.0f;

// Null for a handle that leads to nothing or to an object that is not an entity, so callers test
// the result.
NEntity* Resolve(NHandle handle) { return Cast<NEntity>(handle.GetObject()); }

// A slow self makes no impact; one without a spatial component always does.
bool IsSlow(NHandle self) {
    NEntity* const entity = Resolve(self);
    NSpatialComponent* const s = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
    if (s == nullptr) return false;
    NVec3 const& v = s->Game_Curr.Velocity;
    return v.x * v.x + v.y * v.y < kSlowSpeedSquared;
}

// Without a game instance the name comes back unchanged; with one the result may be empty, which
// "playfx" checks for.
NString ContentPath(NString const& name) {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->ResolveContentPath(name) : name;
}

}  // namespace

// The destination is read from the teleport component related to self, but the one who travels is
// the player. All three lookups use the same name, so map, room and entry belong together.
void GameActionTeleport(NUtilVector<NString> const& words, NHandle self, NHandle) {
    TeleportComponent* const teleport = CastRelated<TeleportComponent>(self.GetObject());
    PlayerBase* const player = Cast<PlayerBase>(GameActionWords::Player());
    if (teleport == nullptr || player == nullptr) return;
    // Word 2 names the destination; without it, or with "NULL", the unnamed one.
    NHashedString name;
    if (words.count >= 3 && !words[2].EqualsNoCase("NULL")) name = words[2].ToHashedString(false);
    NHashedString const map = teleport->GetDestinationMap(name);
    RoomCoord const room = teleport->GetDestinationRoom(name);
    NHashedString const entity = teleport->GetDestinationEntity(name);
    player->StartDoorTransition(map, room, entity);
}

void GameActionPlaySound(NUtilVector<NString> const& words, NHandle self, NHandle) {
    NString const* const name = Word(words, 1);
    // The sound name is word 1 without its extension; the mode is read from word 3, so word 2 has
    // to be present for a mode to be seen.
    if (name == nullptr) return;
    // Keyed by its name ("unique", "impact") a sound never doubles itself; unkeyed ones always overlap.
    bool const impact = Is(words, 3, "impact");
    // The speed test applies to "impact" only; a "unique" sound plays however slowly self moves.
    if (impact && IsSlow(self)) return;
    NHashedString const key = impact || Is(words, 3, "unique") ? name->ToHashedString(false) : NHashedString();
    PlayGameTune(*name + NString(".nm2"), key, NStreamingAudio_NMS::kKindSound, false);
}

// Builds the effect entity from its definition file and puts it on self's position. With "random"
// it is scattered over self's collision box instead, widened by word 3.
void GameActionPlayFx(NUtilVector<NString> const& words, NHandle self, NHandle) {
    NString const* const name = Word(words, 1);
    if (name == nullptr) return;
    NString const path = ContentPath(*name + NString(".ndd"));
    if (path.length <= 0) return;
    NEntity* const fx = NEntityFactory::BuildEntity<NEntity>(path.ToHashedString(false), NHandle(), kNoGUID);
    if (fx == nullptr) return;
    // The effect joins the game's entity list before it is placed, so it stays in the game even
    // when self or the effect has no spatial component and the placement below is skipped.
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->gameEntities.push(fx);
    bool const random = Is(words, 2, "random");
    float const spread = words.count >= 4 ? words[3].ToFloat() : 0.0f;
    NEntity* const owner = Resolve(self);
    NSpatialComponent* const ss = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NSpatialComponent* const fs = fx->GetComponent<NSpatialComponent>();
    if (ss == nullptr || fs == nullptr) return;
    fs->Game_Curr.Position.x = ss->Game_Curr.Position.x;
    fs->Game_Curr.Position.y = ss->Game_Curr.Position.y;
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    // The box stays null without "random" or when the primary primitive is not a box; the effect
    // then sits exactly on self's position.
    NCollisionBox* const box = random && collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
    if (box != nullptr) {
        // The box centre may lie off the entity's position and depends on its facing, so the
        // offset comes first and the scatter is then measured from the centre.
        NVec3 const offset = box->GetFacingLocalOffset();
        fs->Game_Curr.Position.x += offset.x;
        fs->Game_Curr.Position.y += offset.y;
        float const u = static_cast<float>(std::rand()) / 2147483648.0f;
        // Maps u from 0..1 to -1..1 and scales it by the half width plus the spread. With u =
        // 0.75, a half width of 10 and a spread of 4, the shift is 0.5 * 14 = 7 pixels.
        fs->Game_Curr.Position.x += (2.0f * u - 1.0f) * (box->halfExtents.x + spread);
        float const v = static_cast<float>(std::rand()) / 2147483648.0f;
        fs->Game_Curr.Position.y += (2.0f * v - 1.0f) * (box->halfExtents.y + spread);
    }
    // Without this the effect would be drawn sliding in from the place where it was built.
    fs->ResetInterpolation();
}

void GameActionShake(NUtilVector<NString> const& words, NHandle self, NHandle) {
    NEntity* const owner = Resolve(self);
    // Self must carry a camera component for the sentence to count, although the shake itself is
    // started through a static call.
    if (words.count < 3 || owner == nullptr || owner->GetComponent<NCameraComponent>() == nullptr) return;
    float sx = 1.0f, sy = 1.0f;
    bool slow = false;
    if (words.count >= 4) {
        slow = words[3].EqualsNoCase("impact") && IsSlow(self);
        // The two axis scales are read only as a pair from words 4 and 5, so word 3 must be filled
        // even when no impact test is wanted. With five words both scales stay 1.
        if (words.count >= 6) {
            sx = words[4].ToFloat();
            sy = words[5].ToFloat();
        }
    }
    if (slow) return;
    NCameraComponent::StartShake(words[1].ToFloat(), words[2].ToFloat(), sx, sy);
}

// Breaks the world's tiles around the entity named by word 1; the entity itself is not touched.
void GameActionBlowUp(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NString const* const word = Word(words, 1);
    NSpatialComponent* const s = word != nullptr ? NLogicCore::ResolveFromToken<NSpatialComponent>(*word, self, other) : nullptr;
    World* const world = GetPlayerWorld();
    if (s == nullptr || world == nullptr) return;
    // The radius goes through the value lookup, so it may be a named value as well as a number.
    float const radius = words.count >= 3 ? NLogicCore::GetValue(self, other, words[2]).GetFloat() : kDefaultBlastRadius;
    world->BreakTilesInRadius(NVec3(s->Game_Curr.Position.x, s->Game_Curr.Position.y, 0.0f), true, radius);
}

// Makes an entity seem gone without deleting it. Each component is resolved separately from the
// same word, so an entity that lacks one of them still loses the others.
void GameActionFakeDelete(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NString const* const word = Word(words, 1);
    if (word == nullptr) return;
    if (NRenderableComponent* const r = NLogicCore::ResolveFromToken<NRenderableComponent>(*word, self, other)) r->SetVisible(false);
    if (NCollisionComponent* const c = NLogicCore::ResolveFromToken<NCollisionComponent>(*word, self, other)) c->EnableCollision(false);
    if (NBasingComponent* const b = NLogicCore::ResolveFromToken<NBasingComponent>(*word, self, other)) {
        // The faked entity stays alive but must not carry or ride anything again: no later contact bases it.
        b->bCanBeParent = false;
        b->bCanBeChild = false;
        b->UnbaseChildren(true);
        b->Unbase(true);
    }
}

// Works on indices alone, which keeps the deal independent of the entities. Point 1 drawn out of
// three gives places 1, 0, 2. With more than three points the later ones are not used, as the
// chosen index is at most 2.
bool DealToSpawnPoints(int chosen, uint32_t pointCount, uint32_t places[3]) {
    // The chosen index comes from a random draw and the points from the room: either may not fit.
    if (pointCount < 3 || chosen < 0 || chosen > 2) return false;
    uint32_t rest[2];
    uint32_t n = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        // Since the chosen index is known to be 0 to 2, exactly two indices are left, so rest is
        // filled completely and in rising order.
        if (i != static_cast<uint32_t>(chosen)) rest[n++] = i;
    }
    places[0] = static_cast<uint32_t>(chosen);
    places[1] = rest[0];
    places[2] = rest[1];
    return true;
}

namespace {

// Puts an entity at rest at a point, with nothing blended from where it was.
void PlaceAtRest(NSpatialComponent* spatial, NVec3 const& at) {
    spatial->Game_Curr.Position = at;
    spatial->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
    spatial->Game_Curr.Acceleration = NVec3(0.0f, 0.0f, 0.0f);
    spatial->ResetInterpolation();
}

// The entity is passed to its own script as self; without an entity or a script component the call
// is skipped.
void CallScript(NEntity* entity, NString const& function, NHandle other) {
    if (NScriptComponent* const script = entity != nullptr ? entity->GetComponent<NScriptComponent>() : nullptr) {
        script->CallFunction(function, entity->GetHandle(), other);
    }
}

}  // namespace

// Deals the boss and two new clones onto three spawn points, notes the clones in the boss's data
// and carries its hurt stage over to them.
void GameActionOrbisHack(NUtilVector<NString> const&, NHandle self, NHandle other) {
    static NHashedString const pointTag("OrbisSpawnPt"), clone1("Clone1"), clone2("Clone2"), hurtLevel("HurtLevel");
    NEntity* const boss = Cast<NEntity>(self.GetObject());
    if (boss == nullptr) return;
    NSpawnComponent* const spawner = boss->GetComponent<NSpawnComponent>();
    NRNGComponent* const rng = boss->GetComponent<NRNGComponent>();
    NSpatialComponent* const bossAt = boss->GetComponent<NSpatialComponent>();
    NUtilVector<NHandle> handles;
    NEntityFactory::FindEntitiesByTag(pointTag, handles);
    NUtilVector<NSpatialComponent*> points;
    for (uint32_t i = 0; i < handles.count; ++i) {
        NEntity* const point = Cast<NEntity>(handles[i].GetObject());
        NSpatialComponent* const at = point != nullptr ? point->GetComponent<NSpatialComponent>() : nullptr;
        // Points without a spatial component are dropped here, so the count passed to the deal
        // covers usable places only and each index it returns leads to a valid pointer.
        if (at != nullptr) points.push(at);
    }
    // A boss or a room put together without its parts does nothing rather than build clones it cannot place.
    if (spawner == nullptr || rng == nullptr || bossAt == nullptr) return;
    uint32_t places[3];
    // The deal is settled before anything is spawned, so a failure leaves neither stray clones nor
    // a moved boss.
    if (!DealToSpawnPoints(rng->RandomInt(3, 0, spawner->RNG), points.count, places)) return;
    NEntity* const c1 = spawner->Spawn();
    NEntity* const c2 = spawner->Spawn();
    NSpatialComponent* const c1At = c1 != nullptr ? c1->GetComponent<NSpatialComponent>() : nullptr;
    NSpatialComponent* const c2At = c2 != nullptr ? c2->GetComponent<NSpatialComponent>() : nullptr;
    // A clone that could not be built or placed stays where the spawner put it; the boss still moves.
    PlaceAtRest(bossAt, points[places[0]]->Game_Curr.Position);
    if (c1At != nullptr) PlaceAtRest(c1At, points[places[1]]->Game_Curr.Position);
    if (c2At != nullptr) PlaceAtRest(c2At, points[places[2]]->Game_Curr.Position);
    NDataComponent* const data = boss->GetComponent<NDataComponent>();
    // From here on only bookkeeping and scripts are left; a boss without a data component has
    // already been placed with its clones.
    if (data == nullptr) return;
    data->CreateDatum(clone1);
    data->CreateDatum(clone2);
    // A clone that failed to spawn is stored as an empty handle, which also replaces a clone noted
    // by an earlier run.
    data->SetDatum(clone1, GenericData(c1 != nullptr ? c1->GetHandle() : NHandle()));
    data->SetDatum(clone2, GenericData(c2 != nullptr ? c2->GetHandle() : NHandle()));
    GenericData level;
    if (!data->GetDatum(hurtLevel, level)) return;
    int const hurt = level.GetInt();
    // Levels other than 1 and 2 call no script, so the clones stay as they were spawned.
    if (hurt != 1 && hurt != 2) return;
    NString const function(hurt == 1 ? "Hurt" : "HurtBad");
    // The clones get the boss as their other, while the boss gets the other of the original
    // sentence.
    CallScript(c1, function, self);
    CallScript(c2, function, self);
    CallScript(boss, function, other);
}
