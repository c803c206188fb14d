#pragma once
// Anything that can be touched in the collision space. Constructing one registers it in the space and
// destroying it removes it, so a shape takes part in every query for as long as it exists; switching
// its collision off or giving it a filter type no mask matches keeps it out of tests.
//
// Shapes do not test one another directly: for a swept move the stationary shape expands itself against
// the moving one into primitive elements (BuildExpandedCollisions) and the mover's reference point is
// traced against them. Static overlap is answered by the stationary shape (TestOverlapAt).

#include <cstdint>

#include "NAABB.h"
#include "NCollisionResult.h"
#include "NRTTIBase.h"
#include "NUtilVector.h"
#include "NVec3.h"

class NCollisionInterfaceController;

class NCollisionInterface : public NRTTIBase {
    N_DECLARE_RTTI(NCollisionInterface, NRTTIBase)
public:
    // Bounds flags.
    static constexpr uint32_t kBoundsWithMargin = 1;       // grown by the collision-space margin on every side
    static constexpr uint32_t kBoundsWithLocalOffset = 2;  // moved by the facing local offset

    uint32_t broadPhaseSlot;  // the collision space's record of this interface; kept by the space

    explicit NCollisionInterface(EEnforcement enforcement = kEnforce);  // registers in the collision space
    ~NCollisionInterface() override;                                      // leaves the collision space

    // Appends the elements this (stationary) shape offers to the moving shape; false when it cannot.
    virtual bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                         NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) = 0;
    virtual bool MatchesFilter(NCollisionInterface const* ignored, uint64_t const* mask) const = 0;  // filter type shares a bit with *mask and collision on
    // Appends the contacts of the counterpart placed at the position; true when it overlaps.
    virtual bool TestOverlapAt(NCollisionInterface* counterpart, NVec3 const& position, NCollisionInterface* moving, NUtilVector<NCollisionResult>& out) = 0;
    virtual NAABB GetLocalBounds() = 0;
    virtual NAABB GetBounds(uint32_t flags);                                    // local bounds, with the flags above
    virtual NAABB GetSweptBounds(NVec3 const& from, NVec3 const& to, uint32_t flags);  // GetBounds swept along from -> to
    virtual bool IsTracePrimitive() const = 0;                                  // true without a controller: never touched
    virtual bool PingsOther(NCollisionInterface* other, NCollisionResult const* contact) = 0;
    virtual bool BlocksOther(NCollisionInterface* other, NCollisionResult const* contact) = 0;
    virtual bool BlocksOtherResult(NCollisionInterface* other, NCollisionResult const& contact) = 0;
    virtual bool IHitOther(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) = 0;
    virtual bool OtherHitMe(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) = 0;
    virtual bool IBlockOther(NCollisionInterface* self, NCollisionInterface* other) = 0;
    virtual bool IBlockOtherResult(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) = 0;
    virtual bool IRespondTo(NCollisionInterface* self, NCollisionInterface* other) = 0;
    virtual void SetController(NCollisionInterfaceController* controller) = 0;
    virtual NCollisionInterfaceController* GetController() const = 0;
    virtual void SetDefaultCollisionResponseType(CollisionResponse response) = 0;
    virtual CollisionResponse GetDefaultCollisionResponseType() const = 0;
    virtual void SetCollisionResponseType(CollisionResponse response) = 0;
    virtual CollisionResponse GetCollisionResponseType() const = 0;
    virtual void SetCollisionFilterType(uint64_t filterType) = 0;
    virtual uint64_t GetCollisionFilterType() const = 0;
    virtual void SetCollision(bool enabled) = 0;
    virtual bool GetCollision() const = 0;
    virtual void SetPrimary(bool primary) = 0;
    virtual bool GetPrimary() const = 0;
    virtual NVec3 GetLocalOffset() const = 0;
    virtual void SetLocalOffset(NVec3 const& offset) = 0;
    virtual NVec3 GetFacingLocalOffset() = 0;  // the local offset mirrored by the owner's facing
    virtual NVec3 GetWorldPosition() = 0;      // the controller's position plus the facing local offset
    virtual bool RetestNonBlocking(NCollisionResult const& contact) = 0;  // may a non-blocking contact be reported again in one sweep
    // True when the contacts handed to BuildExpandedCollisions change its elements only by leaving some out,
    // those LeavesOutElement names (the rest reads only the shapes and their places): a sweep then expands
    // and traces the shape once for all its passes over one stretch of its move. False by default.
    virtual bool ContactsOnlyLeaveOutElements() const { return false; }
    // Whether BuildExpandedCollisions, handed these contacts, leaves the element out; false here.
    virtual bool LeavesOutElement(NUtilVector<NCollisionResult> const& contacts, NExpandedCollision const& element);
    // True only when no element this shape would offer the moving shape can be met by a reference point
    // whatever move it makes from start (a point well inside a closed outline of sides that face outwards
    // meets none of them): a sweep then need not expand the shape. False whenever that is not certain.
    virtual bool OffersNothingFrom(NCollisionInterface* moving, NVec3 const& start);
};
