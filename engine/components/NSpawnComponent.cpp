/*
 * Builds entities from a template file and keeps account of them. Tick runs the countdown and
 * calls Spawn, which builds an entity and passes it to OnEntitySpawned; AdoptTrapSpawn leads there
 * too, so placement, handle lists and NumEver are handled in one place. Spawn checks neither
 * countdown nor caps: Tick tests them itself, and other callers can ask CanSpawn.
 * PostBuildComponent hooks the owner's delete component, whose callback takes removed spawns off
 * the lists and so makes room under MaxSpawn.
 */
#include "NSpawnComponent.h"

#include <cmath>
#include <cstdint>

#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NCore.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NGameplayHooks.h"
#include "NHandlerComponent.h"
#include "NLogger.h"
#include "NNestingGuard.h"
#include "NPhysicsComponent.h"
#include "NRNGComponent.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"
#include "NTableSine.h"

namespace {

constexpr float kSpawnTwoPi = 6.2831855f;

// Spawns running inside one another: a template that spawns itself from its own "OnSpawned" would
// otherwise build a chain as deep as the sentences may nest, each spawn searching every live entity.
NNestingDepth gSpawns{NSpawnComponent::kMaxNestedSpawns, "Spawns nested more than %d deep (a template that spawns itself?); the deeper ones are not built"};

// The names are hashed once, at the first call of SpawnComponentKeys, and shared by ReadDefinition
// and WriteSerialData, so a value is looked up under the same key it was saved with.
struct SpawnKeys {
    NHashedString rng{"RNG"}, offscreen{"Offscreen"}, templateKey{"Template"}, guid{"GUID"}, inheritLocation{"InheritLocation"};
    NHashedString applySpawnVel{"ApplySpawnVel"}, autonomous{"Autonomous"}, firstSpawn{"FirstSpawn"}, nextSpawn{"NextSpawn"};
    NHashedString maxSpawn{"MaxSpawn"}, maxEver{"MaxEver"}, trap{"Trap"}, name{"Name"}, tag{"Tag"}, active{"Active"}, rules{"Rules"};
    NHashedString offscreenWeight{"OffscreenWeight"}, onscreenWeight{"OnscreenWeight"}, distanceWeight{"DistanceWeight"};
    NHashedString facingWeight{"FacingWeight"}, movingWeight{"MovingWeight"}, radius{"Radius"}, velX{"VelX"}, velY{"VelY"};
    NHashedString velXRange{"VelXRange"}, velYRange{"VelYRange"}, mru{"MRU"};
    NHashedString numSpawned{"NumSpawnedHandles"}, numEver{"NumEver"}, savedActive{"bActive"}, onSpawned{"OnSpawned"};
};

SpawnKeys const& SpawnComponentKeys() {
    static SpawnKeys const keys;
    return keys;
}

// An absent key leaves the field alone, so constructor defaults and values from an earlier block
// survive a block that names only some keys. The two helpers below follow the same rule.
void ReadFloat(NDefFileNode const& node, NHashedString key, float& field) {
    if (node.keys.contains(key)) field = node.GetKeyValue(key).ToFloat();
}
void ReadSpawnBool(NDefFileNode const& node, NHashedString key, bool& field) {
    if (node.keys.contains(key)) field = node.GetKeyValue(key).ToBool();
}
void ReadInt(NDefFileNode const& node, NHashedString key, int32_t& field) {
    if (node.keys.contains(key)) field = node.GetKeyValue(key).ToInt();
}

// Without a core there is no logging switch to ask, and the line is written anyway.
void LogDamaged(char const* what) {
    if (NCore::GetInstance() == nullptr || NCore::GetInstance()->DoLogging()) LogLine(what);
}

// Not a number counts as nothing.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Index 3 gives "SpawnedHandles[3]". Reading and writing both build their keys here, so the format
// must stay the same for old saves to load.
NHashedString SpawnedKey(uint32_t index) { return NHashedString(FormatTempString("SpawnedHandles[%u]", index)); }

// Higher is better. With the default weights, and a player standing still at the camera's x and
// facing +X, a point 100 units ahead scores -10000 - 100 + 128 = -9972, and one 200 units ahead
// 10000 - 200 + 128 = 9928, so the farther one wins. A candidate without a spatial component
// scores 0, and a missing player or player component just leaves out its terms.
float ScoreSpawnPoint(NEntity* candidate, SpawnRules const& rules) {
    NSpatialComponent* const point = candidate != nullptr ? candidate->GetComponent<NSpatialComponent>() : nullptr;
    if (point == nullptr) return 0.0f;
    NVec3 const p = point->Game_Curr.Position;
    NEntity* const player = NGameplayHooks::PlayerEntity();
    float score = 0.0f;
    NCameraComponent* const view = player != nullptr ? player->GetComponent<NCameraComponent>() : nullptr;
    // Without the player's camera there is no screen to weigh the points by.
    if (view != nullptr && view->camera != nullptr) {
        // A distance that is not finite becomes 0 and so counts as near the camera; the score
        // stays a number the sort can compare.
        float const h = Finite(std::fabs(p.x - view->camera->GetPosition().x));
        score = h <= NSpawnComponent::kNearCamera ? rules.OffscreenWeight : rules.OnscreenWeight;
    }
    NFacingComponent* const facing = player != nullptr ? player->GetComponent<NFacingComponent>() : nullptr;
    NSpatialComponent* const body = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
    if (facing != nullptr && body != nullptr) {
        NVec3 const toPoint = p - body->Game_Curr.Position;
        score += Finite(std::fabs(toPoint.x)) * rules.DistanceWeight;
        NVec2 const d = facing->GetFacingDirection();
        // Strictly greater than 0: a point exactly beside the player, or a player standing still
        // in the next test, earns no bonus.
        if (toPoint.x * d.x + toPoint.y * d.y > 0.0f) score += rules.FacingWeight;
        if (toPoint.Dot(body->Game_Curr.Velocity) > 0.0f) score += rules.MovingWeight;
    }
    return score;
}

}  // namespace

NSpawnComponent::NSpawnComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      NTickableGameFixed(),
      SpawnCountdown(0.0f),
      MaxSpawn(0),
      MaxEver(0),
      FirstSpawn(0.0f),
      NextSpawn(0.0f),
      Autonomous(false),
      Template(),
      InheritLocation(false),
      ApplySpawnVel(false),
      Offscreen(false),
      NumEver(0),
      Tag(),
      Active(true),
      RNG(),
      Rules(),
      Radius(0.0f),
      VelX(0.0f),
      VelY(-200.0f),
      VelXRange(0.0f),
      VelYRange(0.0f),
      GUID(kNoGUID) {}

NSpawnComponent::~NSpawnComponent() {}

// With MaxSpawn 5 and three live spawns over both lists, a count of 2 passes and 3 fails. MaxEver
// is tested the same way against NumEver.
bool NSpawnComponent::CanSpawn(int count) const {
    // Written as a negated comparison so that a countdown that is not a number refuses the spawn
    // too.
    if (!(SpawnCountdown <= 0.0f)) return false;
    // Sums in 64 bits: a count from a sentence may be anything an int holds.
    if (static_cast<int64_t>(SpawnedHandles.count) + count + UnsavedSpawnedHandles.count > MaxSpawn) return false;
    return MaxEver <= 0 || static_cast<int64_t>(count) + NumEver <= MaxEver;
}

void NSpawnComponent::Tick(uint8_t group, float dt) {
    if ((group & kTickGroupFixedStep) == 0) return;
    // At the cap the countdown stands still. If the spawn that reached the cap set it to a
    // NextSpawn of 2, the full 2 seconds still have to pass after a place becomes free. With the
    // default MaxSpawn of 0 nothing is ever spawned from here.
    if (!Active || static_cast<int64_t>(SpawnedHandles.count) + UnsavedSpawnedHandles.count >= MaxSpawn) return;
    if (MaxEver > 0 && NumEver >= MaxEver) return;
    // Runs for spawners that are not autonomous as well, because CanSpawn reads it.
    SpawnCountdown -= dt;
    // A countdown that is not a number never runs out; a spawn that fails leaves it to try again.
    if (SpawnCountdown <= 0.0f && Autonomous) Spawn();
}

void NSpawnComponent::PostTick(uint8_t, float) {}

NEntity* NSpawnComponent::Spawn() {
    static NHashedString const guidBlock("GUID"), aiBlock("AI"), eventLock("QK_Event Lock Enemy.ndd");
    if (Template.length <= 0 || owner == nullptr) return nullptr;
    // The guard lives until Spawn returns, so it covers spawns made while the entity is being
    // built as well as those made by an "OnSpawned" handler.
    NNestingGuard const nesting(gSpawns);
    if (!nesting.allowed) return nullptr;
    NString const resolved = NGameplayHooks::ResolveContentPath(Template);
    NUtilVector<NHashedString> definitions;
    definitions.push(NHashedString(resolved.text));
    // Enemies spawned by an event-locked spawner keep the event lock.
    if (owner->defFiles.count >= 2 && NEntityFactory::HasTag(definitions, guidBlock) && NEntityFactory::HasTag(definitions, aiBlock)) {
        // Entry 0 is skipped, which is why the test above asks for at least two files.
        for (uint32_t i = 1; i < owner->defFiles.count; ++i) {
            if (owner->defFiles[i] == eventLock) definitions.push(owner->defFiles[i]);
        }
    }
    // Taken before the build, because afterwards the handle can tell whether this component still
    // exists without touching any of its members.
    NHandle const me = GetHandle();
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(definitions, me, GUID);
    // Building runs the new entity's scripts, which may have removed the spawner.
    if (entity == nullptr || me.GetObject() != this) return entity;
    NGameplayHooks::AddGameEntity(entity);
    OnEntitySpawned(entity);
    return entity;
}

// Registers an entity that is already built, whoever built it. The caps are not checked here, so a
// caller that wants them respected must ask first.
void NSpawnComponent::OnEntitySpawned(NEntity* entity) {
    if (entity == nullptr || owner == nullptr) return;
    // Adopted spawns restart the countdown too, and so put off the next autonomous one.
    SpawnCountdown = NextSpawn;
    // Makes the owner a follower of the spawn's deletion; OnSpawnedEntityDeleted is the other end
    // of this link.
    if (NDeleteComponent* const deletion = entity->GetComponent<NDeleteComponent>()) deletion->AddFollower(owner);
    if (NHandlerComponent* const handler = entity->GetComponent<NHandlerComponent>()) handler->SetHandler(owner->GetHandle());
    NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
    NSpatialComponent* const mine = owner->GetComponent<NSpatialComponent>();
    // InheritLocation brings the launch velocity along with the placement, while ApplySpawnVel
    // alone leaves the position from the definition. With neither set, both position and velocity
    // stay as built.
    if (spatial != nullptr && mine != nullptr && (InheritLocation || ApplySpawnVel)) {
        if (InheritLocation) {
            NVec2 const at = PickSpawnPosition(mine->Game_Curr.Position.x, mine->Game_Curr.Position.y);
            // Only x and y are replaced; z keeps the value the entity was built with.
            spatial->Game_Curr.Position.x = at.x;
            spatial->Game_Curr.Position.y = at.y;
        }
        NVec2 const v = PickSpawnVelocity();
        spatial->Game_Curr.Velocity = NVec3(v.x, v.y, 0.0f);
        // Follows each direct write to Game_Curr, since a jump to the spawn place is not movement
        // to be blended between frames.
        spatial->ResetInterpolation();
    }
    // A tagged point overrides the placement above, with position and velocity drawn anew. When no
    // point is found, the earlier placement stands.
    if (Tag != NHashedString() && spatial != nullptr) {
        NEntity* const point = ChooseSpawnPoint();
        NSpatialComponent* const pointSpatial = point != nullptr ? point->GetComponent<NSpatialComponent>() : nullptr;
        if (pointSpatial != nullptr) {
            NVec2 const at = PickSpawnPosition(pointSpatial->Game_Curr.Position.x, pointSpatial->Game_Curr.Position.y);
            spatial->Game_Curr.Position.x = at.x;
            spatial->Game_Curr.Position.y = at.y;
            NVec2 const v = PickSpawnVelocity();
            spatial->Game_Curr.Velocity = NVec3(v.x, v.y, 0.0f);
            spatial->ResetInterpolation();
            // The box's bottom goes a fixed depth below the point, then onto the ground under it.
            NCollisionComponent* const collision = entity->GetComponent<NCollisionComponent>();
            NCollisionBox* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
            if (box != nullptr) {
                float const d = Finite(box->halfExtents.Dot(WorldUpVector));
                // With a half height of 20 the position moves up by 20 - 8 = 12, which leaves the
                // bottom of a box centred on it 8 units under the starting height. The absolute
                // value makes the sign of the up axis irrelevant.
                spatial->Game_Curr.Position += WorldUpVector * (std::fabs(d) - kFootDepth);
                spatial->ResetInterpolation();
            }
            // Has to come after the shift, as it starts from the position set there.
            if (NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>()) physics->SnapToGround(kSnapLift, kSnapDrop);
            NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
            NEntity* const player = NGameplayHooks::PlayerEntity();
            NSpatialComponent* const playerSpatial = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
            if (facing != nullptr && playerSpatial != nullptr) {
                // Turns the spawn toward the player; at equal x it faces right.
                facing->facing = spatial->Game_Curr.Position.x <= playerSpatial->Game_Curr.Position.x ? NFacingComponent::kRight : NFacingComponent::kLeft;
            }
        }
    }
    // Both lists count against MaxSpawn, but WriteSerialData stores only SpawnedHandles, so the
    // choice here decides what a save remembers.
    if (NEntityFactory::AllowEntitySerialization(entity)) SpawnedHandles.push(entity->GetHandle());
    else UnsavedSpawnedHandles.push(entity->GetHandle());
    // A count saved at the top of its range stays there rather than wrapping to a negative one.
    if (NumEver < INT32_MAX) NumEver += 1;
    // Fired last, so that handlers find the spawn placed and counted. A handler may also remove
    // this spawner, so neither this method nor Spawn or Tick reads a member after it.
    FireEvent(SpawnComponentKeys().onSpawned, GetHandle(), entity->GetHandle());
}

// The entity was built elsewhere but is treated like one of Spawn's: it is placed again, counted
// and announced.
void NSpawnComponent::AdoptTrapSpawn(NEntity* entity, NHashedString name) {
    if (TrapNames.count > 0 && TrapNames.contains(name)) OnEntitySpawned(entity);
}

// Drops the points still in MRU, sorts the others by score and remembers the best. With a memory
// of 2 and points A, B and C, choosing A and then B leaves only C; after C the memory holds C and
// B, and A is free again. Null, when nothing is tagged or everything tagged is remembered, leaves
// the memory unchanged.
NEntity* NSpawnComponent::ChooseSpawnPoint() {
    NUtilVector<NHandle> candidates;
    NEntityFactory::FindEntitiesByTag(Tag, candidates);
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (uint32_t i = candidates.count; i-- > 0;) {
        NRTTIBase* const object = candidates[i].GetObject();
        for (uint32_t m = 0; m < MRU.count; ++m) {
            // The null test matters because MRU starts out full of empty handles, which a
            // candidate that no longer exists would otherwise match.
            if (object != nullptr && MRU[m].GetObject() == object) {
                candidates.erase(i, 1);
                break;
            }
        }
    }
    if (candidates.count == 0) return nullptr;
    if (candidates.count >= 2) candidates.sort(&CompareSpawnPoints, &Rules, false);
    // The comparison puts lower scores later, so the best point is first.
    NHandle const chosen = candidates[0];
    if (MRU.count > 0) {
        // Moves from the old end, so each entry is read before it is overwritten: A, B, C becomes
        // D, A, B when D is chosen, and C is forgotten.
        for (uint32_t m = MRU.count - 1; m > 0; --m) MRU[m] = MRU[m - 1];
        MRU[0] = chosen;
    }
    return CastRelated<NEntity>(chosen.GetObject());
}

// ChooseSpawnPoint passes its Rules through the untyped pointer; null falls back to the default
// weights. Differences below one unit can vanish: 9928.2 and 9928.7 both compare as 9928.
int NSpawnComponent::CompareSpawnPoints(NHandle const* a, NHandle const* b, void* rules) {
    SpawnRules const defaults;
    SpawnRules const& weights = rules != nullptr ? *static_cast<SpawnRules const*>(rules) : defaults;
    float const sa = ScoreSpawnPoint(CastRelated<NEntity>(a->GetObject()), weights);
    float const sb = ScoreSpawnPoint(CastRelated<NEntity>(b->GetObject()), weights);
    // Whole numbers, truncated toward zero.
    return std::trunc(sa) < std::trunc(sb) ? 1 : -1;
}

// Draws of 0.25 and 0.5 with a Radius of 40 give a quarter turn and a distance of 20, so the
// result is (x, y + 20). The distance is not corrected for area, so places crowd toward the
// centre. Without an RNG component the point is returned unchanged.
NVec2 NSpawnComponent::PickSpawnPosition(float x, float y) {
    NRNGComponent* const rng = owner != nullptr ? owner->GetComponent<NRNGComponent>() : nullptr;
    if (rng == nullptr) return NVec2(x, y);
    float const angle = rng->RandomFloat(RNG) * kSpawnTwoPi;
    float const distance = rng->RandomFloatAboveZero(RNG) * Radius;
    return NVec2(x + distance * TableCosine(angle), y + distance * TableSine(angle));
}

// Mirroring comes before the jitter, so the jitter itself is not mirrored. With VelX 100, a mirror
// of -1, VelXRange 40 and a draw of 0.75, x becomes -100 + 40 * 0.25 = -90; the jitter spans -20
// to 20.
NVec2 NSpawnComponent::PickSpawnVelocity() {
    NVec2 v(VelX, VelY);
    if (NFacingComponent* const facing = owner != nullptr ? owner->GetComponent<NFacingComponent>() : nullptr) {
        NVec3 const mirror = facing->GetFacingScale();
        v.x *= mirror.x;
        v.y *= mirror.y;
    }
    if (NRNGComponent* const rng = owner != nullptr ? owner->GetComponent<NRNGComponent>() : nullptr) {
        // Two separate statements fix the order of the draws, so x takes the first and y the
        // second.
        float const u1 = rng->RandomFloatInclusive(RNG);
        float const u2 = rng->RandomFloatInclusive(RNG);
        v.x += VelXRange * (u1 - 0.5f);
        v.y += VelYRange * (u2 - 0.5f);
    }
    return v;
}

void NSpawnComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    SpawnKeys const& k = SpawnComponentKeys();
    if (node.keys.contains(k.rng)) RNG = node.GetKeyValue(k.rng).ToHashedString(false);
    ReadSpawnBool(node, k.offscreen, Offscreen);
    if (node.keys.contains(k.templateKey)) {
        Template = node.GetKeyValue(k.templateKey);
        // Definitions give the name without its extension: "Bat" becomes "Bat.ndd".
        Template += ".ndd";
    }
    if (node.keys.contains(k.guid)) GUID = node.GetKeyValue(k.guid).ToHexUInt();
    ReadSpawnBool(node, k.inheritLocation, InheritLocation);
    ReadSpawnBool(node, k.applySpawnVel, ApplySpawnVel);
    ReadSpawnBool(node, k.autonomous, Autonomous);
    if (node.keys.contains(k.firstSpawn)) {
        FirstSpawn = node.GetKeyValue(k.firstSpawn).ToFloat();
        // Done only when the key is present, so a later block without it does not restart a
        // running countdown.
        SpawnCountdown = FirstSpawn;
    }
    ReadFloat(node, k.nextSpawn, NextSpawn);
    ReadInt(node, k.maxSpawn, MaxSpawn);
    ReadInt(node, k.maxEver, MaxEver);
    // Names are added to those already held, so several blocks accumulate.
    for (NDefFileNodeIter it(&node, k.trap); it.IsValid(); it.Next()) {
        if (it.Get()->keys.contains(k.name)) TrapNames.push(it.Get()->GetKeyValue(k.name).ToHashedString(false));
    }
    if (node.keys.contains(k.tag)) Tag = NHashedString(node.GetKeyValue(k.tag).text);
    ReadSpawnBool(node, k.active, Active);
    NDefFileNode const* const rules = node.GetChildByName(k.rules);
    // A missing child is told by its dummy mark, not by a null pointer.
    if (rules->dummy == 0) {
        ReadFloat(*rules, k.offscreenWeight, Rules.OffscreenWeight);
        ReadFloat(*rules, k.onscreenWeight, Rules.OnscreenWeight);
        ReadFloat(*rules, k.distanceWeight, Rules.DistanceWeight);
        ReadFloat(*rules, k.facingWeight, Rules.FacingWeight);
        ReadFloat(*rules, k.movingWeight, Rules.MovingWeight);
    }
    ReadFloat(node, k.radius, Radius);
    ReadFloat(node, k.velX, VelX);
    ReadFloat(node, k.velY, VelY);
    ReadFloat(node, k.velXRange, VelXRange);
    ReadFloat(node, k.velYRange, VelYRange);
    if (node.keys.contains(k.mru)) {
        int const n = node.GetKeyValue(k.mru).ToInt();
        if (n < 0 || n > kMaxRemembered) {
            LogDamaged(FormatTempString("Spawn block: a memory of %d spawn points is refused", n));
        } else {
            // The length is fixed here and ChooseSpawnPoint only shifts entries within it. A
            // length of 0 turns the memory off.
            MRU.setSize(0);
            for (int i = 0; i < n; ++i) MRU.push(NHandle());
        }
    }

    int saved = 0;
    if (ReadEZInt(node, k.numSpawned, saved) && saved > 0) {
        if (saved > kMaxSavedSpawns) {
            LogDamaged(FormatTempString("Spawn block: %d saved spawns is beyond the limit; the list is left as it was", saved));
        } else {
            // Reached only after the limit check, so a damaged count cannot ask for a huge list.
            SpawnedHandles.setSize(static_cast<uint32_t>(saved));
            for (uint32_t i = 0; i < static_cast<uint32_t>(saved); ++i) {
                // Declared inside the loop so that no entry can inherit the handle read before it.
                NHandle handle;
                ReadEZHandle(node, SpawnedKey(i), handle);
                SpawnedHandles[i] = handle;
            }
        }
    }
    int ever = 0;
    if (ReadEZInt(node, k.numEver, ever)) {
        // A negative count would loosen the cap: -5 with a MaxEver of 10 would let fifteen spawns
        // through.
        if (ever < 0) LogDamaged(FormatTempString("Spawn block: a count of %d spawns in all is refused", ever));
        else NumEver = ever;
    }
    // Read after "Active", so the saved switch wins over the definition's.
    ReadEZBool(node, k.savedActive, Active);
}

// Spawns the factory does not save are left out, since their handles would lead nowhere after a
// load.
void NSpawnComponent::WriteSerialData(NDefFileNode& block) {
    SpawnKeys const& k = SpawnComponentKeys();
    WriteEZInt(block, k.numSpawned, static_cast<int>(SpawnedHandles.count));
    for (uint32_t i = 0; i < SpawnedHandles.count; ++i) WriteEZHandle(block, SpawnedKey(i), SpawnedHandles[i]);
    WriteEZInt(block, k.numEver, NumEver);
    WriteEZBool(block, k.savedActive, Active);
}

void NSpawnComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    NDeleteComponent* const deletion = owner != nullptr ? owner->GetComponent<NDeleteComponent>() : nullptr;
    if (deletion == nullptr) return;
    // Replaces whatever the list held, so the callback runs once per removal even if this method
    // runs again. Other listeners on the same list have to be added later.
    deletion->OnFollowedDeleted.functions.setSize(0);
    deletion->OnFollowedDeleted.functions.push(&OnSpawnedEntityDeleted);
}

// Static because the delete component holds a plain function; the component is found again through
// the spawner entity. The two lists are both tried, as nothing here tells which one holds the
// handle.
void NSpawnComponent::OnSpawnedEntityDeleted(NEntity* spawner, NEntity* removed) {
    NSpawnComponent* const spawn = spawner != nullptr ? spawner->GetComponent<NSpawnComponent>() : nullptr;
    if (spawn == nullptr || removed == nullptr) return;
    // A place under MaxSpawn is free again; NumEver stays.
    spawn->SpawnedHandles.eraseElement(removed->GetHandle());
    spawn->UnsavedSpawnedHandles.eraseElement(removed->GetHandle());
}

NHashedString NSpawnComponent::GetSerialDataTag() {
    static NHashedString const StdTagSpawn("Spawn");
    return StdTagSpawn;
}
