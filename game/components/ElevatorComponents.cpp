/*
 * Turns the intents of the riders standing on a platform into a vertical velocity, and tells
 * whether a rider's box lies within the platform's. An elevator and a caller share the same
 * helpers and differ only in whose velocity is set: the elevator reads its own riders and drives
 * itself, the caller reads its own riders and drives the elevator it looks up by tag. The velocity
 * is written straight into the spatial component's current state on the fixed step. When no rider
 * qualifies it is not touched, so an empty elevator does not undo what a caller has set.
 */
#include "ElevatorComponents.h"

#include "GameServices.h"
#include "NBasingComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NSpatialComponent.h"
#include "NTagComponent.h"

namespace {

// The x position and box half-width of an entity whose primary primitive is a box.
bool BoxSpan(NEntity* entity, float& x, float& halfWidth) {
    // Accepts a null entity, so the callers need no check of their own. The outputs are written
    // only on success, when both a position and a box are there.
    NSpatialComponent* const spatial = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
    NCollisionComponent* const collision = entity != nullptr ? entity->GetComponent<NCollisionComponent>() : nullptr;
    NCollisionBox* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
    if (spatial == nullptr || box == nullptr) return false;
    x = spatial->Game_Curr.Position.x;
    halfWidth = box->halfExtents.x;
    return true;
}

bool RiderInside(NEntity* platform, NEntity* rider, int32_t& push) {
    push = 0;
    float p = 0.0f, w = 0.0f, r = 0.0f, v = 0.0f;
    if (!BoxSpan(platform, p, w) || !BoxSpan(rider, r, v)) return false;
    // A platform at x 100 with half-width 16 gives the limits 83 and 117. A rider of half-width 6
    // is inside at x 90 (84 to 96), but at x 89 its left edge is exactly 83 and counts as out,
    // with push 1 to the right. At x 111 its right edge reaches 117 and push is -1.
    float const left = p - w - 1.0f, right = p + w + 1.0f;
    bool const outLeft = r - v <= left, outRight = r + v >= right;
    if (!outLeft && !outRight) return true;
    // A false result with push 0 has two causes: the rider sticks out on both sides, or one of the
    // two has no box to measure.
    push = outLeft && !outRight ? 1 : (outRight && !outLeft ? -1 : 0);
    return false;
}

bool RiderOverhanging(NEntity* platform, NEntity* rider, int32_t& push) {
    push = 0;
    NBasingComponent* const basing = platform != nullptr ? platform->GetComponent<NBasingComponent>() : nullptr;
    if (basing == nullptr) return false;
    bool overhanging = false;
    for (uint32_t i = 0; i < basing->BasedChildren.count; ++i) {
        // Being based on the platform comes first: a rider beside it is not overhanging, however
        // far outside its box is. A based rider without a box does count as overhanging, with push
        // 0.
        if (basing->BasedChildren[i] == rider) overhanging = !RiderInside(platform, rider, push);
    }
    return overhanging;
}

// The platform's riders that stand inside it and have an intent decide the velocity they ask for; false
// when none qualifies (the velocity then stays).
bool RidersVelocity(NEntity* platform, NVec3& velocity) {
    // The platform must not be null here; both Tick methods check their owner before calling.
    NBasingComponent* const basing = platform->GetComponent<NBasingComponent>();
    if (basing == nullptr || basing->BasedChildren.count == 0) return false;
    GameServices const& services = GetGameServices();
    int32_t sum = 0;
    bool any = false;
    for (uint32_t i = 0; i < basing->BasedChildren.count; ++i) {
        NEntity* const rider = basing->BasedChildren[i];
        int32_t intent = 0, push = 0;
        // Without the game's link no rider has an intent, and the platform keeps its velocity.
        if (services.getRiderIntent == nullptr || !services.getRiderIntent(rider, &intent)) continue;
        // A rider that still hangs over the edge has no say until it has walked inside.
        if (!RiderInside(platform, rider, push)) continue;
        sum += intent;
        any = true;
    }
    // Intents 1 and 1 give 2 * 96 = 192 px/s. Intents 1 and -1 give 0, which is still a decision
    // and stops the platform, unlike having no qualifying rider. The whole vector is replaced, so
    // a horizontal velocity is lost too.
    if (any) velocity = WorldUpVector * (static_cast<float>(sum) * ElevatorComponent::kSpeed);
    return any;
}

}  // namespace

void ElevatorComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr) {
        // Added as a unique element, so building the component again does not register the
        // callback twice. OnMoved is static and finds its platform through the entity it is given.
        spatial->MovedCallbacks.pushUniqueElement(&ElevatorComponent::OnMoved);
    }
}

NHashedString ElevatorComponent::GetSerialDataTag() {
    static NHashedString const tag("Elevator");
    return tag;
}

void ElevatorComponent::Tick(uint8_t group, float) {
    // The group is tested as a bit mask, and other ticks leave the velocity alone.
    if ((group & kTickGroupFixedStep) == 0 || owner == nullptr) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    RidersVelocity(owner, spatial->Game_Curr.Velocity);
}

bool ElevatorComponent::IsRiderInside(NEntity* rider, int32_t& push) { return RiderInside(owner, rider, push); }

bool ElevatorComponent::IsRiderOverhanging(NEntity* rider, int32_t& push) { return RiderOverhanging(owner, rider, push); }

void ElevatorComponent::OnMoved(NEntity* entity, NVec3 const&, bool stopped) {
    if (!stopped || entity == nullptr) return;
    // A move cut short by a blocking contact leaves the platform between pixels; its riders follow the snap.
    if (NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>()) spatial->SnapToWholePixels();
}

NHashedString ElevatorCallerComponent::GetSerialDataTag() {
    static NHashedString const tag("ElevatorCaller");
    return tag;
}

void ElevatorCallerComponent::Tick(uint8_t group, float) {
    if ((group & kTickGroupFixedStep) == 0 || owner == nullptr) return;
    // The handle is resolved on each fixed step, so an elevator that has gone away is noticed and
    // searched for again instead of being used through an old pointer.
    NEntity* const elevator = CastRelated<NEntity>(FindElevator().GetObject());
    NSpatialComponent* const spatial = elevator != nullptr ? elevator->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial == nullptr) return;
    // The riders are those of the landing, the velocity is that of the elevator. With riders on
    // both, whichever component ticks later in the step decides.
    RidersVelocity(owner, spatial->Game_Curr.Velocity);
}

bool ElevatorCallerComponent::IsRiderInside(NEntity* rider, int32_t& push) { return RiderInside(owner, rider, push); }

bool ElevatorCallerComponent::IsRiderOverhanging(NEntity* rider, int32_t& push) { return RiderOverhanging(owner, rider, push); }

NHandle ElevatorCallerComponent::FindElevator() {
    if (CalledElevator.GetObject() != nullptr) return CalledElevator;
    // A handle that no longer names anything is cleared first, so each failing path below returns
    // an empty handle and the next call searches again.
    CalledElevator = NHandle();
    NTagComponent* const tags = owner != nullptr ? owner->GetComponent<NTagComponent>() : nullptr;
    if (tags == nullptr || tags->tags.count == 0) return CalledElevator;
    NUtilVector<NHandle> tagged;
    NEntityFactory::FindEntitiesByTag(tags->tags[0], tagged);
    for (uint32_t i = 0; i < tagged.count; ++i) {
        NEntity* const candidate = CastRelated<NEntity>(tagged[i].GetObject());
        // Other entities, the caller among them, may carry the same tag, so the elevator component
        // is what identifies the target.
        if (candidate != nullptr && candidate->GetComponent<ElevatorComponent>() != nullptr) {
            CalledElevator = candidate->GetHandle();
            break;
        }
    }
    return CalledElevator;
}
