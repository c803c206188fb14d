/*
 * Answers the space's questions about a shape from its stored fields and its owner's callback
 * lists. The yes-or-no answers narrow step by step: MatchesFilter needs no callback, BlocksOther
 * asks about the pair, and BlocksOtherResult asks about a single contact only once the pair
 * blocks. Positions are worked out afresh on each call from the controller and the mirrored
 * offset, so nothing here has to be updated when the owner moves or turns.
 */
#include "NCollisionInstance.h"

#include <cmath>

#include "NCollisionHooks.h"
#include "ResolveComponent.h"

NCollisionInstance::NCollisionInstance(EEnforcement enforcement)
    : NCollisionInterface(enforcement),
      controller(nullptr),
      collisionResponse(kCollisionResponseSlide),
      defaultCollisionResponse(kCollisionResponseSlide),
      filterType(1),
      collisionEnabled(true),
      localOffset(),
      primary(false) {}

NCollisionInstance::~NCollisionInstance() {}

bool NCollisionInstance::MatchesFilter(NCollisionInterface const*, uint64_t const* mask) const {
    // One shared bit is enough: type 6 passes a mask of 4, type 1 does not. A null mask matches
    // nothing.
    return mask != nullptr && (filterType & *mask) != 0 && collisionEnabled;
}

bool NCollisionInstance::IsTracePrimitive() const { return controller == nullptr; }

bool NCollisionInstance::PingsOther(NCollisionInterface* other, NCollisionResult const*) {
    // An empty list is answered here, so the result never depends on what a delegate without
    // functions returns.
    if (respondList.functions.count == 0) return false;
    return respondList(this, other);
}

bool NCollisionInstance::BlocksOther(NCollisionInterface* other, NCollisionResult const*) {
    if (blockList.functions.count == 0) return false;
    return blockList(this, other);
}

bool NCollisionInstance::BlocksOtherResult(NCollisionInterface* other, NCollisionResult const& contact) {
    // The pair is asked through the virtual call with a null contact, so an override of
    // BlocksOther has to cope with null.
    if (!BlocksOther(other, nullptr)) return false;
    if (blockResultList.functions.count == 0) return true;
    return blockResultList(this, other, contact);
}

bool NCollisionInstance::IHitOther(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    return hitList(self, other, contact);
}

bool NCollisionInstance::OtherHitMe(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    return hitByList(self, other, contact);
}

bool NCollisionInstance::IBlockOther(NCollisionInterface* self, NCollisionInterface* other) { return blockList(self, other); }

bool NCollisionInstance::IBlockOtherResult(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    return blockResultList(self, other, contact);
}

bool NCollisionInstance::IRespondTo(NCollisionInterface* self, NCollisionInterface* other) { return respondList(self, other); }

void NCollisionInstance::SetDefaultCollisionResponseType(CollisionResponse response) {
    defaultCollisionResponse = response;
    // Replaces whatever response was current; setting only the current one leaves the default
    // untouched.
    SetCollisionResponseType(response);
}

NVec3 NCollisionInstance::GetFacingLocalOffset() {
    // A zero offset mirrors to itself: most shapes (walls, floors) skip the look-up, which every query
    // makes for every shape it visits.
    if (localOffset.x == 0.0f && localOffset.y == 0.0f && localOffset.z == 0.0f) return localOffset;
    NCollisionHooks const& hooks = NCollisionHooks::Get();
    NVec3 scale;
    // The scale is read only after the hook returned true. With (-1, 1, 1) an offset of (2, 1, 0)
    // becomes (-2, 1, 0).
    return hooks.getFacingScale != nullptr && hooks.getFacingScale(this, scale) ? localOffset * scale : localOffset;
}

NVec3 NCollisionInstance::GetWorldPosition() {
    NVec3 const offset = GetFacingLocalOffset();
    if (controller == nullptr) return offset;
    return offset + controller->GetPosition();
}

bool NCollisionInstance::RetestNonBlocking(NCollisionResult const&) { return false; }

NVec3 NCollisionInstance::GetControllerScale() const {
    if (controller == nullptr) return NVec3(1.0f, 1.0f, 1.0f);
    return controller->GetScale();
}

float NCollisionInstance::GetMinControllerScale() const {
    NVec3 const s = GetControllerScale();
    // The comparison is signed, so a mirrored scale of (-1, 1, 1) gives -1, not 1.
    return std::fmin(s.x, std::fmin(s.y, s.z));
}
