// A weapon's hits: once per fixed step, after everything has moved, the weapon gathers what it touches,
// strikes each participant once per contact through its health, and answers for the blow: the wielder
// recoils from a blow that achieved nothing and bounces off a thrust; a weapon that sweeps against the
// breakable-block bit breaks soft blocks.
#include <algorithm>

#include "CombatComponent.h"
#include "DamageInstance.h"
#include "GameServices.h"
#include "NAttachmentComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NHandlerComponent.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"
#include "World.h"

namespace {

// Collision filter bit of the world's tiles, and of the breakable blocks a weapon's sweep mask may name.
constexpr uint64_t kTileFilterBit = 2;
// Handlers and wielders lead on from one to the next; a chain this long goes round a loop.
constexpr int kMaxInstigatorSteps = 16;

// The two contact lists every weapon shares: emptied at each use, never shrunk.
NUtilVector<NCollisionResult>& QueryResults() {
    static NUtilVector<NCollisionResult> list;
    return list;
}
NUtilVector<NCollisionResult>& Gathered() {
    static NUtilVector<NCollisionResult> list;
    return list;
}

// Surfaces of a tile that a blade strikes; ladders, water and the rest let it pass.
bool IsStrikingSurface(NHashedString surface) {
    static NHashedString const names[] = {NHashedString("PM_XTT_Solid"), NHashedString("PM_XTT_Deadly"), NHashedString("PM_XTT_Ice"),
                                          NHashedString("PM_XTT_NoClimb"), NHashedString("PM_XTT_Soft"), NHashedString("PM_XTT_Hard"),
                                          NHashedString("PM_XTT_Crumbling")};
    for (NHashedString const& name : names) {
        if (surface == name) return true;
    }
    return false;
}

// Finds the entity behind a handle's object: the object itself, else the owner of a component,
// else the owner of the spatial component that the object resolves to. Null when none of these
// applies.
NEntity* EntityOf(NRTTIBase* object) {
    if (NEntity* const entity = Cast<NEntity>(object)) return entity;
    if (NComponent* const component = Cast<NComponent>(object)) return component->owner;
    NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(object);
    return spatial != nullptr ? spatial->owner : nullptr;
}

// Follows one link per call. A handler takes precedence, and the attachment is looked at only when
// there is no handler component. The walk ends when a link leads back to the same object, when an
// object has no link, or at the depth limit. For a sword attached to a hero without handler or
// attachment, the first call yields the hero and the second returns it unchanged. A handler handle
// that no longer resolves is returned as it is.
NHandle ResolveInstigatorAt(NHandle handle, int depth) {
    NHandle result = handle;
    NRTTIBase* const object = handle.GetObject();
    if (object == nullptr) return result;
    if (NHandlerComponent* const handler = ResolveComponent<NHandlerComponent>(object)) {
        result = handler->GetHandler();
    } else if (NAttachmentComponent* const attachment = ResolveComponent<NAttachmentComponent>(object)) {
        if (NEntity* const parent = GetBasingParent(attachment)) result = parent->GetHandle();
    }
    if (result.GetObject() != object && depth < kMaxInstigatorSteps) result = ResolveInstigatorAt(result, depth + 1);
    return result;
}

}  // namespace

NHandle CombatComponent::ResolveInstigator(NHandle handle) { return ResolveInstigatorAt(handle, 0); }

void CombatComponent::PostTick(uint8_t group, float dt) {
    if (group != kTickGroupFixedStep || !bIsWeapon || owner == nullptr) return;
    NVec3 displacement;
    NAttachmentComponent* const attachment = owner->GetComponent<NAttachmentComponent>();
    NEntity* const wielder = attachment != nullptr ? GetBasingParent(attachment) : nullptr;
    if (NSpatialComponent* const spatial = wielder != nullptr ? wielder->GetComponent<NSpatialComponent>() : nullptr) {
        NVec3 const a = spatial->Game_Curr.Acceleration;
        NVec3 const v = spatial->Game_Curr.Velocity;
        // The distance is the wielder's, from its acceleration and velocity over one step. With
        // velocity 120, acceleration 600 and dt 0.1 it is 3 + 12 = 15.
        displacement = NVec3(a.x * dt * dt * 0.5f + v.x * dt, a.y * dt * dt * 0.5f + v.y * dt, a.z * dt * dt * 0.5f + v.z * dt);
    }
    ResolveHits(displacement);
}

void CombatComponent::ResolveHits(NVec3 const& d) {
    touchedInterfaces.setSize(0);
    // Kept as a handle so that the loop can tell, after each event, whether this component still
    // exists.
    NHandle const self = GetHandle();
    NEntity* const weapon = owner;
    NSpatialComponent* const spatial = weapon != nullptr ? weapon->GetComponent<NSpatialComponent>() : nullptr;
    NFacingComponent* const facing = weapon != nullptr ? weapon->GetComponent<NFacingComponent>() : nullptr;
    NCollisionComponent* const collision = weapon != nullptr ? weapon->GetComponent<NCollisionComponent>() : nullptr;
    NAttachmentComponent* const attachment = weapon != nullptr ? weapon->GetComponent<NAttachmentComponent>() : nullptr;
    NCollisionInterface* const primitive = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    if (spatial != nullptr && primitive != nullptr) {
        uint64_t const mask = collision->sweepMask;
        NVec3 const p = spatial->Game_Curr.Position;
        NCollisionSpace* const space = NCollisionSpace::GetInstance();
        NUtilVector<NCollisionResult>& results = QueryResults();
        NUtilVector<NCollisionResult>& gathered = Gathered();
        gathered.setSize(0);
        results.setSize(0);
        space->OverlapTest(results, primitive, p, nullptr, &mask);
        for (uint32_t i = 0; i < results.count; ++i) gathered.push(results[i]);
        // A wielder that moves needs three queries: the overlap here, the overlap where the step
        // would carry the weapon, and the sweep between them. The same interface may turn up in
        // several; hitInterfaces below keeps it to one blow.
        if (d.x * d.x + d.y * d.y > 0.0f) {
            results.setSize(0);
            space->OverlapTest(results, primitive, p + d, nullptr, &mask);
            for (uint32_t i = 0; i < results.count; ++i) gathered.push(results[i]);
            results.setSize(0);
            space->Sweep(results, primitive, p, p + d, nullptr, &mask);
            // Writing i + 1 < count also handles an empty result, where count - 1 would wrap
            // around in unsigned arithmetic.
            for (uint32_t i = 0; i + 1 < results.count; ++i) gathered.push(results[i]);  // the last is where the sweep ends
        }

        // The deepest penetration among this step's new contacts. It stays at -1 when there are
        // none, so a contact of depth 0 still counts as a hit below.
        float m = -1.0f;
        bool lastApplied = false;
        bool lastCanBounce = false;
        NVec2 const facingDirection = facing != nullptr ? facing->GetFacingDirection() : NVec2();
        for (uint32_t c = 0; c < gathered.count; ++c) {
            NCollisionResult const contact = gathered[c];
            NCollisionInterface* const other = Cast<NCollisionInterface>(contact.other.GetObject());
            if (other == nullptr) continue;
            // Both sides are told of every contact in every step, before the filters below, so
            // these calls also come for surfaces that let the blade pass and for contacts already
            // struck.
            primitive->IHitOther(primitive, other, contact);
            other->OtherHitMe(other, primitive, contact);
            // Recorded before the surface test: an interface struck earlier stays in contact even
            // while the blade now meets only a passing surface of it, and is not struck afresh.
            touchedInterfaces.push(other);
            if ((other->GetCollisionFilterType() & kTileFilterBit) != 0 && !IsStrikingSurface(contact.element.surface)) continue;
            if (hitInterfaces.contains(other)) continue;
            hitInterfaces.insert(other);
            // The depth is taken before health is looked up, so something without health can also
            // cause a recoil.
            m = std::max(m, contact.penetration);

            bool redirected = false;
            // A weak point may pass the blow to another health component, so the target is that
            // component's owner and not necessarily the entity touched.
            NHealthComponent* health = NHealthComponent::ResolveWeakPoint(ResolveComponent<NHealthComponent>(other), &redirected);
            if (health == nullptr || health->owner == nullptr) continue;
            NEntity* const target = health->owner;
            NHandle const targetHandle = target->GetHandle();
            NHandle const healthHandle = health->GetHandle();
            NVec3 direction;
            if (facing != nullptr) {
                direction = NVec3(facingDirection.x, facingDirection.y, 0.0f);
            } else if (NSpatialComponent* const otherSpatial = ResolveComponent<NSpatialComponent>(other)) {
                // Without a facing, the blow pushes away from the weapon along x; equal positions
                // push left.
                direction = NVec3(otherSpatial->Game_Curr.Position.x > p.x ? 1.0f : -1.0f, 0.0f, 0.0f);
            }
            DamageInstance blow;
            blow.Causer = self;
            blow.Instigator = ResolveInstigator(self);
            blow.Target = targetHandle;
            blow.Damage = damage;
            blow.Type = type;
            blow.Knockback = knockback;
            blow.Falloff = falloff;
            blow.Direction = direction;
            blow.ViaWeakPoint = redirected;
            health->ApplyDamage(blow);
            // ApplyDamage reports back through the blow. These flags keep the answer of the last
            // health struck, and a later contact without health leaves them alone: an enemy hurt
            // and then a wall touched gives no recoil.
            lastApplied = blow.Applied;
            lastCanBounce = blow.CanBounce;
            // The blow's events may have destroyed the target, the weapon or both.
            if (self.GetObject() != this) return;
            if (blow.Applied) FireEvent(NHashedString("OnCausedDamage"), self, targetHandle);
            // The event's listeners may destroy the weapon too. Returning at once avoids touching
            // members of a component that is gone.
            if (self.GetObject() != this) return;
            // The target is looked up again through its handles, because the pointers from before
            // the blow may be stale.
            health = Cast<NHealthComponent>(healthHandle.GetObject());
            NEntity* const liveTarget = Cast<NEntity>(targetHandle.GetObject());
            NHandlerComponent* const handler = owner->GetComponent<NHandlerComponent>();
            if (handler != nullptr && health != nullptr && liveTarget != nullptr) {
                NEntity* const handlerEntity = EntityOf(handler->ResolveHandler().GetObject());
                CombatComponent* const handlerCombat = handlerEntity != nullptr ? handlerEntity->GetComponent<CombatComponent>() : nullptr;
                if (handlerCombat != nullptr && health->CanTakeDamage(blow) && liveTarget->GetComponentByName(NHashedString("TitleComponent")) != nullptr) {
                    // The engaged enemy is set on the handler's combat component, not on the
                    // weapon's own, and only for a target that has a title component and passes
                    // CanTakeDamage.
                    handlerCombat->TargetEnemy = targetHandle;
                }
            }
        }

        NEntity* const wielder = attachment != nullptr ? GetBasingParent(attachment) : nullptr;
        if (m >= 0.0f && wielder != nullptr && facing != nullptr) {
            NHealthComponent* const wielderHealth = NHealthComponent::ResolveWeakPoint(wielder->GetComponent<NHealthComponent>());
            CombatComponent* const wielderCombat = wielder->GetComponent<CombatComponent>();
            if (wielderHealth == nullptr) {
                // No health to push: neither a bounce nor a recoil.
            } else if (wielderCombat != nullptr && wielderCombat->IsThrusting()) {
                NSpatialComponent* const wielderSpatial = wielder->GetComponent<NSpatialComponent>();
                NPhysicsComponent* const physics = wielder->GetComponent<NPhysicsComponent>();
                if (lastCanBounce && wielderSpatial != nullptr && physics != nullptr) {
                    // Up is negative y, so a down thrust throws the wielder upward at its jump
                    // speed, while the other thrusts just stop its vertical motion. A thrust that
                    // may not bounce does nothing here, and does not fall through to the recoil.
                    wielderSpatial->Game_Curr.Velocity.y = wielderCombat->IsDownThrusting() ? -physics->CANON_JUMP_UP : 0.0f;
                }
            } else if (!lastApplied) {
                DamageInstance recoil;
                recoil.Target = wielder->GetHandle();
                // The push grows with depth: a penetration of 0.5 gives 64 * 0.5 + 32 = 64, and a
                // bare touch gives 32. It goes straight to StartKnockback, against the facing,
                // without passing through ApplyDamage.
                recoil.Knockback = kRecoilPerDepth * m + kRecoilBase;
                recoil.Falloff = kRecoilFalloff;
                recoil.Direction = NVec3(-facingDirection.x, -facingDirection.y, 0.0f);
                wielderHealth->StartKnockback(recoil);
            }
        }

        // This runs in every step for a weapon whose sweep mask names the bit, whether or not
        // anything new was struck.
        if ((mask & kTileFilterBit) != 0) {
            World* const world = GetGameServices().getWorld != nullptr ? GetGameServices().getWorld() : nullptr;
            if (world != nullptr) {
                // Start and end are the same point, so the box covers the weapon where it stands
                // and not the path of this step. Bounds from 10 to 26 become centre 18 and half
                // size 8.
                NAABB const bounds = primitive->GetSweptBounds(p, p, NCollisionInterface::kBoundsWithLocalOffset);
                NVec3 const centre((bounds.min.x + bounds.max.x) * 0.5f, (bounds.min.y + bounds.max.y) * 0.5f, 0.0f);
                NVec3 const half((bounds.max.x - bounds.min.x) * 0.5f, (bounds.max.y - bounds.min.y) * 0.5f, 0.0f);
                world->BreakTilesInBox(centre, half, false);
            }
        }
    }

    // Contacts that ended are forgotten, so touching the same thing again lands a new blow. They
    // are collected first and removed afterwards, because removing while iterating would disturb
    // the iterator. A weapon without a spatial component or primitive has touched nothing, so it
    // releases them all.
    releasedInterfaces.setSize(0);
    for (NUtilSetIter<NCollisionInterface*> it(hitInterfaces); it.valid(); it.next()) {
        if (!touchedInterfaces.contains(it.node->key)) releasedInterfaces.push(it.node->key);
    }
    for (uint32_t i = 0; i < releasedInterfaces.count; ++i) hitInterfaces.remove(releasedInterfaces[i]);
}
