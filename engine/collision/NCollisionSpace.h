#pragma once
// The registry of every collision interface in the process and the place where collision queries are
// answered: swept moves with their collision responses, and static overlap tests.
//
// There is no spatial partitioning: every pass of a query walks the whole list (a sweep skips passes over
// moves of no length, which cannot meet anything), rejects pairs with a cheap filter
// (identity, controller, filter mask, owners, earlier results, 2D bounds), and asks each remaining
// interface to expand itself against the moving shape; the mover's reference point is traced against
// the elements. Contacts stop kMargin short of the surface.
//
// Main thread only. The element list is shared by all queries, so a function called during a query (a
// callback list, AdjustContact) must not start another one.

#include <cstdint>

#include "NCollisionResult.h"
#include "NExpandedCollision.h"
#include "NUtilVector.h"
#include "NVec3.h"

class NCollisionInterface;
struct NAABB;

// The world's up direction: (0, 0, 1) until the game sets up its player, which makes it (0, -1, 0) (up is
// -y on screen). It splits slide responses into their vertical and lateral parts and tells floors from
// walls. Defined beside the camera, whose reference up it is too.
extern NVec3 WorldUpVector;

class NCollisionSpace {
public:
    static constexpr float kMargin = 0.015f;  // how far in front of a surface a moving shape stops
    static constexpr int kMaxBlockingPasses = 5;  // blocking contacts resolved in one sweep before it ends at the last
    // Passes of any kind in one sweep. A shape that keeps asking for its non-blocking contacts to be
    // tested again would otherwise hold the sweep for ever; this many passes means that has happened.
    static constexpr int kMaxSweepPasses = 32;

    // Query flags.
    static constexpr uint64_t kFlagStopAtContacts = 1;  // the rest of the move is dropped after any blocking contact
    static constexpr uint64_t kFlagBlockingOnly = 4;    // skip others of entities with a collision component that do not block the mover

    NUtilVector<NCollisionInterface*> interfaces;  // in registration order; not owned
    float margin;                                  // kMargin

    static NCollisionSpace* GetInstance();   // created on first use
    static NCollisionSpace* PeekInstance();  // null when there is none
    static void DestroyInstance();           // deletes the space; interfaces still alive are not touched

    void RegisterInterface(NCollisionInterface* shape);    // appended unless already present
    void UnregisterInterface(NCollisionInterface* shape);  // removed; the others keep their order

    // Moves the shape from one controller position to another: appends one record per resolved contact in
    // the order met, then a final record whose point is where the move ends; the points of all records in
    // the vector have the shape's facing local offset removed. True when the vector then holds exactly one
    // record (nothing was met, given an empty vector). A non-finite or overflowing move is refused with a
    // log line: the final record then stays at from, and the answer is false. Null flags or mask count as 0.
    bool Sweep(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, NVec3 const& from, NVec3 const& to, uint64_t const* flags,
               uint64_t const* mask);
    // Appends the contacts of every interface that overlaps the shape placed at the position; true when
    // the vector is not empty afterwards. A non-finite position tests nothing (logged).
    bool OverlapTest(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, NVec3 const& position, uint64_t const* flags, uint64_t const* mask);

    // True to skip the pair (see the class comment for the order of the checks).
    bool FilterPair(NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NCollisionInterface* other, NAABB const& sweptBounds,
                    uint64_t flags, uint64_t const* mask);
    // Replaces contact with a nearer accepted contact of the other interface, when it offers one.
    void FindNearestContact(NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NCollisionInterface* other, NAABB const& sweptBounds,
                            NCollisionResult& contact, NVec3 const& start, NVec3 const& end);
    // Records the contact and applies the mover's response to start and end; sets done when the sweep ends.
    void ResolveContact(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, int& blockingPasses, NCollisionResult const& contact,
                        NVec3& start, NVec3& end, bool& done, uint64_t flags);
    // Appends the other's overlap contacts with the shape at p; true when it reported any.
    bool OverlapInterface(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, NCollisionInterface* other, NVec3 const& p);

private:
    NCollisionSpace();
    ~NCollisionSpace();
    NCollisionSpace(NCollisionSpace const&) = delete;
    NCollisionSpace& operator=(NCollisionSpace const&) = delete;

    NUtilVector<NExpandedCollision> elements;       // filled by expansions; kept between queries, never shrunk
    NUtilVector<NCollisionResult> overlapScratch;   // one interface's overlap contacts

    static NCollisionSpace* instance;
};
