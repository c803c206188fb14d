#pragma once
// The base of the concrete collision shapes (point, box, sphere, quad, triangle mesh, and the world's
// tile collision): controller, local offset, filter type, enabled and primary flags, default and current
// response, and the five callback lists through which the shape's owner decides whether it pings,
// blocks and is touched.
//
// The world's tile collision derives from this class too and overrides BuildExpandedCollisions (elements
// for the tiles under the swept bounds, each carrying its tile type as surface), TestOverlapAt,
// PingsOther, BlocksOther and BlocksOtherResult (answered by the contact's surface) and
// RetestNonBlocking (true for tile types that may be reported again within one sweep; such a kind must
// itself leave out elements it already reported, or the sweep only ends at its pass bound).

#include <cstdint>

#include "NCollisionInterface.h"
#include "NCollisionInterfaceController.h"
#include "NDelegate.h"

class NCollisionInstance : public NCollisionInterface {
    N_DECLARE_RTTI(NCollisionInstance, NCollisionInterface)
public:
    typedef NDelegate<bool, NCollisionInterface*, NCollisionInterface*, NCollisionResult const&> ContactList;  // (self, other, contact)
    typedef NDelegate<bool, NCollisionInterface*, NCollisionInterface*> PairList;                            // (self, other)

    ContactList hitList;          // IHitOther: this shape, moving, touched another
    ContactList hitByList;        // OtherHitMe: another shape touched this one
    PairList blockList;           // IBlockOther: does this shape block the other at all
    ContactList blockResultList;  // IBlockOtherResult: does it block this particular contact
    PairList respondList;         // IRespondTo: does it ping (report touches by) the other
    // The fields below and a box's half extents, which a sweep reads for every shape near the mover, share
    // one cache line.
    alignas(64) NCollisionInterfaceController* controller;  // not owned; null: a trace primitive, never touched
    CollisionResponse collisionResponse;         // current
    CollisionResponse defaultCollisionResponse;
    uint64_t filterType;
    bool collisionEnabled;
    NVec3 localOffset;
    bool primary;

    explicit NCollisionInstance(EEnforcement enforcement = kEnforce);  // slide/slide, filter 1, enabled, no controller
    ~NCollisionInstance() override;

    bool MatchesFilter(NCollisionInterface const* ignored, uint64_t const* mask) const override;
    bool IsTracePrimitive() const override;
    bool PingsOther(NCollisionInterface* other, NCollisionResult const* contact) override;   // respond list; false when empty
    bool BlocksOther(NCollisionInterface* other, NCollisionResult const* contact) override;  // block list; false when empty
    // False unless BlocksOther; then the block-with-contact list, or true when that list is empty.
    bool BlocksOtherResult(NCollisionInterface* other, NCollisionResult const& contact) override;
    bool IHitOther(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) override;
    bool OtherHitMe(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) override;
    bool IBlockOther(NCollisionInterface* self, NCollisionInterface* other) override;
    bool IBlockOtherResult(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) override;
    bool IRespondTo(NCollisionInterface* self, NCollisionInterface* other) override;
    void SetController(NCollisionInterfaceController* c) override { controller = c; }
    NCollisionInterfaceController* GetController() const override { return controller; }
    void SetDefaultCollisionResponseType(CollisionResponse response) override;  // the current response follows
    CollisionResponse GetDefaultCollisionResponseType() const override { return defaultCollisionResponse; }
    void SetCollisionResponseType(CollisionResponse response) override { collisionResponse = response; }
    CollisionResponse GetCollisionResponseType() const override { return collisionResponse; }
    void SetCollisionFilterType(uint64_t type) override { filterType = type; }
    uint64_t GetCollisionFilterType() const override { return filterType; }
    void SetCollision(bool enabled) override { collisionEnabled = enabled; }
    bool GetCollision() const override { return collisionEnabled; }
    void SetPrimary(bool p) override { primary = p; }
    bool GetPrimary() const override { return primary; }
    NVec3 GetLocalOffset() const override { return localOffset; }
    void SetLocalOffset(NVec3 const& offset) override { localOffset = offset; }
    NVec3 GetFacingLocalOffset() override;
    NVec3 GetWorldPosition() override;
    bool RetestNonBlocking(NCollisionResult const& contact) override;  // false

    // The controller's scale, or (1, 1, 1) without a controller.
    NVec3 GetControllerScale() const;
    // The smallest component of the controller's scale (1 without a controller).
    float GetMinControllerScale() const;
};
