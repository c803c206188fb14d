/*
 * Moves an entity through the collision space one fixed step at a time and smooths the result for
 * drawing. Integrate turns velocity and acceleration into a displacement; SweepMove cuts it short
 * at obstacles and reports the contacts to shapes, basing, physics and callbacks; pushes and the
 * carrying of based children follow. Game_Prev and Game_Curr bracket the last step, and PostTick
 * blends them into Render_Curr, which the world matrices read. Moves caused by other entities are
 * swept at once and noted in ExternalOffsets, so that the next Integrate can let the blend cover
 * them.
 */
#include "NSpatialComponent.h"

#include <cmath>
#include <memory>
#include <vector>

#include "NBasingHooks.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionInterfaceController.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NFixedStepClock.h"
#include "NLogger.h"
#include "NPhysicsComponent.h"
#include "NPusherComponent.h"
#include "NSurfaceOverrideComponent.h"
#include "ResolveComponent.h"

namespace {

// The result lists of sweeps, one per nesting level: a touch callback or a push may move another entity
// while the outer sweep's contacts are still being handed out. Kept between steps, so a running game
// allocates none.
class SweepScratch {
public:
    SweepScratch() {
        // Each list sits behind its own pointer, so growing the outer vector does not move a list
        // that an outer sweep is still using. A first sweep takes lists[0]; one started from its
        // callbacks finds depth at 1 and takes lists[1].
        if (depth >= lists.size()) {
            lists.emplace_back(new NUtilVector<NCollisionResult>());
            lists.back()->locked = true;
        }
        list = lists[depth].get();
        list->setSize(0);
        ++depth;
    }
    ~SweepScratch() { --depth; }
    SweepScratch(SweepScratch const&) = delete;
    SweepScratch& operator=(SweepScratch const&) = delete;

    NUtilVector<NCollisionResult>* list;

private:
    static std::vector<std::unique_ptr<NUtilVector<NCollisionResult>>> lists;
    static size_t depth;
};

std::vector<std::unique_ptr<NUtilVector<NCollisionResult>>> SweepScratch::lists;
size_t SweepScratch::depth = 0;

bool sLoggedRefusedValues = false;

// The entity a collision interface belongs to, through its controller's collision owner.
NEntity* OwnerEntityOf(NCollisionInterface* shape) {
    if (shape == nullptr || shape->GetController() == nullptr) return nullptr;
    NRTTIBase* const owner = shape->GetController()->GetCollisionOwner();
    if (NEntity* const entity = Cast<NEntity>(owner)) return entity;
    NComponent* const component = Cast<NComponent>(owner);
    return component != nullptr ? component->owner : nullptr;
}

SpatialState Blend(SpatialState const& a, SpatialState const& b, float f) {
    SpatialState s;
    s.Position = a.Position + (b.Position - a.Position) * f;
    s.Rotation = NQuaternion::Slerp(a.Rotation, b.Rotation, f);
    s.Scale = a.Scale + (b.Scale - a.Scale) * f;
    s.Velocity = a.Velocity + (b.Velocity - a.Velocity) * f;
    s.Acceleration = a.Acceleration + (b.Acceleration - a.Acceleration) * f;
    return s;
}

// The value with the reference's fractional part, within half a unit of where it was (modff's split:
// whole part towards zero, fraction with the value's sign).
float MatchPhase(float value, float reference) {
    // For value 7.9 and reference 3.1 the fractions differ by 0.8, so the whole part goes up to 8
    // and the result is 8.1 rather than 7.1. The other way round, 7.1 against 3.9 goes down to 6
    // and gives 6.9.
    float valueWhole = 0.0f;
    float referenceWhole = 0.0f;
    float const valueFraction = std::modf(value, &valueWhole);
    float const referenceFraction = std::modf(reference, &referenceWhole);
    if (std::fabs(valueFraction - referenceFraction) > 0.5f) valueWhole += referenceFraction > valueFraction ? -1.0f : 1.0f;
    return valueWhole + referenceFraction;
}

}  // namespace

NSpatialComponent::NSpatialComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NCollisionInterfaceController(), NTickableGameFixed(), bBlockedByCollision(true), bRespondToCollision(true) {}

NSpatialComponent::~NSpatialComponent() {
    TouchCallbacks.free();
    MovedCallbacks.free();
    ExternalOffsets.free();
}

NHashedString NSpatialComponent::GetSerialDataTag() {
    static NHashedString const StdTagSpatial("Spatial");
    return StdTagSpatial;
}

NPhysicsComponent* NSpatialComponent::OwnersPhysics() {
    // A class derived from this one might answer for itself: it asks by name.
    if (!(GetClassName() == StaticGetClassName())) return ResolveComponent<NPhysicsComponent>(this);
    return Cast<NPhysicsComponent>(PhysicsComponent());
}

NCollisionComponent* NSpatialComponent::OwnersCollision() {
    if (!(GetClassName() == StaticGetClassName())) return ResolveComponent<NCollisionComponent>(this);
    return Cast<NCollisionComponent>(CollisionComponent());
}

void NSpatialComponent::AdjustContact(NCollisionResult& contact) {
    if (NPhysicsComponent* const physics = OwnersPhysics()) physics->AdjustContact(contact);
}

void NSpatialComponent::AdjustResponseScalars(float* lateral, float* alongUp, bool flag) {
    if (NPhysicsComponent* const physics = OwnersPhysics()) physics->AdjustResponseScalars(lateral, alongUp, flag);
}

// Expects Game_Curr.Acceleration to be set for this step beforehand, as ProcessJump does. With dt
// 0 nothing moves and no sweep runs, yet the states still shift and waiting external offsets are
// still used up.
void NSpatialComponent::Integrate(float dt) {
    // The turn of the last step, which whatever is based on this entity turns by as well.
    NQuaternion const turn = Game_Curr.Rotation * Game_Prev.Rotation.GetNormalizedConjugate();
    // This read and the turn above must come before Game_Prev is overwritten, as it still holds
    // the acceleration and rotation of the step before.
    NVec3 const a0 = Game_Prev.Acceleration;
    Game_Prev = Game_Curr;

    // Velocity Verlet: the position step uses the old velocity and the old acceleration only.
    NVec3 const displacement = Game_Curr.Velocity * dt + a0 * (dt * dt * 0.5f);
    Game_Curr.Position += displacement;
    // The velocity takes the mean of the old and new acceleration, and the sweep's responses then
    // work on the new velocity. With velocity 10, both accelerations -20 and dt 0.1, the
    // displacement is 1 - 0.1 = 0.9 and the velocity becomes 8.
    Game_Curr.Velocity += (a0 + Game_Curr.Acceleration) * (dt * 0.5f);

    if (displacement.LengthSquared() > 0.0f) {
        if (NPhysicsComponent* const physics = OwnersPhysics()) {
            // The sweep reports floors and walls to physics, so it runs between BeginMove and
            // EndMove. Moves by a push or a carrier call SweepMove without that bracket.
            physics->BeginMove();
            SweepMove(Game_Prev.Position, Game_Curr.Position);
            physics->EndMove();
        } else {
            SweepMove(Game_Prev.Position, Game_Curr.Position);
        }

        if (NPusherComponent* const pusher = ResolveComponent<NPusherComponent>(this)) {
            for (uint32_t i = 0; i < pusher->pushAttempts.count; ++i) {
                PushAttempt const attempt = pusher->pushAttempts[i];
                NSpatialComponent* const pushed = CastRelated<NSpatialComponent>(attempt.pushed.GetObject());
                if (pushed == nullptr || pushed == this) continue;
                NVec3 const before = pushed->Game_Curr.Position;
                pushed->Game_Curr.Position = before + attempt.push;
                pushed->SweepMove(before, pushed->Game_Curr.Position);
                // Only the distance really covered is noted: a push of 3 that a wall stops after 1
                // records 1.
                pushed->ExternalOffsets.push(pushed->Game_Curr.Position - before);
            }
            pusher->ClearPushAttempts();
        }
        CarryBasedChildren(turn);
    }

    // Game_Curr already contains the moves made by pushers and carriers, and Game_Prev was copied
    // from it. Taking them off puts Game_Prev back where the entity stood before, so the drawn
    // position glides instead of jumping. Carried from 10 to 12 and then moved by itself to 13,
    // the entity gets Game_Prev 12 - 2 = 10, and the blend covers 10 to 13.
    for (uint32_t i = 0; i < ExternalOffsets.count; ++i) Game_Prev.Position -= ExternalOffsets[i];
    ExternalOffsets.setSize(0);
}

// The normal need not have unit length, as the projections divide by nn. With velocity (3, -4) and
// normal (0, 1), a slide gives (3, 0) and a bounce (3, 4). A zero normal gives no direction: a
// slide then stops and a bounce turns straight back.
void NSpatialComponent::ApplyVelocityResponse(CollisionResponse response, NVec3 const& n) {
    NVec3& v = Game_Curr.Velocity;
    float const nn = n.Dot(n);
    switch (response) {
    case kCollisionResponseStop:
        v = NVec3();
        break;
    case kCollisionResponseSlide:
    case kCollisionResponseRedirect:
        // The blend scalars of the space's slide are both 0 for a velocity: a plain slide.
        v = nn > 0.0f ? v - n * (v.Dot(n) / nn) : NVec3();
        break;
    case kCollisionResponseBounce: {
        v = nn > 0.0f ? v - n * (2.0f * v.Dot(n) / nn) : -v;
        NPhysicsComponent* const physics = OwnersPhysics();
        // A positive count goes down by one per blocking contact and a negative one is never used
        // up; at 0 the velocity is mirrored but not dampened.
        if (physics != nullptr && physics->BouncesRemaining != 0) {
            if (physics->BouncesRemaining > 0) --physics->BouncesRemaining;
            v *= physics->BounceDampening;
        }
        break;
    }
    case kCollisionResponsePenetrate:
    default:
        break;
    }
}

// The order matters: hit notices and basing, final position, velocity responses, floors and walls,
// the shapes' new place, then touches and pushes. Without a collision component the move simply
// happens and no callback runs. Pushes and carrying call this on other entities, so it must not
// assume that it runs inside that entity's own Integrate.
void NSpatialComponent::SweepMove(NVec3 const& from, NVec3 const& toIn) {
    NVec3 const to = toIn;  // may be Game_Curr.Position itself, which is rewritten below
    NCollisionComponent* const collision = OwnersCollision();
    Game_Curr.Position = to;
    if (collision == nullptr) return;

    SweepScratch scratch;
    NUtilVector<NCollisionResult>& results = *scratch.list;
    NCollisionInterface* const mover = collision->GetPrimaryPrimitive();
    // Callbacks below run game code; the mover is looked up again through its handle after each of them.
    NHandle const moverHandle = mover != nullptr ? mover->GetHandle() : NHandle();
    auto liveMover = [&moverHandle]() { return Cast<NCollisionInterface>(moverHandle.GetObject()); };

    if (mover != nullptr) {
        uint64_t const flags = 0;
        bool const clear = NCollisionSpace::GetInstance()->Sweep(results, mover, from, to, &flags, &collision->sweepMask);
        if (clear) {
            for (uint32_t i = 0; i < MovedCallbacks.count; ++i) MovedCallbacks[i](owner, Game_Curr.Position, false);
        } else {
            // Relies on a sweep that is not clear having left at least that end record, as the
            // unsigned count would wrap below 0.
            uint32_t const contacts = results.count - 1;  // the last record is where the move ended
            for (uint32_t i = 0; i < contacts; ++i) {
                NCollisionInterface* const other = Cast<NCollisionInterface>(results[i].other.GetObject());
                NCollisionInterface* const self = liveMover();
                if (other == nullptr || self == nullptr) continue;
                NCollisionResult const contact = results[i];
                self->IHitOther(self, other, contact);
                other->OtherHitMe(other, self, contact);
                TryBaseOnContact(self, other, contact);
            }
            if (bBlockedByCollision) {
                // With blocking switched off the entity keeps the full move, though its contacts
                // are still reported and may still change its velocity.
                Game_Curr.Position = results[results.count - 1].point;
                for (uint32_t i = 0; i < MovedCallbacks.count; ++i) MovedCallbacks[i](owner, Game_Curr.Position, true);
            }
            if (bRespondToCollision) {
                // The contacts act one after the other on the same velocity. Sliding into a corner
                // with velocity (3, -4), the floor normal (0, 1) leaves (3, 0) and the wall normal
                // (-1, 0) then leaves 0. Contacts that do not block change nothing.
                for (uint32_t i = 0; i < contacts; ++i) {
                    NCollisionInterface* const other = Cast<NCollisionInterface>(results[i].other.GetObject());
                    NCollisionInterface* const self = liveMover();
                    if (other == nullptr || self == nullptr || !other->BlocksOtherResult(self, results[i])) continue;
                    ApplyVelocityResponse(self->GetCollisionResponseType(), results[i].normal);
                }
            }
        }
    }

    // Floors, then walls: a contact whose geometric normal leans up is ground; one within 15 degrees of
    // horizontal is a wall; a shallow slope can be both.
    NPhysicsComponent* const physics = OwnersPhysics();
    if (physics != nullptr && !physics->bSuppressPhysics && results.count > 0) {
        NVec3 const up = WorldUpVector;
        // All floors are handled before the first wall, whatever order the sweep found them in.
        // The end record is walked too and counts only if it names another shape that blocks. A
        // contact with c = 0.2 passes both tests, as the sine of 15 degrees is about 0.26.
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t i = 0; i < results.count; ++i) {
                NCollisionInterface* const other = Cast<NCollisionInterface>(results[i].other.GetObject());
                NCollisionInterface* const self = liveMover();
                if (other == nullptr || self == nullptr || !other->BlocksOtherResult(self, results[i])) continue;
                float const c = results[i].responseNormal.Dot(up);
                if (pass == 0 && c > 0.0f) physics->Land(results[i]);
                if (pass == 1 && std::fabs(c) < kWallSine) physics->HitWall(results[i]);
            }
        }
    }

    // The sweep's final position is settled here, so the space learns of it before the touch
    // callbacks run game code that may query it.
    NotifyPrimitivesMoved();

    // Touches: callbacks see each contact but cannot retarget the records.
    uint32_t const contacts = results.count > 0 ? results.count - 1 : 0;
    float const step = NFixedStepClock::StepLength();
    for (uint32_t i = 0; i < contacts; ++i) {
        if (TouchCallbacks.count > 0) {
            // Every record is saved, not just the current one, because later rounds still read the
            // others.
            NUtilVector<NHandle> saved;
            for (uint32_t k = 0; k < results.count; ++k) saved.push(results[k].other.GetObject() != nullptr ? results[k].other : NHandle());
            for (uint32_t k = 0; k < TouchCallbacks.count; ++k) TouchCallbacks[k](owner, results[i]);
            for (uint32_t k = 0; k < results.count; ++k) results[k].other = saved[k];
        }
        NCollisionInterface* const other = Cast<NCollisionInterface>(results[i].other.GetObject());
        NCollisionInterface* const self = liveMover();
        if (other == nullptr || self == nullptr || !other->PingsOther(self, nullptr)) continue;
        NEntity* const otherEntity = OwnerEntityOf(other);
        if (otherEntity == nullptr || owner == nullptr) continue;
        // The owner's own first: without one (most actors) the other's is never looked up.
        NPusherComponent* const myPusher = Cast<NPusherComponent>(PusherComponent());
        if (myPusher == nullptr || !myPusher->canPush) continue;
        NPusherComponent* const theirPusher = otherEntity->GetComponent<NPusherComponent>();
        if (theirPusher == nullptr || !theirPusher->canBePushed) continue;
        // The push covers the part of the step that the contact cut off: with fraction 0.25, step
        // 0.1 and speed 20 it is 0.75 * 2 = 1.5 long. The speed is the one left by the responses
        // above, so a mover that was stopped dead pushes nothing. The normal points towards the
        // mover, hence the minus sign below.
        NVec3 const push = results[i].normal * ((1.0f - results[i].fraction) * step * Game_Curr.Velocity.Length());
        if (push.LengthSquared() > 0.0f) myPusher->AddPushAttempt(otherEntity->GetHandle(), -push);
    }
}

NComponent* NSpatialComponent::BasingComponentOf(NCollisionInterface* shape) {
    NCollisionInterfaceController* const controller = shape != nullptr ? shape->GetController() : nullptr;
    NRTTIBase* const steering = controller != nullptr ? controller->GetCollisionOwner() : nullptr;
    // A plain box on a plain spatial component (an actor's body) reaches its entity's basing component
    // through the link the component keeps; any other shape by name. The basing component lives in the
    // components library above, so the name is all this library knows of it.
    if (steering != nullptr && steering->GetClassName() == StaticGetClassName() && shape->GetClassName() == NCollisionBox::StaticGetClassName()) {
        // The cast needs no check because the exact class name was compared; a derived class takes
        // the path by name below.
        return static_cast<NSpatialComponent*>(steering)->BasingComponent();
    }
    return Cast<NComponent>(ResolveComponentByName(shape, NBasingHooks::ComponentName()));
}

NPhysicsComponent* NSpatialComponent::PhysicsOf(NCollisionInterface* shape) {
    NCollisionInterfaceController* const controller = shape != nullptr ? shape->GetController() : nullptr;
    NRTTIBase* const steering = controller != nullptr ? controller->GetCollisionOwner() : nullptr;
    // A shape steered by a spatial component: the look-up goes on from that component, which answers
    // through its link when it is of the plain class (a shape is never a physics component itself).
    if (steering != nullptr && steering->GetClassName() == StaticGetClassName()) return static_cast<NSpatialComponent*>(steering)->OwnersPhysics();
    return ResolveComponent<NPhysicsComponent>(shape);
}

NComponent* NSpatialComponent::BasingComponent() { return basingLink.Get(owner, NBasingHooks::ComponentName()); }

// Prefers the hook that takes the component, found through the link; otherwise the hook that
// starts from the entity is asked. Null when there is no base or neither hook is set.
NEntity* NSpatialComponent::BaseEntity() {
    NBasingHooks const& basing = NBasingHooks::Get();
    if (basing.getBaseOfComponent == nullptr) return basing.getBase != nullptr ? basing.getBase(owner, nullptr) : nullptr;
    NComponent* const component = BasingComponent();
    return component != nullptr ? basing.getBaseOfComponent(component) : nullptr;
}

NComponent* NSpatialComponent::CollisionComponent() { return collisionLink.Get(owner, NCollisionComponent::StaticGetClassName()); }

NComponent* NSpatialComponent::SurfaceOverrideComponent() { return surfaceLink.Get(owner, NSurfaceOverrideComponent::StaticGetClassName()); }

NComponent* NSpatialComponent::PusherComponent() { return pusherLink.Get(owner, NPusherComponent::StaticGetClassName()); }

NComponent* NSpatialComponent::PhysicsComponent() { return physicsLink.Get(owner, NPhysicsComponent::StaticGetClassName()); }

// All four states become equal, so the next blend has no old place to slide from. Game_Prev also
// feeds the next Integrate: unless the rotation changes in between, that step finds no turn to
// pass on to based children.
void NSpatialComponent::ResetInterpolation() {
    Game_Prev = Game_Curr;
    Render_Prev = Game_Curr;
    Render_Curr = Game_Curr;
    NotifyPrimitivesMoved();  // after a teleport, spawn or restore
}

void NSpatialComponent::NotifyPrimitivesMoved() {
    NCollisionSpace* const space = NCollisionSpace::PeekInstance();
    NCollisionComponent* const collision = OwnersCollision();
    if (space == nullptr || collision == nullptr) return;
    // The map may hold shapes steered by another controller; those do not follow this position and
    // are left out.
    for (NUtilMap<NCollisionInterface*, NHashedString>::Iter it(collision->primitives); it.valid(); it.next()) {
        if (it.node->value != nullptr && it.node->value->GetController() == this) space->NotifyMoved(it.node->value);
    }
}

// The rounding is passed on as one offset, so based children keep their distance instead of
// rounding on their own. An x of 2.6 shifts by 0.4 to 3, an x of -2.5 by 0.5 to -2; z stays.
void NSpatialComponent::SnapToWholePixels() {
    NVec3 const p = Game_Curr.Position;
    TranslateWithChildren(NVec3(std::floor(p.x + 0.5f) - p.x, std::floor(p.y + 0.5f) - p.y, 0.0f));
}

void NSpatialComponent::TranslateWithChildren(NVec3 const& offset) { TranslateWithChildren(offset, 0); }

// No sweep, no moved or touch callbacks and no entry in ExternalOffsets: this shifts Game_Curr
// whatever is in the way, and hard-attached children shift as well.
void NSpatialComponent::TranslateWithChildren(NVec3 const& offset, int depth) {
    Game_Curr.Position += offset;
    NotifyPrimitivesMoved();
    NBasingHooks const& basing = NBasingHooks::Get();
    // Two entities based on each other would recurse for ever: a chain stops at a fixed depth.
    if (basing.getBasedChildren == nullptr || owner == nullptr || depth >= kMaxCarryDepth) return;
    NUtilVector<NHandle> children;
    basing.getBasedChildren(owner, children);
    for (uint32_t i = 0; i < children.count; ++i) {
        NSpatialComponent* const child = CastRelated<NSpatialComponent>(children[i].GetObject());
        if (child != nullptr && child != this) child->TranslateWithChildren(offset, depth + 1);
    }
}

void NSpatialComponent::CarryBasedChildren(NQuaternion const& turn) {
    NBasingHooks const& basing = NBasingHooks::Get();
    if (basing.getBasedChildren == nullptr || owner == nullptr) return;
    // Handles: carrying one child runs game code (touches, callbacks) that may release or remove another.
    NUtilVector<NHandle> children;
    basing.getBasedChildren(owner, children);
    // The distance really moved, measured after the sweep, so children do not run ahead of a base
    // that a wall stopped.
    NVec3 const moved = Game_Curr.Position - Game_Prev.Position;
    for (uint32_t i = 0; i < children.count; ++i) {
        NSpatialComponent* const child = CastRelated<NSpatialComponent>(children[i].GetObject());
        if (child == nullptr || child == this) continue;
        bool hardAttached = false;
        NEntity* const base = basing.getBase != nullptr ? basing.getBase(child->owner, &hardAttached) : nullptr;
        if (base != owner) continue;  // released meanwhile
        if (!hardAttached && moved.LengthSquared() > 0.0f) {
            // The child is swept like any mover and may be held back by obstacles; what it really
            // covered is noted for its own next Integrate.
            NVec3 const before = child->Game_Curr.Position;
            child->SweepMove(before, before + moved);
            child->ExternalOffsets.push(child->Game_Curr.Position - before);
            if (basing.notifyCarried != nullptr) basing.notifyCarried(child->owner);
        }
        child->Game_Curr.Rotation = child->Game_Curr.Rotation * turn;
    }
}

// Runs with the hit notices, before this sweep's responses change the velocity, so AllowBasing is
// asked while the speed of the approach still stands. Both shapes need a basing component.
void NSpatialComponent::TryBaseOnContact(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    NBasingHooks const& basing = NBasingHooks::Get();
    if (basing.tryBaseOnContact == nullptr) return;
    NComponent* const moverBasing = BasingComponentOf(self);
    NComponent* const otherBasing = BasingComponentOf(other);
    if (moverBasing == nullptr || otherBasing == nullptr) return;
    // An entity does not base on something that rises faster than itself while both rise.
    NPhysicsComponent* const otherPhysics = PhysicsOf(other);
    if (otherPhysics != nullptr && !otherPhysics->AllowBasing(moverBasing, otherBasing, contact)) return;
    basing.tryBaseOnContact(moverBasing, otherBasing, contact);
}

NMatrix NSpatialComponent::GetWorldMatrix() const {
    NQuaternion q = Render_Curr.Rotation;
    return NMatrix::MakeScale(Render_Curr.Scale) * q.GetMatrix(true) * NMatrix::MakeTranslation(Render_Curr.Position);
}

NMatrix NSpatialComponent::GetPixelSnappedWorldMatrix(bool matchPhase, NVec2 const& reference) const {
    NVec3 p = Render_Curr.Position;
    // Sharing the reference's fraction makes both round the same way, so their distance in whole
    // pixels stays steady. An x of 10.4 against 3.6 becomes 10.6 and rounds to 11 while the
    // reference rounds to 4, which is 7 apart; unmatched it would be 6.
    if (matchPhase) {
        p.x = MatchPhase(p.x, reference.x);
        p.y = MatchPhase(p.y, reference.y);
    }
    p.x = std::floor(p.x + 0.5f);
    p.y = std::floor(p.y + 0.5f);
    NQuaternion q = Render_Curr.Rotation;
    return NMatrix::MakeScale(Render_Curr.Scale) * q.GetMatrix(true) * NMatrix::MakeTranslation(p);
}

// The local matrix sits between rotation and translation, so it acts on the already scaled and
// turned shape, and its own offset is neither scaled nor turned.
NMatrix NSpatialComponent::GetWorldMatrixWithLocal(NMatrix const& local) const {
    NQuaternion q = Render_Curr.Rotation;
    return NMatrix::MakeScale(Render_Curr.Scale) * q.GetMatrix(true) * local * NMatrix::MakeTranslation(Render_Curr.Position);
}

void NSpatialComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const positionName("Position"), velocityName("Velocity"), accelerationName("Acceleration"), scaleName("Scale"),
        rotationName("Rotation"), vectorName("Vector");
    static NHashedString const positionKey("Game_Curr.Position"), velocityKey("Game_Curr.Velocity"), accelerationKey("Game_Curr.Acceleration"),
        scaleKey("Game_Curr.Scale");
    // Values that are not numbers are refused one by one (the value stays): a NaN position would
    // refuse every sweep and never move again.
    SpatialState read = Game_Curr;
    // The nested blocks are read first and the flat keys after them into the same fields, so a
    // flat key, the form WriteSerialData writes, has the last word.
    ReadVector3Into(*node.GetChildByName(positionName)->GetChildByName(vectorName), read.Position);
    ReadVector3Into(*node.GetChildByName(velocityName)->GetChildByName(vectorName), read.Velocity);
    ReadVector3Into(*node.GetChildByName(accelerationName)->GetChildByName(vectorName), read.Acceleration);
    ReadVector3Into(*node.GetChildByName(scaleName)->GetChildByName(vectorName), read.Scale);
    NDefFileNode const* const rotation = node.GetChildByName(rotationName);
    if (rotation->dummy == 0) read.Rotation = ReadRotation(*rotation->GetChildByName(vectorName));
    ReadEZVec3(node, positionKey, read.Position);
    ReadEZVec3(node, velocityKey, read.Velocity);
    ReadEZVec3(node, accelerationKey, read.Acceleration);
    ReadEZVec3(node, scaleKey, read.Scale);
    bool refused = false;
    // A vector is taken whole or not at all: (1, NaN, 3) leaves all three old components. Infinite
    // values are refused too.
    auto take = [&refused](NVec3 const& value, NVec3& into) {
        if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) into = value;
        else refused = true;
    };
    take(read.Position, Game_Curr.Position);
    take(read.Velocity, Game_Curr.Velocity);
    take(read.Acceleration, Game_Curr.Acceleration);
    take(read.Scale, Game_Curr.Scale);
    NQuaternion const& q = read.Rotation;
    if (std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) Game_Curr.Rotation = q;
    else refused = true;
    if (refused && !sLoggedRefusedValues) {
        sLoggedRefusedValues = true;
        LogWarning("A spatial block with a position, motion, scale or rotation that is not a number: those values were kept as they were");
    }
    // Without this the drawn entity would slide from its old place to the one read, and the space
    // would not be told that the shapes moved.
    ResetInterpolation();
}

// Uses the same flat keys as ReadDefinition; a key changed in one place must change in the other.
void NSpatialComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const positionKey("Game_Curr.Position"), velocityKey("Game_Curr.Velocity"), accelerationKey("Game_Curr.Acceleration"),
        scaleKey("Game_Curr.Scale");
    WriteEZVec3(block, positionKey, Game_Curr.Position);
    WriteEZVec3(block, velocityKey, Game_Curr.Velocity);
    WriteEZVec3(block, accelerationKey, Game_Curr.Acceleration);
    WriteEZVec3(block, scaleKey, Game_Curr.Scale);
}

// Motion is not driven from here: NPhysicsComponent::IntegrateSpatial calls Integrate.
void NSpatialComponent::Tick(uint8_t, float) {}

void NSpatialComponent::PostTick(uint8_t group, float) {
    // Other tick groups must not get past this line, as a second run in the same frame would
    // overwrite Render_Prev with the current frame's state.
    if ((group & kTickGroupGameFrame) == 0) return;
    Render_Prev = Render_Curr;
    // With the fraction at 0.25 and positions 10 and 14 the entity is drawn at 11, so the picture
    // trails the game state by up to one step.
    Render_Curr = Blend(Game_Prev, Game_Curr, NFixedStepClock::InterpolationFraction());
}
