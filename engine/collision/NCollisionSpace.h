#pragma once
// The registry of every collision interface in the process and the place where collision queries are
// answered: swept moves with their collision responses, and static overlap tests.
//
// Each pass of a query takes the interfaces whose bounds may meet its swept bounds from a uniform grid
// (the broad phase, below), in registration order, rejects pairs with a cheap filter (identity,
// controller, 2D bounds, filter mask, owners, earlier results: every check only rejects, so their order
// changes no answer, and the cheapest go first), and asks each remaining interface to expand itself
// against the moving shape; the mover's reference point is traced against the elements. Contacts stop
// kMargin short of the surface. A sweep skips passes over moves of no length, which cannot meet anything.
//
// A touch (a contact that does not block) leaves the move as it was, and the next pass looks again
// along the same stretch. Such passes reuse what the first pass over the stretch found: the interfaces
// that passed the filter's checks that no contact changes, and the traced elements of shapes whose
// expansion the contacts change only by leaving elements out (ContactsOnlyLeaveOutElements); only the
// filter mask, the earlier-results check (for the records added since; a record that turned an
// interface away keeps doing so) and the contact answers run again. So a crowd that touches often tests
// each pair once per stretch, not once per touch; a shape that cannot be met from the stretch's start (a
// box the mover stands well inside, OffersNothingFrom) is not expanded at all. Anything filed, moved or
// registered in the meantime starts the stretch's work afresh. The answers of a shape's lists are taken
// to depend on the shapes and the contact alone, as the game's do. A blocking contact starts a new
// stretch; when its bounds lie within the last one's, it starts from the interfaces whose place passed
// there rather than from the grid.
//
// In a crowd most of the work is on pairs of actors' bodies that do lie close: plain boxes steered by
// plain spatial components. The space reads such a body's place, filter and owners straight from the box
// and its component (present values, with the arithmetic of the virtual functions, so every bit agrees)
// and asks the functions of every other kind of shape.
//
// The broad phase only narrows the walk: every interface it hands out still goes through the whole pair
// filter, and the answers are those of a walk over the whole list. It files each interface under the
// grid cells its bounds cover, as they were when it was filed. Interfaces move without telling the
// space, so it files everything again at the first query of each fixed step (when the fixed-step clock
// shows a new game time; at every query when no clock is installed), files a swept mover under the
// whole reach of its move (the end of a sweep is never further from its start than the move is long),
// and files again at once what NotifyMoved names (the spatial component names its primitives after
// every move, placement and teleport). Only a shape moved by other means in the middle of a step is
// met at its old place until the step ends. Shapes with bounds too large for the grid (the world's tile
// collision, a shape with a position that is not a number) are handed to every query.
//
// Main thread only. The element list is shared by all queries, so a function called during a query (a
// callback list, AdjustContact) must not start another one.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "NAABB.h"
#include "NCollisionResult.h"
#include "NExpandedCollision.h"
#include "NUtilVector.h"
#include "NVec3.h"

class NCollisionBox;
class NCollisionInterface;
class NCollisionInterfaceController;
class NEntity;
class NSpatialComponent;
struct NAABB;

// The world's up direction: (0, 0, 1) until the game sets up its player, which makes it (0, -1, 0) (up is
// -y on screen). It splits slide responses into their vertical and lateral parts and tells floors from
// walls. Defined beside the camera, whose reference up it is too.
extern NVec3 WorldUpVector;

// The part of v along WorldUpVector (zero while that is zero), and the lateral rest.
inline NVec3 AlongWorldUp(NVec3 const& v) {
    NVec3 const up = WorldUpVector;
    float const uu = up.Dot(up);
    return uu > 0.0f ? up * (v.Dot(up) / uu) : NVec3();
}
inline NVec3 LateralToWorldUp(NVec3 const& v) { return v - AlongWorldUp(v); }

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
    static constexpr float kCellSize = 32.0f;          // broad-phase grid cell: a few actors or tiles wide
    static constexpr int kMaxCellSpan = 16;            // bounds wider or taller than this many cells are handed to every query

    NUtilVector<NCollisionInterface*> interfaces;  // in registration order; not owned
    float margin;                                  // kMargin
    bool useBroadPhase = true;                     // false: every query walks the whole list (the reference the grid must agree with)

    static NCollisionSpace* GetInstance();   // created on first use
    static NCollisionSpace* PeekInstance();  // null when there is none
    static void DestroyInstance();           // deletes the space; interfaces still alive are not touched

    void RegisterInterface(NCollisionInterface* shape);    // appended unless already present
    void UnregisterInterface(NCollisionInterface* shape);  // removed; the others keep their order
    // Files the interface again under its present bounds (after its controller moved it outside a sweep).
    void NotifyMoved(NCollisionInterface* shape);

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
    // The checks of FilterPair that no contact of the running query changes: identity, controller, bounds,
    // filter mask and owners. True to skip.
    bool RejectedBeforeContacts(NCollisionInterface* moving, NCollisionInterface* other, NAABB const& sweptBounds, uint64_t flags, uint64_t const* mask);
    // Its parts: identity, controller and bounds; and filter mask and owners.
    bool RejectedByPlace(NCollisionInterface* moving, NCollisionInterface* other, NAABB const& sweptBounds);
    bool RejectedByFilterOrOwners(NCollisionInterface* moving, NCollisionInterface* other, uint64_t flags, uint64_t const* mask);
    // The rest: a non-blocking interface already among the results is not met again unless it asks to be.
    // Looks at the records from the first one given.
    static bool RejectedByEarlierContacts(NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NCollisionInterface* other,
                                          uint32_t firstRecord = 0);
    // Replaces contact with a nearer accepted contact of the other interface, when it offers one.
    void FindNearestContact(NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NCollisionInterface* other, NAABB const& sweptBounds,
                            NCollisionResult& contact, NVec3 const& start, NVec3 const& end);
    // Records the contact and applies the mover's response to start and end; sets done when the sweep ends.
    void ResolveContact(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, int& blockingPasses, NCollisionResult const& contact,
                        NVec3& start, NVec3& end, bool& done, uint64_t flags);
    // Appends the other's overlap contacts with the shape at p; true when it reported any.
    bool OverlapInterface(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, NCollisionInterface* other, NVec3 const& p);

private:
    struct Candidate {
        uint32_t slot;
        uint64_t serial;  // tells the interface from a later one in the same slot
    };
    // An element hit of one interface on the running stretch: what the trace wrote of a candidate record
    // (the rest of a fresh record is as constructed), kept without the record's own copy of an element.
    struct TracedHit {
        NExpandedCollision element;
        float fraction = 0.0f;
        NVec3 point, normal;
        uint32_t entry = 0;  // its interface in Stretch::entries
    };
    // An interface that passed RejectedBeforeContacts on the running stretch of a sweep.
    struct StretchEntry {
        Candidate candidate;
        bool keepsHits = false;    // contacts only leave its elements out: traced once
        bool boxSides = false;     // a plain box met by a box mover: its sides are traced directly
        bool traced = false;
        uint32_t recordsSeen = 0;  // the results already looked at by the earlier-results check
        uint32_t firstHit = 0;     // its hits in Stretch::hits
        uint32_t hitCount = 0;
        // The walk by nearness: the pass its checks last ran in, their answer then, and whether it is
        // gone or turned away for good.
        uint32_t checkedPass = 0;
        bool passedOver = false;
        bool dropped = false;
    };
    // What a sweep found along one stretch (start to end) of its move, for the passes that follow a touch.
    struct Stretch {
        bool valid = false;
        NVec3 start, end;
        uint64_t epoch = 0;
        std::vector<StretchEntry> entries;
        std::vector<TracedHit> hits;
        // When every entry keeps its hits, all are traced on the first pass and each pass walks the hits
        // nearest first (ties in the order a walk of the entries meets them), stopping at the first one
        // accepted: that is the contact the walk of the entries would settle on, as the answers depend on
        // the shapes and the contact alone. A crowd's many touches on one stretch then cost a pass each
        // only the hits in front of the next contact, not every entry again.
        bool byNearness = false;
        uint32_t pass = 0;
        size_t front = 0;             // the hits before it belong to dropped entries
        std::vector<uint32_t> nearest;  // hits by nearness
        // The interfaces whose place passed the bounds of the sweep's last stretch (in the grid's order, or
        // in registration order when placedInOrder). A later stretch of the same sweep whose bounds lie
        // within those, with nothing filed since, starts from them instead of the grid: whatever the
        // larger bounds turned away, the smaller turn away too.
        bool placedValid = false;
        bool placedInOrder = false;
        uint64_t placedEpoch = 0;
        NAABB placedBounds;
        std::vector<Candidate> placed;
    };
    // One per nesting level of sweeps: a callback that breaks the rule and sweeps gets its own.
    class StretchLevel {
    public:
        explicit StretchLevel(NCollisionSpace& space);
        ~StretchLevel();
        Stretch& stretch;

    private:
        NCollisionSpace& space;
    };
    // One registered interface in the broad phase (one cache line: a query reads many).
    struct alignas(64) BroadPhaseEntry {
        NCollisionInterface* shape = nullptr;  // null: a free slot
        uint64_t serial = 0;                   // registration order
        int32_t cell[4] = {0, 0, -1, -1};      // min x, min y, max x, max y of the cells it is filed under
        bool always = false;                   // handed to every query instead
        uint32_t stamp = 0;                    // the last query that took it
        // Set when the shape is a plain box steered by a plain spatial component (an actor's body): its
        // place is then read straight from the two, with the same arithmetic as its virtual functions.
        // Each use checks that the box still has that controller and no local offset.
        NCollisionBox* box = nullptr;
        NSpatialComponent* spatial = nullptr;
    };
    // The shape's world position as GetWorldPosition answers, read straight from its box and component;
    // false when the shape is not a plain box read directly (ask its functions then).
    static bool DirectPosition(BroadPhaseEntry const& entry, NVec3& position);
    // Its present bounds with the margin, as GetSweptBounds(p, p, kBoundsWithMargin) answers, given the
    // position DirectPosition found.
    static NAABB DirectBoundsAt(BroadPhaseEntry const& entry, NVec3 const& position);
    static void DescribeShape(BroadPhaseEntry& entry);  // sets or clears box and spatial
    // The spatial component steering the shape when its record reads it directly, else null.
    NSpatialComponent* SteeringSpatial(NCollisionInterface* shape) const;
    // IsTracePrimitive() || !MatchesFilter(mask) of a gathered interface, read directly from a plain box
    // (whose class overrides neither).
    static bool SwitchedOff(BroadPhaseEntry const& entry, NCollisionInterface* other, NCollisionInterface* moving, uint64_t const* mask);
    // The mover's side of the owner checks, the same for every pair of a stretch: its base and whether it
    // is attached, each found when first needed (the checks only read them).
    struct MoverBase {
        NEntity* Of(NSpatialComponent* mover);
        bool Attached(NSpatialComponent* mover);  // its owner has an attachment component

    private:
        NEntity* base = nullptr;
        bool baseKnown = false;
        int attached = -1;  // -1: not asked yet
    };
    // RejectedByFilterOrOwners for a gathered interface; when the mover's record (null: none) and the
    // other's both read directly, the controllers and owners are taken from them.
    bool RejectedByFilterOrOwnersOf(BroadPhaseEntry const& entry, BroadPhaseEntry const* moverEntry, MoverBase& moverBase, NCollisionInterface* moving,
                                    NCollisionInterface* other, uint64_t flags, uint64_t const* mask);
    // Its direct part: both records read directly (DirectPosition holds for each).
    bool RejectedByFilterOrOwnersDirect(BroadPhaseEntry const& entry, BroadPhaseEntry const& moverEntry, MoverBase& moverBase, NCollisionInterface* moving,
                                        NCollisionInterface* other, uint64_t flags, uint64_t const* mask);

    void File(uint32_t slot, NAABB const& bounds);  // under the cells of the bounds, or in the always list
    void Unfile(uint32_t slot);
    // When the bounds fall in exactly the cells the slot is filed under, notes the filing as File would
    // without touching the cells, and answers true; false otherwise (nothing done).
    bool RefileInPlace(uint32_t slot, NAABB const& bounds);
    void RefileAll();                               // every interface under its present bounds
    void RefileIfStale();                           // RefileAll at the first query of a fixed step
    bool PresentBounds(NCollisionInterface* shape, NAABB& bounds);  // false: hand it to every query
    // The interfaces whose bounds may meet the query bounds, into candidates; true when they are already in
    // registration order (a walk over the whole list), false when they come in the grid's order.
    bool GatherCandidates(NAABB const& bounds);
    void GatherCandidatesInOrder(NAABB const& bounds);  // the same, always in registration order
    static void SortCandidates(std::vector<Candidate>& list);  // into registration order
    NCollisionInterface* Live(Candidate const& c) const;  // null when that interface is gone
    static bool CellRange(NAABB const& bounds, int32_t range[4]);  // false when too large or not finite
    static uint64_t CellKey(int32_t x, int32_t y);
    // After a sweep: files the mover under everything its move could reach from its start.
    void FileMoverByReach(NCollisionInterface* moving, NVec3 const& start, float length);
    Stretch& StretchAtDepth();  // the storage of the next nesting level, made on first use
    // The interfaces of the stretch that pass the checks no contact changes, in registration order.
    void BeginStretch(Stretch& stretch, NCollisionInterface* moving, NAABB const& bounds, NVec3 const& start, NVec3 const& end, uint64_t flags,
                      uint64_t const* mask);
    // Traces the entry's elements, expanded as for no contacts, into the stretch's hits (from entry.firstHit).
    void TraceEntry(Stretch& stretch, StretchEntry& entry, uint32_t index, NCollisionInterface* other, NCollisionInterface* moving, NAABB const& bounds,
                    NVec3 const& start, NVec3 const& end);
    // One pass along the stretch: the nearest accepted contact of its interfaces, as FindNearestContact.
    void NearestContactOnStretch(Stretch& stretch, NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NAABB const& bounds,
                                 NCollisionResult& contact, NVec3 const& start, NVec3 const& end, uint64_t const* mask);
    // The same pass as NearestContactOnStretch, walking the hits by nearness (Stretch::byNearness).
    void NearestContactByNearness(Stretch& stretch, NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NAABB const& bounds,
                                  NCollisionResult& contact, NVec3 const& start, NVec3 const& end, uint64_t const* mask);
    // FindNearestContact's answer for one traced element hit; true when it took the hit as the contact.
    // The candidate is the trace's record, completed here (and left so whatever the answer).
    bool OfferHit(NCollisionInterface* moving, NCollisionInterface* other, NExpandedCollision const& element, NCollisionResult& candidate,
                  NCollisionResult& contact);
    // OfferHit for a hit kept on the stretch.
    bool OfferTracedHit(NCollisionInterface* moving, NCollisionInterface* other, TracedHit const& hit, NCollisionResult& contact);

    NCollisionSpace();
    ~NCollisionSpace();
    NCollisionSpace(NCollisionSpace const&) = delete;
    NCollisionSpace& operator=(NCollisionSpace const&) = delete;

    NUtilVector<NExpandedCollision> elements;       // filled by expansions; kept between queries, never shrunk
    NUtilVector<NCollisionResult> overlapScratch;   // one interface's overlap contacts
    std::vector<BroadPhaseEntry> entries;           // by slot
    std::vector<uint32_t> freeSlots;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;  // cell -> slots filed under it
    std::vector<uint32_t> alwaysSlots;              // slots handed to every query
    std::vector<Candidate> candidates;              // of the running pass
    uint64_t nextSerial = 0;
    uint64_t epoch = 0;  // grows whenever an interface is registered, removed or filed
    std::vector<std::unique_ptr<Stretch>> stretches;  // by sweep nesting level
    size_t stretchDepth = 0;
    uint32_t queryStamp = 0;
    float filedAtTime = 0.0f;
    bool filedOnce = false;

    static NCollisionSpace* instance;
};
