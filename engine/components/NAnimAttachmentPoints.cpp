// The entities that animation frames spawn at their attachment points: kept attached (hard points) or
// released into the world as throws, optionally aimed and paid for; placed without passing walls.
#include <cmath>

#include "GenericData.h"
#include "NAnimComponent.h"
#include "NAttachmentComponent.h"
#include "NBasingComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NGameplayHooks.h"
#include "NHandlerComponent.h"
#include "NMathUtils.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NSpawnComponent.h"

namespace {

// Points of two frames whose locations differ by no more than this (squared) are at the same place.
constexpr float kSamePlaceSquared = 0.0001f;
// Pi divided by 180: 90 degrees become about 1.5708 radians.
constexpr float kRadiansPerDegree = 0.017453292f;

// A null entity, or one without a facing component, counts as not flipped.
bool IsFlipped(NEntity* entity) {
    NFacingComponent* const facing = entity != nullptr ? entity->GetComponent<NFacingComponent>() : nullptr;
    return facing != nullptr && facing->IsFlipped();
}

// Gives null when the entity, its collision component or the primitive is missing, so callers have
// one test to make.
NCollisionInterface* PrimaryPrimitive(NEntity* entity) {
    NCollisionComponent* const collision = entity != nullptr ? entity->GetComponent<NCollisionComponent>() : nullptr;
    return collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
}

// The data component that pays for a spawn: the owner's, else its handler's.
NDataComponent* Purse(NEntity* owner) {
    if (NDataComponent* const own = owner->GetComponent<NDataComponent>()) return own;
    NHandlerComponent* const handler = owner->GetComponent<NHandlerComponent>();
    NEntity* const payer = handler != nullptr ? CastRelated<NEntity>(handler->GetHandler().GetObject()) : nullptr;
    return payer != nullptr ? payer->GetComponent<NDataComponent>() : nullptr;
}

// Takes the cost when the purse holds it; a purse without the datum (or no purse) spawns for free.
bool Pay(NEntity* owner, NHashedString datum, int amount) {
    // An unnamed datum or an amount of zero or less means there is no cost, and the purse is not
    // even looked up.
    if (datum == gEmptyHashedString || datum == gNullHashedString || amount <= 0) return true;
    NDataComponent* const purse = Purse(owner);
    GenericData held;
    if (purse == nullptr || !purse->GetDatum(datum, held)) return true;
    // Holding exactly the cost is enough: 5 pays for 5, while 4 is refused and nothing is taken.
    if (held.GetInt() < amount) return false;
    purse->SubtractFromDatum(datum, GenericData(static_cast<int32_t>(amount)));
    purse->MaxDatum(datum, GenericData(static_cast<int32_t>(0)));
    return true;
}

NDefFileNode const& ThrowSettings(NHashedString definition) {
    static NHashedString const throwName("Throw");
    NDefFileNode* const root = NDefMgr::GetInstance()->GetAliasedDefFile(definition);
    return *root->GetChildByName(throwName);
}

}  // namespace

// Points are matched by name alone, so a point that moves between frames remains the same point.
// The first match wins, and a miss sets the index to -1.
bool FindAttachmentPointInstance(NAttachmentPointInstance const& point, NUtilVector<NAttachmentPointInstance> const& list, int& index) {
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list[i].Name == point.Name) {
            index = static_cast<int>(i);
            return true;
        }
    }
    index = -1;
    return false;
}

// Brings the live list into line with the frame's points: known names are moved, new ones are
// recorded and perhaps spawned, and vanished ones are dropped. A result of false means that the
// animation component went away during a spawn or a destruction, so the caller must not go on
// using it.
bool NAnimSequence::ProcessAttachmentPoints(NUtilVector<NAttachmentPointInstance> const& points, bool spawnAll) {
    NAnimComponent* const anim = Owner;
    // Taken before anything is built or destroyed; comparing it with the raw pointer later shows
    // whether the component still exists.
    NHandle const me = anim->GetHandle();
    NEntity* const owner = anim->owner;
    NUtilVector<NAttachmentPointInstance>& live = anim->LiveAttachments;
    for (uint32_t n = 0; n < points.count; ++n) {
        NAttachmentPointInstance const& p = points[n];
        int index = -1;
        if (FindAttachmentPointInstance(p, live, index)) {
            NAttachmentPointInstance& entry = live[static_cast<uint32_t>(index)];
            float const dx = p.Location.x - entry.Location.x, dy = p.Location.y - entry.Location.y;
            // The limit is a distance of 0.01: a shift of 0.005 squares to 0.000025 and is
            // ignored, one of 0.02 squares to 0.0004 and is taken. An ignored shift leaves the
            // stored location alone, so slow drift adds up until it passes the limit.
            if (dx * dx + dy * dy > kSamePlaceSquared) {
                entry.Location.x = p.Location.x;
                entry.Location.y = p.Location.y;
                // A hard-attached entity moves with the frame.
                NBasingComponent* const basing = CastRelated<NBasingComponent>(entry.AttachedEntity.GetObject());
                // Thrown points keep an empty handle in the list, so only entities of hard points
                // are moved here.
                if (basing != nullptr) {
                    basing->HardAttachOffset.x = p.Location.x;
                    basing->HardAttachOffset.y = p.Location.y;
                }
            }
            // A name still in the list never spawns again, so a point present in several
            // successive frames throws only once.
            continue;
        }
        NAttachmentPointInstance recorded = p;
        recorded.AttachedEntity = NHandle();
        // Recorded before cost and name are checked, so a refused or nameless point is not tried
        // again on each frame; it must first leave the frame and come back.
        live.push(recorded);
        NString spawnName(p.AutoSpawn.GetString());
        bool allowed = true;
        // Only points that ask for it have their spawn name replaced or their cost charged; the
        // others use the name from the frame.
        if (p.QueryCallback && owner != nullptr) {
            if (anim->SpawnNameCallback.functions.count > 0) spawnName = anim->SpawnNameCallback(owner, Name);
            if (anim->SpawnCostCallback.functions.count > 0) {
                NHashedString datum = gEmptyHashedString;
                int amount = 0;
                anim->SpawnCostCallback(owner, Name, datum, amount);
                allowed = Pay(owner, datum, amount);
            }
        }
        // Without spawnAll only hard points are built; a throw is then recorded but produces no
        // entity.
        if (!(spawnAll || p.HardAttach) || !allowed || spawnName.length <= 0 || owner == nullptr) continue;
        NEntity* const built = SpawnAtPoint(p, NHashedString(spawnName.text));
        // The build may have destroyed the animation component, and the live list with it, so
        // neither may be touched before this test.
        if (me.GetObject() != anim) return false;
        // Building runs the new entity's scripts, which may have changed the list: the entry is found again.
        if (built != nullptr && p.HardAttach && FindAttachmentPointInstance(p, live, index)) live[static_cast<uint32_t>(index)].AttachedEntity = built->GetHandle();
    }
    // Points the frame no longer has are dropped, with the entities of hard ones.
    for (uint32_t i = live.count; i-- > 0;) {
        int index = -1;
        // Walking backwards keeps an erase from shifting entries not yet visited. The index is
        // tested against the count again because destroying an entity can shorten the list
        // further.
        if (i >= live.count || FindAttachmentPointInstance(live[i], points, index)) continue;
        // The handle is copied and the entry erased before the destruction, so code run by it no
        // longer finds the entity in the list.
        NHandle const held = live[i].AttachedEntity;
        live.erase(i, 1);
        // For a thrown point the handle is empty: only the entry goes, and the thrown entity lives
        // on.
        if (NEntity* const entity = CastRelated<NEntity>(held.GetObject())) NEntityFactory::DestroyEntity(entity);
        if (me.GetObject() != anim) return false;
    }
    return true;
}

// Builds the entity, then sets its handler, facing, place, launch velocity, attachment and first
// sequence, in that order. The caller has already made sure that the owner exists. Returns null
// when nothing was built or when the entity is gone again by the end.
NEntity* NAnimSequence::SpawnAtPoint(NAttachmentPointInstance const& p, NHashedString spawnName) {
    static NHashedString const reverseKey("Reverse"), collisionTestKey("DoCollisionTest"), guidBlock("GUID"), aiBlock("AI");
    static NHashedString const eventLock("QK_Event Lock Enemy.ndd");
    NEntity* const owner = Owner->owner;
    NHashedString const definition = NDefMgr::GetInstance()->ResolveAlias(spawnName);
    NDefFileNode const& settings = ThrowSettings(spawnName);
    NUtilVector<NHashedString> definitions;
    definitions.push(definition);
    // Enemies thrown by an event-locked enemy keep the event lock.
    if (owner->defFiles.count >= 2 && NEntityFactory::HasTag(definitions, guidBlock) && NEntityFactory::HasTag(definitions, aiBlock)) {
        // The owner's first definition is skipped; only the ones layered on it are searched for
        // the event lock.
        for (uint32_t i = 1; i < owner->defFiles.count; ++i) {
            if (owner->defFiles[i] == eventLock) definitions.push(owner->defFiles[i]);
        }
    }
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), kNoGUID);
    if (entity == nullptr) return nullptr;
    NHandle const entityHandle = entity->GetHandle();

    // Purse follows this link, so a spawned entity without a data component of its own charges its
    // handler for what it spawns.
    if (NHandlerComponent* const handler = entity->GetComponent<NHandlerComponent>()) handler->SetHandler(owner->GetHandle());
    if (!p.HardAttach) NGameplayHooks::AddGameEntity(entity);
    NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
    NFacingComponent* const ownerFacing = owner->GetComponent<NFacingComponent>();
    if (facing != nullptr && ownerFacing != nullptr) {
        facing->facing = settings.GetKeyValue(reverseKey).ToBool() ? ownerFacing->GetOppositeFacing() : ownerFacing->facing;
    }
    bool const flipped = IsFlipped(owner);
    NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
    NSpatialComponent* const ownerSpatial = owner->GetComponent<NSpatialComponent>();
    if (spatial != nullptr && ownerSpatial != nullptr) {
        // Only throws are mirrored here: with a flipped owner at x 100 and an offset of 10, a
        // throw starts at 90 and a hard point at 110. ProcessAttachmentPoints likewise writes the
        // unmirrored offset to the basing component.
        float const x = flipped && !p.HardAttach ? -p.Location.x : p.Location.x;
        spatial->Game_Curr.Position = NVec3(ownerSpatial->Game_Curr.Position.x + x, ownerSpatial->Game_Curr.Position.y + p.Location.y, spatial->Game_Curr.Position.z);
        NCollisionInterface* const ownerPrimitive = PrimaryPrimitive(owner);
        if (!p.HardAttach && settings.GetKeyValue(collisionTestKey).ToBool() && ownerPrimitive != nullptr) {
            // Passing true keeps the start at the target's height, so the sweep does not slope up
            // or down from the owner's primitive.
            PlaceEntityWithSweep(entity, owner->GetHandle(), true, ownerPrimitive->GetWorldPosition(), spatial->Game_Curr.Position);
        }
    }
    NAnimComponent* const anim = Owner;
    // The velocity callback is the gate for the whole launch: without it the target, lead and
    // angle callbacks are not asked.
    if (!p.HardAttach && spatial != nullptr && anim->LaunchVelocityCallback.functions.count > 0) {
        spatial->Game_Curr.Velocity = anim->LaunchVelocityCallback(owner, Name, entity);
        NHandle targetHandle;
        if (anim->TargetTokenCallback.functions.count > 0) {
            NHashedString const token = anim->TargetTokenCallback(owner);
            NDefinedComponent::LogicHooks const& logic = NDefinedComponent::GetLogicHooks();
            NEntity* const target = logic.resolveEntityToken != nullptr ? logic.resolveEntityToken(token, owner->GetHandle(), NHandle()) : nullptr;
            NSpatialComponent* const targetSpatial = target != nullptr ? target->GetComponent<NSpatialComponent>() : nullptr;
            // Set even when the target has no spatial component: the velocity then stays unaimed,
            // but the angle callback still learns the target.
            if (target != nullptr) targetHandle = target->GetHandle();
            if (targetSpatial != nullptr) {
                float const lead = anim->LeadFactorCallback.functions.count > 0 ? anim->LeadFactorCallback(owner, targetHandle, entity) : 0.0f;
                NVec3 const from = spatial->Game_Curr.Position;
                NVec3 const v = spatial->Game_Curr.Velocity;
                NVec3 const to = targetSpatial->Game_Curr.Position;
                // Only the target's horizontal motion is led: a velocity of (4, 7) and a factor of
                // 0.5 give (2, 0). Without a lead callback the factor is 0, which ignores the
                // motion.
                NVec2 const leadVelocity(targetSpatial->Game_Curr.Velocity.x * lead, 0.0f);
                NVec2 aimed;
                // An entity with physics falls on its way, so its aim accounts for gravity and
                // terminal velocity; one without is aimed in a straight line at its launch speed.
                if (NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>()) {
                    aimed = ComputeArcInterceptVelocity(NVec2(from.x, from.y), NVec2(v.x, v.y), NVec2(to.x, to.y), leadVelocity,
                                                        physics->GetGravityAcceleration().y, -physics->TERMINAL_VELOCITY);
                } else {
                    aimed = ComputeInterceptVelocity(NVec2(from.x, from.y), NVec2(v.x, v.y), NVec2(to.x, to.y), leadVelocity, v.Length());
                }
                spatial->Game_Curr.Velocity = NVec3(aimed.x, aimed.y, 0.0f);
            }
        }
        float angle = anim->LaunchAngleCallback.functions.count > 0 ? anim->LaunchAngleCallback(owner, targetHandle, entity) * kRadiansPerDegree : 0.0f;
        // Applied after aiming, so the angle turns the aimed direction. The sign follows the
        // facing to mirror the tilt: 30 degrees rotate by -30 for an unflipped owner and by 30 for
        // a flipped one.
        if (flipped) angle = -angle;
        spatial->Game_Curr.Velocity = NMatrix::MakeRotationZ(-angle) * spatial->Game_Curr.Velocity;
    }
    // Comes after the last change of position and velocity made here, so interpolation restarts
    // from the final place.
    if (spatial != nullptr) spatial->ResetInterpolation();

    if (p.HardAttach) {
        NBasingComponent* const basing = entity->GetComponent<NBasingComponent>();
        NAttachmentComponent* const attachment = entity->GetComponent<NAttachmentComponent>();
        // Both components are needed; lacking one, the entity stays where it was placed and does
        // not follow the owner.
        if (basing != nullptr && attachment != nullptr) {
            basing->BaseOn(owner->GetHandle());
            basing->MakeHardAttach();
            attachment->FollowParent(kTickGroupFixedStep | kTickGroupGameFrame, 0.0f);
        }
    }
    NAnimComponent* const entityAnim = entity->GetComponent<NAnimComponent>();
    if (entityAnim != nullptr && p.Play != gNullHashedString && p.Play != gEmptyHashedString && entityAnim->HasSequence(p.Play)) {
        entityAnim->PlayExclusive(p.Play, false);
    }
    // The callbacks and the started sequence can run code that destroys the entity, so it is
    // looked up again by handle; the return does the same after the spawner has had it.
    NEntity* const alive = CastRelated<NEntity>(entityHandle.GetObject());
    NSpawnComponent* const spawner = owner != nullptr ? owner->GetComponent<NSpawnComponent>() : nullptr;
    if (alive != nullptr && spawner != nullptr) spawner->AdoptTrapSpawn(alive, spawnName);
    return CastRelated<NEntity>(entityHandle.GetObject());
}

void NAnimSequence::DestroyAttachedEntities() {
    NUtilVector<NAttachmentPointInstance>& live = Owner->LiveAttachments;
    // Taken out first: destroying an entity may run code that looks at the list.
    NUtilVector<NAttachmentPointInstance> const held = live;
    live.setSize(0);
    for (uint32_t i = 0; i < held.count; ++i) {
        NEntity* const entity = CastRelated<NEntity>(held[i].AttachedEntity.GetObject());
        // Thrown points and entities already destroyed resolve to null and need no work.
        if (entity == nullptr) continue;
        if (NBasingComponent* const basing = entity->GetComponent<NBasingComponent>()) {
            // Whatever is based on the entity is released first, then the entity from its own
            // base, so that no such link is left when it is destroyed.
            basing->UnbaseChildren(true);
            basing->Unbase(true);
        }
        NEntityFactory::DestroyEntity(entity);
    }
}

// Sweeps the entity's primary primitive from start to target and puts the entity at the target, or
// at the first contact when the way is blocked. An entity without a spatial component or primitive
// is left untouched.
void PlaceEntityWithSweep(NEntity* entity, NHandle owner, bool keepTargetY, NVec3 start, NVec3 target) {
    NSpatialComponent* const spatial = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
    NCollisionComponent* const collision = entity != nullptr ? entity->GetComponent<NCollisionComponent>() : nullptr;
    NCollisionInterface* const primitive = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    if (spatial == nullptr || primitive == nullptr) return;
    // The caller passes a primitive's position, while the sweep's end is an entity position;
    // taking off the primitive's local offset makes the two comparable.
    start -= primitive->GetFacingLocalOffset();
    NEntity* const ownerEntity = CastRelated<NEntity>(owner.GetObject());
    if (ownerEntity != nullptr && ownerEntity->GetComponent<NFacingComponent>() != nullptr) {
        // From the owner's side of the entity's box, so that a throw never starts inside a wall.
        NAABB const bounds = primitive->GetLocalBounds();
        NVec3 const half = (bounds.max - bounds.min) * 0.5f;
        // Starts half a box behind the owner's facing: with a half width of 3 and a start at 10,
        // an unflipped owner gives 7 and a flipped one 13.
        start.x -= half.x * (IsFlipped(ownerEntity) ? -1.0f : 1.0f);
        start.y -= half.y;
        start.z -= half.z;
    }
    // Must come after the adjustments above, since it replaces the height they produced.
    if (keepTargetY) start.y = target.y;
    // One list for every placement: a throw allocates nothing.
    static NUtilVector<NCollisionResult> results;
    // The list outlives the call and still holds the previous placement's contacts, while the
    // first entry is read below.
    results.setSize(0);
    uint64_t const flags = 1;
    if (NCollisionSpace::GetInstance()->Sweep(results, primitive, start, target, &flags, &collision->sweepMask)) {
        spatial->Game_Curr.Position = target;
    } else {
        // Only x and y come from the contact; the entity keeps its own depth.
        spatial->Game_Curr.Position.x = results[0].point.x;
        spatial->Game_Curr.Position.y = results[0].point.y;
    }
    // The position was written directly, so the primitives are told of the move in both cases.
    spatial->NotifyPrimitivesMoved();
}
