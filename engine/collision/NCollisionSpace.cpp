#include "NCollisionSpace.h"

#include <algorithm>
#include <cmath>

#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionInterfaceController.h"
#include "NComponent.h"
#include "NEntity.h"
#include "NFixedStepClock.h"
#include "NLogger.h"
#include "NSpatialComponent.h"
#include "NSurfaceOverrideComponent.h"
#include "ResolveComponent.h"
#include "TestExpandedCollision.h"

NCollisionSpace* NCollisionSpace::instance = nullptr;

namespace {

bool IsFinite(NVec3 const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A non-finite position comes from one broken entity and would repeat every step: one line is enough.
void LogRefusedOnce(bool& logged, char const* text) {
    if (logged) return;
    logged = true;
    LogLine(text);
}

bool sLoggedRefusedSweep = false;
bool sLoggedRefusedOverlap = false;
bool sLoggedPassBound = false;

// What the first loop of BeginStretch found of a gathered interface's place.
struct GatheredPlace {
    enum State : uint8_t { kGone, kAsk, kApart, kNear };  // gone; not read directly; read directly, and apart or near
    NVec3 centre;
    State state = kGone;
};
// Its storage between stretches (a stretch started under another's checks finds it empty and makes its own).
std::vector<GatheredPlace> sPlaceScratch;

// The one name both owner checks look up (made on first use, shared by the two).
NHashedString const& AttachmentName() {
    static NHashedString const name("NAttachmentComponent");
    return name;
}

}  // namespace

NCollisionSpace::NCollisionSpace() : margin(kMargin) {
    elements.locked = true;  // reused by every query: keep the storage once grown
}

NCollisionSpace::~NCollisionSpace() {}

NCollisionSpace* NCollisionSpace::GetInstance() {
    if (instance == nullptr) instance = new NCollisionSpace();
    return instance;
}

NCollisionSpace* NCollisionSpace::PeekInstance() { return instance; }

void NCollisionSpace::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

void NCollisionSpace::RegisterInterface(NCollisionInterface* shape) {
    if (shape == nullptr) return;
    uint32_t const known = shape->broadPhaseSlot;
    if (known < entries.size() && entries[known].shape == shape) return;
    interfaces.push(shape);
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries.size());
        entries.emplace_back();
    }
    ++epoch;
    BroadPhaseEntry& entry = entries[slot];
    entry = BroadPhaseEntry();
    entry.shape = shape;
    entry.serial = nextSerial++;
    DescribeShape(entry);
    shape->broadPhaseSlot = slot;
    // A new shape has no controller yet (its owner sets it next): every query sees it until it is filed.
    entry.always = true;
    alwaysSlots.push_back(slot);
}

void NCollisionSpace::UnregisterInterface(NCollisionInterface* shape) {
    if (shape == nullptr) return;
    uint32_t const slot = shape->broadPhaseSlot;
    if (slot < entries.size() && entries[slot].shape == shape) {
        Unfile(slot);
        entries[slot].shape = nullptr;
        freeSlots.push_back(slot);
        shape->broadPhaseSlot = 0xFFFFFFFFu;
    }
    interfaces.eraseElement(shape);
}

uint64_t NCollisionSpace::CellKey(int32_t x, int32_t y) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y); }

bool NCollisionSpace::CellRange(NAABB const& b, int32_t range[4]) {
    if (!(IsFinite(b.min) && IsFinite(b.max))) return false;
    float const lo[2] = {std::floor(b.min.x / kCellSize), std::floor(b.min.y / kCellSize)};
    float const hi[2] = {std::floor(b.max.x / kCellSize), std::floor(b.max.y / kCellSize)};
    for (int i = 0; i < 2; ++i) {
        if (!(hi[i] - lo[i] < static_cast<float>(kMaxCellSpan)) || !(std::fabs(lo[i]) < 1e9f) || !(std::fabs(hi[i]) < 1e9f)) return false;
    }
    range[0] = static_cast<int32_t>(lo[0]);
    range[1] = static_cast<int32_t>(lo[1]);
    range[2] = static_cast<int32_t>(hi[0]);
    range[3] = static_cast<int32_t>(hi[1]);
    return true;
}

bool NCollisionSpace::PresentBounds(NCollisionInterface* shape, NAABB& bounds) {
    // A trace primitive is never met; it may get a controller later, so it stays in every query (where
    // the pair filter turns it away at once) until the next filing.
    if (shape->IsTracePrimitive()) return false;
    NVec3 const p = shape->GetWorldPosition();
    bounds = shape->GetSweptBounds(p, p, NCollisionInterface::kBoundsWithMargin);
    return true;
}

void NCollisionSpace::File(uint32_t slot, NAABB const& bounds) {
    ++epoch;
    BroadPhaseEntry& entry = entries[slot];
    DescribeShape(entry);
    if (!CellRange(bounds, entry.cell)) {
        entry.always = true;
        alwaysSlots.push_back(slot);
        return;
    }
    entry.always = false;
    for (int32_t y = entry.cell[1]; y <= entry.cell[3]; ++y) {
        for (int32_t x = entry.cell[0]; x <= entry.cell[2]; ++x) cells[CellKey(x, y)].push_back(slot);
    }
}

void NCollisionSpace::Unfile(uint32_t slot) {
    ++epoch;
    BroadPhaseEntry& entry = entries[slot];
    auto removeFrom = [slot](std::vector<uint32_t>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == slot) {
                list[i] = list.back();
                list.pop_back();
                return;
            }
        }
    };
    if (entry.always) {
        removeFrom(alwaysSlots);
        entry.always = false;
    } else {
        for (int32_t y = entry.cell[1]; y <= entry.cell[3]; ++y) {
            for (int32_t x = entry.cell[0]; x <= entry.cell[2]; ++x) {
                auto const found = cells.find(CellKey(x, y));
                if (found != cells.end()) removeFrom(found->second);
            }
        }
    }
    entry.cell[0] = entry.cell[1] = 0;
    entry.cell[2] = entry.cell[3] = -1;
}

bool NCollisionSpace::RefileInPlace(uint32_t slot, NAABB const& bounds) {
    BroadPhaseEntry& entry = entries[slot];
    int32_t range[4];
    if (entry.always || !CellRange(bounds, range) || range[0] != entry.cell[0] || range[1] != entry.cell[1] || range[2] != entry.cell[2] ||
        range[3] != entry.cell[3]) {
        return false;
    }
    // Taken out of its cells and put back it would be filed just the same: only the news of the move is
    // kept (a stretch's work is started afresh after it, as after any filing).
    ++epoch;
    DescribeShape(entry);
    return true;
}

void NCollisionSpace::NotifyMoved(NCollisionInterface* shape) {
    if (shape == nullptr) return;
    uint32_t const slot = shape->broadPhaseSlot;
    if (slot >= entries.size() || entries[slot].shape != shape) return;
    NAABB bounds;
    // A crowd's members move a little every step and mostly stay in their cells, each holding many.
    bool const present = PresentBounds(shape, bounds);
    if (present && RefileInPlace(slot, bounds)) return;
    Unfile(slot);
    if (present) {
        File(slot, bounds);
    } else {
        entries[slot].always = true;
        alwaysSlots.push_back(slot);
        ++epoch;
    }
}

void NCollisionSpace::RefileAll() {
    for (uint32_t slot = 0; slot < entries.size(); ++slot) {
        BroadPhaseEntry& entry = entries[slot];
        if (entry.shape == nullptr) continue;
        DescribeShape(entry);  // once a step: a controller set since the last filing is seen
        NAABB bounds;
        int32_t range[4];
        bool const present = PresentBounds(entry.shape, bounds);
        bool const fits = present && CellRange(bounds, range);
        // Unchanged cells: nothing to do (the usual case for walls and floors).
        if (fits && !entry.always && range[0] == entry.cell[0] && range[1] == entry.cell[1] && range[2] == entry.cell[2] && range[3] == entry.cell[3]) continue;
        if (!fits && entry.always) continue;
        Unfile(slot);
        if (present) {
            File(slot, bounds);
        } else {
            entry.always = true;
            alwaysSlots.push_back(slot);
            ++epoch;
        }
    }
}

void NCollisionSpace::RefileIfStale() {
    if (NFixedStepClock::HasGameTime()) {
        float const now = NFixedStepClock::GameTime();
        if (filedOnce && now == filedAtTime) return;
        filedAtTime = now;
    }
    filedOnce = true;
    RefileAll();
}

bool NCollisionSpace::GatherCandidates(NAABB const& bounds) {
    candidates.clear();
    int32_t range[4];
    if (!useBroadPhase || !CellRange(bounds, range)) {
        // A query too large for the grid walks the whole list.
        for (uint32_t i = 0; i < interfaces.count; ++i) {
            uint32_t const slot = interfaces[i]->broadPhaseSlot;
            if (slot < entries.size() && entries[slot].shape == interfaces[i]) candidates.push_back(Candidate{slot, entries[slot].serial});
        }
        return true;
    }
    if (++queryStamp == 0) {
        for (BroadPhaseEntry& entry : entries) entry.stamp = 0;
        queryStamp = 1;
    }
    // Each candidate is written field by field where it is kept: a record built aside and copied in whole
    // would be read back before its two writes had landed, which stalls on every candidate of a crowd.
    auto const take = [this](uint32_t slot, BroadPhaseEntry& entry) {
        entry.stamp = queryStamp;
        candidates.emplace_back();
        Candidate& c = candidates.back();
        c.slot = slot;
        c.serial = entry.serial;
    };
    for (uint32_t slot : alwaysSlots) take(slot, entries[slot]);
    for (int32_t y = range[1]; y <= range[3]; ++y) {
        for (int32_t x = range[0]; x <= range[2]; ++x) {
            auto const found = cells.find(CellKey(x, y));
            if (found == cells.end()) continue;
            for (uint32_t slot : found->second) {
                BroadPhaseEntry& entry = entries[slot];
                if (entry.stamp != queryStamp) take(slot, entry);
            }
        }
    }
    return false;
}

void NCollisionSpace::SortCandidates(std::vector<Candidate>& list) {
    // Registration order, as a walk over the whole list meets them: earlier interfaces win ties.
    std::sort(list.begin(), list.end(), [](Candidate const& a, Candidate const& b) { return a.serial < b.serial; });
}

void NCollisionSpace::GatherCandidatesInOrder(NAABB const& bounds) {
    if (!GatherCandidates(bounds)) SortCandidates(candidates);
}

NCollisionInterface* NCollisionSpace::Live(Candidate const& c) const {
    if (c.slot >= entries.size()) return nullptr;
    BroadPhaseEntry const& entry = entries[c.slot];
    return entry.serial == c.serial ? entry.shape : nullptr;
}

bool NCollisionSpace::FilterPair(NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NCollisionInterface* other,
                                 NAABB const& sweptBounds, uint64_t flags, uint64_t const* mask) {
    return RejectedBeforeContacts(moving, other, sweptBounds, flags, mask) || RejectedByEarlierContacts(results, moving, other);
}

bool NCollisionSpace::RejectedBeforeContacts(NCollisionInterface* moving, NCollisionInterface* other, NAABB const& sweptBounds, uint64_t flags,
                                             uint64_t const* mask) {
    return RejectedByPlace(moving, other, sweptBounds) || RejectedByFilterOrOwners(moving, other, flags, mask);
}

void NCollisionSpace::DescribeShape(BroadPhaseEntry& entry) {
    entry.box = nullptr;
    entry.spatial = nullptr;
    NCollisionInterface* const shape = entry.shape;
    if (shape == nullptr || !(shape->GetClassName() == NCollisionBox::StaticGetClassName())) return;
    NCollisionBox* const box = static_cast<NCollisionBox*>(shape);
    NCollisionInterfaceController* const controller = box->controller;
    NSpatialComponent* const spatial = controller != nullptr ? Cast<NSpatialComponent>(controller->GetCollisionOwner()) : nullptr;
    // Only the plain class, whose GetPosition is its present position, and only as this box's controller.
    if (spatial == nullptr || !(spatial->GetClassName() == NSpatialComponent::StaticGetClassName()) ||
        static_cast<NCollisionInterfaceController*>(spatial) != controller) {
        return;
    }
    entry.box = box;
    entry.spatial = spatial;
}

NSpatialComponent* NCollisionSpace::SteeringSpatial(NCollisionInterface* shape) const {
    uint32_t const slot = shape->broadPhaseSlot;
    if (slot >= entries.size()) return nullptr;
    BroadPhaseEntry const& entry = entries[slot];
    if (entry.shape != shape || entry.box != shape || entry.box->controller != static_cast<NCollisionInterfaceController*>(entry.spatial)) return nullptr;
    return entry.spatial;
}

inline bool NCollisionSpace::DirectPosition(BroadPhaseEntry const& entry, NVec3& position) {
    NCollisionBox const* const box = entry.box;
    if (box == nullptr || box->controller != static_cast<NCollisionInterfaceController*>(entry.spatial)) return false;
    NVec3 const& offset = box->localOffset;
    if (!(offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)) return false;
    // GetWorldPosition: an offset of zero needs no facing, and is added as it is (it may be -0).
    position = offset + entry.spatial->Game_Curr.Position;
    return true;
}

inline NAABB NCollisionSpace::DirectBoundsAt(BroadPhaseEntry const& entry, NVec3 const& p) {
    NAABB bounds;
    // GetSweptBounds over NAABB(halfExtents), step by step in the same order, so that every bit agrees.
    bounds = NAABB(entry.box->halfExtents);
    float const m = kMargin;
    bounds.min -= NVec3(m, m, m);
    bounds.max += NVec3(m, m, m);
    NAABB const path(p, p);
    bounds.min += path.min;
    bounds.max += path.max;
    return bounds;
}

bool NCollisionSpace::RejectedByPlace(NCollisionInterface* moving, NCollisionInterface* other, NAABB const& sweptBounds) {
    if (other == moving) return true;
    if (other->IsTracePrimitive()) return true;
    // The bounds before any look-up: in a crowd most pairs the grid hands out are near, not touching.
    // Touching bounds pass; z is not compared.
    NVec3 const p = other->GetWorldPosition();
    NAABB const bounds = other->GetSweptBounds(p, p, NCollisionInterface::kBoundsWithMargin);
    return bounds.min.x > sweptBounds.max.x || bounds.min.y > sweptBounds.max.y || sweptBounds.min.x > bounds.max.x || sweptBounds.min.y > bounds.max.y;
}

bool NCollisionSpace::SwitchedOff(BroadPhaseEntry const& entry, NCollisionInterface* other, NCollisionInterface* moving, uint64_t const* mask) {
    NCollisionBox const* const box = entry.box;
    if (box == nullptr || box != other) return other->IsTracePrimitive() || !other->MatchesFilter(moving, mask);
    return box->controller == nullptr || !(mask != nullptr && (box->filterType & *mask) != 0 && box->collisionEnabled);
}

NEntity* NCollisionSpace::MoverBase::Of(NSpatialComponent* mover) {
    if (!baseKnown) {
        base = mover->BaseEntity();
        baseKnown = true;
    }
    return base;
}

bool NCollisionSpace::MoverBase::Attached(NSpatialComponent* mover) {
    if (attached < 0) attached = mover->owner->GetComponentByName(AttachmentName()) != nullptr ? 1 : 0;
    return attached > 0;
}

bool NCollisionSpace::RejectedByFilterOrOwnersOf(BroadPhaseEntry const& entry, BroadPhaseEntry const* moverEntry, MoverBase& moverBase,
                                                 NCollisionInterface* moving, NCollisionInterface* other, uint64_t flags, uint64_t const* mask) {
    NVec3 unused;
    // Both plain boxes on their spatial components: the controllers and their owners are those components.
    if (moverEntry == nullptr || moverEntry->box != moving || entry.box != other || !DirectPosition(*moverEntry, unused) || !DirectPosition(entry, unused)) {
        return RejectedByFilterOrOwners(moving, other, flags, mask);
    }
    return RejectedByFilterOrOwnersDirect(entry, *moverEntry, moverBase, moving, other, flags, mask);
}

bool NCollisionSpace::RejectedByFilterOrOwnersDirect(BroadPhaseEntry const& entry, BroadPhaseEntry const& moverEntry, MoverBase& moverBase,
                                                     NCollisionInterface* moving, NCollisionInterface* other, uint64_t flags, uint64_t const* mask) {
    NCollisionBox const* const box = entry.box;
    if (!(mask != nullptr && (box->filterType & *mask) != 0 && box->collisionEnabled)) return true;  // MatchesFilter
    NSpatialComponent* const a = moverEntry.spatial;
    NSpatialComponent* const b = entry.spatial;
    if (a->owner != nullptr && b->owner != nullptr) {
        if (a == b || a->owner == b->owner) return true;
        if (b->BaseEntity() == a->owner) return true;
        if (moverBase.Of(a) == b->owner && moverBase.Attached(a)) return true;
    }
    return (flags & kFlagBlockingOnly) != 0 && ResolveComponent<NCollisionComponent>(b) != nullptr && !other->BlocksOther(moving, nullptr);
}

bool NCollisionSpace::RejectedByFilterOrOwners(NCollisionInterface* moving, NCollisionInterface* other, uint64_t flags, uint64_t const* mask) {
    if (!other->MatchesFilter(moving, mask)) return true;
    NCollisionInterfaceController* const movingController = moving->GetController();
    NCollisionInterfaceController* const otherController = other->GetController();
    if (movingController == nullptr || otherController == nullptr) return false;
    NRTTIBase* const otherOwner = otherController->GetCollisionOwner();
    NSpatialComponent* const a = Cast<NSpatialComponent>(movingController->GetCollisionOwner());
    NSpatialComponent* const b = Cast<NSpatialComponent>(otherOwner);
    if (a != nullptr && b != nullptr && a->owner != nullptr && b->owner != nullptr) {
        // An entity never collides with itself.
        if (a == b || a->owner == b->owner) return true;
        // What stands on or hangs from the mover never blocks it, and an attached entity never
        // collides with what carries it. Each spatial component keeps its entity's basing component.
        if (b->BaseEntity() == a->owner) return true;
        if (a->BaseEntity() == b->owner && a->owner->GetComponentByName(AttachmentName()) != nullptr) return true;
    }
    return (flags & kFlagBlockingOnly) != 0 && ResolveComponent<NCollisionComponent>(otherOwner) != nullptr && !other->BlocksOther(moving, nullptr);
}

bool NCollisionSpace::RejectedByEarlierContacts(NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NCollisionInterface* other,
                                                uint32_t firstRecord) {
    // A non-blocking interface is reported once per sweep unless it asks to be tested again.
    // The identity first, by handle value (the other is alive, so a record with its value leads to it):
    // it is the cheap part, and the other's lists need not run for records of others.
    uint32_t const otherHandle = other->GetHandle().GetValue();
    if (otherHandle == 0) return false;
    for (uint32_t i = firstRecord; i < results.count; ++i) {
        NCollisionResult const& record = results[i];
        if (record.other.GetValue() == otherHandle && !other->BlocksOther(moving, &record) && !other->RetestNonBlocking(record)) return true;
    }
    return false;
}

void NCollisionSpace::FindNearestContact(NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving, NCollisionInterface* other,
                                         NAABB const& sweptBounds, NCollisionResult& contact, NVec3 const& start, NVec3 const& end) {
    elements.count = 0;
    bool const ok = other->BuildExpandedCollisions(results, elements, moving, moving, sweptBounds);
    // The count is read again on every round: a callback that breaks the rule and starts a query of its
    // own empties the list, which ends this loop instead of reading stale elements.
    for (uint32_t i = 0; ok && i < elements.count; ++i) {
        NExpandedCollision const element = elements[i];  // a copy: the list may be reused under the callbacks below
        NCollisionResult candidate;
        if (TestExpandedCollision(element, candidate, start, end)) OfferHit(moving, other, element, candidate, contact);
    }
    elements.count = 0;
}

bool NCollisionSpace::OfferTracedHit(NCollisionInterface* moving, NCollisionInterface* other, TracedHit const& hit, NCollisionResult& contact) {
    NCollisionResult candidate;
    candidate.fraction = hit.fraction;
    candidate.point = hit.point;
    candidate.normal = hit.normal;
    return OfferHit(moving, other, hit.element, candidate, contact);
}

bool NCollisionSpace::OfferHit(NCollisionInterface* moving, NCollisionInterface* other, NExpandedCollision const& element, NCollisionResult& candidate,
                               NCollisionResult& contact) {
    candidate.responseNormal = candidate.normal;
    if (!(contact.fraction > candidate.fraction)) return false;  // earlier interfaces and elements win ties
    candidate.other = other->GetHandle();
    candidate.element = element;
    // A body steered by its spatial component finds its entity's override through the link it keeps.
    NSpatialComponent* const steering = SteeringSpatial(moving);
    NSurfaceOverrideComponent* const surfaces = steering != nullptr ? Cast<NSurfaceOverrideComponent>(steering->SurfaceOverrideComponent())
                                                                    : ResolveComponent<NSurfaceOverrideComponent>(moving);
    if (surfaces != nullptr) surfaces->ApplySurfaceOverride(candidate.element.surface);
    bool const accepted = (other->PingsOther(moving, &candidate) && !other->BlocksOther(moving, &candidate)) || other->BlocksOtherResult(moving, candidate);
    if (!accepted) return false;
    contact = candidate;
    contact.other = other->GetHandle();
    if (NCollisionInterfaceController* const controller = moving->GetController()) controller->AdjustContact(contact);
    return true;
}

NCollisionSpace::Stretch& NCollisionSpace::StretchAtDepth() {
    if (stretchDepth >= stretches.size()) stretches.emplace_back(new Stretch());
    return *stretches[stretchDepth];
}

NCollisionSpace::StretchLevel::StretchLevel(NCollisionSpace& s) : stretch(s.StretchAtDepth()), space(s) {
    ++space.stretchDepth;
    stretch.valid = false;
    stretch.placedValid = false;  // another sweep's: another mover, flags and mask
}

NCollisionSpace::StretchLevel::~StretchLevel() { --space.stretchDepth; }

void NCollisionSpace::BeginStretch(Stretch& stretch, NCollisionInterface* moving, NAABB const& bounds, NVec3 const& start, NVec3 const& end, uint64_t flags,
                                   uint64_t const* mask) {
    stretch.entries.clear();
    stretch.hits.clear();
    uint64_t const epochAtStart = epoch;
    // Only x and y are compared by the place check; bounds that are not numbers are never within.
    bool const reuse = stretch.placedValid && stretch.placedEpoch == epochAtStart && bounds.min.x >= stretch.placedBounds.min.x &&
                       bounds.min.y >= stretch.placedBounds.min.y && bounds.max.x <= stretch.placedBounds.max.x && bounds.max.y <= stretch.placedBounds.max.y;
    stretch.placedValid = false;
    bool inOrder = stretch.placedInOrder;
    if (!reuse) inOrder = GatherCandidates(bounds);
    // The checks below may call a shape's lists, which must not query but are kept from the list all the
    // same. Each list goes back to its owner afterwards: the grid's storage to candidates, the stretch's to
    // placed, so that neither is ever left without the storage it grew (a sweep would then allocate anew).
    std::vector<Candidate> gathered;
    gathered.swap(reuse ? stretch.placed : candidates);
    if (!reuse) stretch.placed.clear();
    bool const movingKeepsHits = moving->ContactsOnlyLeaveOutElements();
    NCollisionBox const* const movingBox = Cast<NCollisionBox>(moving);  // a box offers a box its sides grown by both
    // The mover's own record, for the owner checks to read it directly where they can.
    uint32_t const moverSlot = moving->broadPhaseSlot;
    BroadPhaseEntry const* const moverEntry = moverSlot < entries.size() && entries[moverSlot].shape == moving ? &entries[moverSlot] : nullptr;
    MoverBase moverBase;  // asked of the mover at most once for the whole list
    NVec3 moverAt;
    bool const moverDirect = moverEntry != nullptr && moverEntry->box == moving && DirectPosition(*moverEntry, moverAt);
    // Every check only rejects and none has an effect, so they run in the grid's order, and only what
    // passes them is put in registration order. What passes the place check is kept in placed, in order.
    //
    // The plain boxes' places first, all of them in one short loop: each needs its box and its component,
    // which lie apart on the heap, and a loop with little else in it has many of those reads under way at
    // once. Nothing read here changes before the checks below use it (they have no effect).
    std::vector<GatheredPlace> places;
    places.swap(sPlaceScratch);
    places.resize(gathered.size());
    for (size_t i = 0; i < gathered.size(); ++i) {
        GatheredPlace& place = places[i];
        NCollisionInterface* const other = Live(gathered[i]);
        if (other == nullptr) {
            place.state = GatheredPlace::kGone;
            continue;
        }
        BroadPhaseEntry const& filed = entries[gathered[i].slot];
        // A box read directly has a controller: it is no trace primitive.
        NVec3 centre;
        if (other == moving || !DirectPosition(filed, centre)) {
            place.state = GatheredPlace::kAsk;
            continue;
        }
        place.centre = centre;
        NAABB const at = DirectBoundsAt(filed, centre);
        bool const apart = at.min.x > bounds.max.x || at.min.y > bounds.max.y || bounds.min.x > at.max.x || bounds.min.y > at.max.y;
        place.state = apart ? GatheredPlace::kApart : GatheredPlace::kNear;
    }
    size_t placedCount = 0;
    for (size_t i = 0; i < gathered.size(); ++i) {
        GatheredPlace const& place = places[i];
        if (place.state == GatheredPlace::kGone || place.state == GatheredPlace::kApart) continue;
        Candidate const c = gathered[i];
        NCollisionInterface* const other = Live(c);
        if (other == nullptr) continue;
        BroadPhaseEntry const& filed = entries[c.slot];
        // A plain box's place is read once for every check below.
        NVec3 const centre = place.centre;
        bool const plain = place.state == GatheredPlace::kNear;
        if (!plain && RejectedByPlace(moving, other, bounds)) continue;
        if (reuse) {
            gathered[placedCount++] = c;
        } else {
            stretch.placed.push_back(c);
        }
        StretchEntry entry;
        entry.candidate = c;
        bool const direct = movingBox != nullptr && plain;
        entry.keepsHits = movingKeepsHits && (direct || other->ContactsOnlyLeaveOutElements());
        entry.boxSides = direct;
        // Such a shape would be traced with no hit (a crowd's members standing in one another): it would
        // never offer a contact on this stretch, whatever the checks below answer. A plain box answers as
        // its OffersNothingFrom does, from its place read directly.
        if (direct && movingKeepsHits) {
            NVec3 const& e = filed.box->halfExtents;
            NVec3 const& f = movingBox->halfExtents;
            NVec3 const grown(e.x + f.x, e.y + f.y, e.z + f.z);
            // Nor would a box whose every side the move passes by (the crowd's neighbours beside or
            // behind the mover): neither is expanded.
            if (NCollisionBox::StartsWellInside(centre, grown, start) || NCollisionBox::MissedByMove(centre, grown, start, end)) continue;
        } else if (entry.keepsHits && other->OffersNothingFrom(moving, start)) {
            continue;
        }
        if (plain && moverDirect ? RejectedByFilterOrOwnersDirect(filed, *moverEntry, moverBase, moving, other, flags, mask)
                                 : RejectedByFilterOrOwners(moving, other, flags, mask)) {
            continue;
        }
        stretch.entries.push_back(entry);
    }
    places.swap(sPlaceScratch);
    if (reuse) {
        gathered.resize(placedCount);
        gathered.swap(stretch.placed);
    } else {
        gathered.swap(candidates);
    }
    stretch.byNearness = true;
    for (StretchEntry const& entry : stretch.entries) stretch.byNearness = stretch.byNearness && entry.keepsHits;
    stretch.pass = 0;
    stretch.front = 0;
    stretch.nearest.clear();
    stretch.placedBounds = bounds;
    stretch.placedInOrder = inOrder;
    stretch.placedEpoch = epochAtStart;
    stretch.placedValid = epoch == epochAtStart;  // a list that filed something leaves nothing to reuse
    if (!inOrder) {
        std::sort(stretch.entries.begin(), stretch.entries.end(),
                  [](StretchEntry const& a, StretchEntry const& b) { return a.candidate.serial < b.candidate.serial; });
    }
    stretch.start = start;
    stretch.end = end;
    stretch.epoch = epoch;  // read last: the lists above might have filed something
    stretch.valid = true;
}

void NCollisionSpace::TraceEntry(Stretch& stretch, StretchEntry& entry, uint32_t index, NCollisionInterface* other, NCollisionInterface* moving,
                                 NAABB const& bounds, NVec3 const& start, NVec3 const& end) {
    static NUtilVector<NCollisionResult> const noContacts;
    BroadPhaseEntry const& filed = entries[entry.candidate.slot];
    // The trace writes its record's fraction, point and normal on a hit, and only those are kept, so one
    // record serves every element; only hits are copied.
    NCollisionResult traced;
    auto const trace = [&](NExpandedCollision const& element) {
        if (!TestExpandedCollision(element, traced, start, end)) return;
        stretch.hits.emplace_back();
        TracedHit& hit = stretch.hits.back();
        hit.element = element;
        hit.fraction = traced.fraction;
        hit.point = traced.point;
        hit.normal = traced.normal;
        hit.entry = index;
    };
    NVec3 centre;
    NCollisionBox const* const movingBox = entry.boxSides ? Cast<NCollisionBox>(moving) : nullptr;
    if (movingBox != nullptr && filed.box == other && DirectPosition(filed, centre)) {
        // A plain box against a box mover: its sides as its expansion makes them, only those the move
        // can reach traced (the others miss).
        NVec3 const& e = filed.box->halfExtents;
        NVec3 const& f = movingBox->halfExtents;
        NVec3 const grown(e.x + f.x, e.y + f.y, e.z + f.z);
        uint32_t const inReach = NCollisionBox::SidesInReach(centre, grown, start, end);
        for (int i = 0; i < 4; ++i) {
            if ((inReach & (1u << i)) != 0) trace(NCollisionBox::Side(centre, grown, i));
        }
    } else {
        elements.count = 0;
        if (other->BuildExpandedCollisions(noContacts, elements, moving, moving, bounds)) {
            for (uint32_t i = 0; i < elements.count; ++i) trace(elements[i]);
        }
        elements.count = 0;
    }
    entry.hitCount = static_cast<uint32_t>(stretch.hits.size()) - entry.firstHit;
}

void NCollisionSpace::NearestContactByNearness(Stretch& stretch, NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving,
                                               NAABB const& bounds, NCollisionResult& contact, NVec3 const& start, NVec3 const& end, uint64_t const* mask) {
    if (stretch.pass == 0) {
        // Every entry traced at once, as for no contacts (a shape its checks would pass over this time is
        // traced too: tracing answers nothing). Its hits follow the entries' order, then the elements'.
        for (size_t e = 0; e < stretch.entries.size(); ++e) {
            StretchEntry& entry = stretch.entries[e];
            NCollisionInterface* const other = Live(entry.candidate);
            entry.traced = true;
            entry.firstHit = static_cast<uint32_t>(stretch.hits.size());
            if (other == nullptr) {
                entry.dropped = true;
                continue;
            }
            TraceEntry(stretch, entry, static_cast<uint32_t>(e), other, moving, bounds, start, end);
        }
        stretch.nearest.resize(stretch.hits.size());
        for (uint32_t i = 0; i < stretch.nearest.size(); ++i) stretch.nearest[i] = i;
        // Ties by index, which is the walk's order (a stable sort would ask for a buffer every stretch).
        std::sort(stretch.nearest.begin(), stretch.nearest.end(), [&stretch](uint32_t a, uint32_t b) {
            float const fa = stretch.hits[a].fraction;
            float const fb = stretch.hits[b].fraction;
            return fa < fb || (fa == fb && a < b);
        });
    }
    uint32_t const pass = ++stretch.pass;
    while (stretch.front < stretch.nearest.size() && stretch.entries[stretch.hits[stretch.nearest[stretch.front]].entry].dropped) ++stretch.front;
    // By index: the answers below may not query, but the hits stay put even if one does (its own level).
    for (size_t i = stretch.front; i < stretch.nearest.size(); ++i) {
        uint32_t const index = stretch.nearest[i];
        if (!(contact.fraction > stretch.hits[index].fraction)) return;
        StretchEntry& entry = stretch.entries[stretch.hits[index].entry];
        if (entry.dropped) continue;
        NCollisionInterface* const other = Live(entry.candidate);
        if (other == nullptr) {
            entry.dropped = true;  // gone for good: its slot never holds it again
            continue;
        }
        // The checks the walk of the entries makes for an interface once a pass, made when its first hit
        // comes up: switched off or detached meanwhile, it is passed over; turned away by a record, it
        // stays away (records are only ever added during a sweep).
        if (entry.checkedPass != pass) {
            entry.checkedPass = pass;
            entry.passedOver = SwitchedOff(entries[entry.candidate.slot], other, moving, mask);
            if (!entry.passedOver) {
                if (RejectedByEarlierContacts(results, moving, other, entry.recordsSeen)) {
                    entry.dropped = true;
                    continue;
                }
                entry.recordsSeen = results.count;
            }
        }
        if (entry.passedOver) continue;
        if (results.count > 0 && other->LeavesOutElement(results, stretch.hits[index].element)) continue;
        if (OfferTracedHit(moving, other, stretch.hits[index], contact)) return;  // nothing after it is nearer
    }
}

void NCollisionSpace::NearestContactOnStretch(Stretch& stretch, NUtilVector<NCollisionResult> const& results, NCollisionInterface* moving,
                                              NAABB const& bounds, NCollisionResult& contact, NVec3 const& start, NVec3 const& end, uint64_t const* mask) {
    if (stretch.byNearness) {
        NearestContactByNearness(stretch, results, moving, bounds, contact, start, end, mask);
        return;
    }
    size_t kept = 0;  // the entries that may still offer a contact on a later pass
    for (size_t e = 0; e < stretch.entries.size(); ++e) {
        StretchEntry& entry = stretch.entries[e];
        NCollisionInterface* const other = Live(entry.candidate);
        if (other == nullptr) continue;  // gone for good: its slot never holds it again
        StretchEntry& keep = stretch.entries[kept];
        // A shape switched off or detached by an answer earlier in the sweep is passed over, as a fresh
        // filter would.
        if (SwitchedOff(entries[entry.candidate.slot], other, moving, mask)) {
            keep = entry;
            ++kept;
            continue;
        }
        // Results are only ever added during a sweep: the records seen before need no second look, and an
        // interface one of them turned away stays away.
        bool const turnedAway = RejectedByEarlierContacts(results, moving, other, entry.recordsSeen);
        if (turnedAway) continue;
        entry.recordsSeen = results.count;
        if (!entry.keepsHits) {
            keep = entry;
            ++kept;
            FindNearestContact(results, moving, other, bounds, contact, start, end);
            continue;
        }
        if (!entry.traced) {
            // Expanded as for no contacts: what the contacts leave out is left out hit by hit below.
            entry.traced = true;
            entry.firstHit = static_cast<uint32_t>(stretch.hits.size());
            TraceEntry(stretch, entry, static_cast<uint32_t>(e), other, moving, bounds, start, end);
        }
        // Without a hit on this stretch an interface never offers a contact: no later pass visits it.
        if (entry.hitCount == 0) continue;
        keep = entry;
        ++kept;
        // By index: the answers below may not query, but the hits stay put even if one does (its own level).
        for (uint32_t h = 0; h < entry.hitCount; ++h) {
            TracedHit const& stored = stretch.hits[entry.firstHit + h];
            // OfferHit's first test, made before a record is filled.
            if (!(contact.fraction > stored.fraction)) continue;
            if (results.count > 0 && other->LeavesOutElement(results, stored.element)) continue;
            OfferTracedHit(moving, other, stored, contact);
        }
    }
    stretch.entries.resize(kept);
}

void NCollisionSpace::ResolveContact(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, int& blockingPasses,
                                     NCollisionResult const& contact, NVec3& start, NVec3& end, bool& done, uint64_t flags) {
    results.push(contact);
    // A contact whose interface is gone by now is still recorded, but neither blocks nor changes the move.
    NCollisionInterface* const other = Cast<NCollisionInterface>(contact.other.GetObject());
    bool const blocks = other != nullptr && other->BlocksOtherResult(moving, contact);
    if (blocks) ++blockingPasses;
    NVec3 const d = end - start;
    float const t = contact.fraction;
    if (blockingPasses >= kMaxBlockingPasses) {
        done = true;
        end = start + d * t;
        return;
    }
    if (!blocks) return;  // a touch: the next pass looks again along the same move

    NVec3 m = d * t;           // up to the contact
    NVec3 const r = d - m;     // what is left
    NVec3 const n = contact.responseNormal;
    float const nn = n.Dot(n);
    NVec3 const rn = nn > 0.0f ? n * (r.Dot(n) / nn) : r;  // the part of r along n
    NVec3 remaining;
    switch (moving->GetCollisionResponseType()) {
    case kCollisionResponseSlide:
    case kCollisionResponseRedirect: {
        NVec3 const T = r - rn;                         // along the surface
        NVec3 const R = NormalizeOrZero(T) * r.Length();  // the same direction, the full remaining length
        NVec3 const U = WorldUpVector;
        float const uu = U.Dot(U);
        NVec3 const tUp = uu > 0.0f ? U * (T.Dot(U) / uu) : T;
        NVec3 const rUp = uu > 0.0f ? U * (R.Dot(U) / uu) : R;
        NVec3 const tLat = T - tUp;
        NVec3 const rLat = R - rUp;
        float lateral = 0.0f;
        float vertical = 0.0f;
        if (NCollisionInterfaceController* const controller = moving->GetController()) controller->AdjustResponseScalars(&lateral, &vertical, false);
        remaining = tLat + (rLat - tLat) * lateral + tUp + (rUp - tUp) * vertical;
        // The blend may have tilted the motion back into the surface.
        remaining = nn > 0.0f ? remaining - n * (remaining.Dot(n) / nn) : NVec3();
        break;
    }
    case kCollisionResponseBounce:
        remaining = r - rn * 2.0f;
        break;
    case kCollisionResponsePenetrate:
        m = m + NormalizeOrZero(d) * (2.0f * margin);
        remaining = end - (start + m);
        break;
    case kCollisionResponseStop:
    default:
        remaining = NVec3();
        break;
    }
    start = start + m;
    if ((flags & kFlagStopAtContacts) != 0) remaining = NVec3();
    end = start + remaining;
}

bool NCollisionSpace::Sweep(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, NVec3 const& from, NVec3 const& to,
                            uint64_t const* flagsIn, uint64_t const* mask) {
    uint64_t const flags = flagsIn != nullptr ? *flagsIn : 0;
    if (moving == nullptr) return false;
    NVec3 const offset = moving->GetFacingLocalOffset();
    // NaN or infinity would pass every bounds test and come back as the mover's position: the move is
    // refused and the mover stays where it was.
    if (!IsFinite(from) || !IsFinite(to) || !IsFinite(to - from) || !IsFinite(offset) || !IsFinite(from + offset) || !IsFinite(to + offset)) {
        LogRefusedOnce(sLoggedRefusedSweep, "Collision sweep refused: a position or move is not finite");
        NCollisionResult final;
        final.point = from;
        results.push(final);
        return false;
    }

    NVec3 start = from + offset;
    NVec3 end = to + offset;
    int blockingPasses = 0;
    int passes = 0;
    bool done = false;
    // A pass over a move of no length cannot meet anything (every element test misses it), so it is
    // not made: an actor at rest, or one whose response left nothing to move, costs no walk of the list.
    RefileIfStale();
    StretchLevel level(*this);
    while (!done && start != end) {
        NCollisionResult contact;
        NAABB const bounds = moving->GetSweptBounds(start, end, NCollisionInterface::kBoundsWithMargin);
        if (useBroadPhase) {
            Stretch& stretch = level.stretch;
            if (!stretch.valid || stretch.start != start || stretch.end != end || stretch.epoch != epoch) BeginStretch(stretch, moving, bounds, start, end, flags, mask);
            NearestContactOnStretch(stretch, results, moving, bounds, contact, start, end, mask);
        } else {
            // The reference: every pass walks the whole list through the whole filter.
            GatherCandidatesInOrder(bounds);
            // The callbacks below must not query, but a shape they destroy is passed over, not reached.
            std::vector<Candidate> pass;
            pass.swap(candidates);
            for (Candidate const& c : pass) {
                NCollisionInterface* const other = Live(c);
                if (other != nullptr && !FilterPair(results, moving, other, bounds, flags, mask)) FindNearestContact(results, moving, other, bounds, contact, start, end);
            }
            candidates.swap(pass);  // keeps the storage for the next pass
        }
        if (!(contact.fraction <= 1.0f)) break;  // nothing met

        NVec3 const passStart = start;
        NVec3 const passEnd = end;
        ResolveContact(results, moving, blockingPasses, contact, start, end, done, flags);
        ++passes;
        if (!done && (passes >= kMaxSweepPasses || !IsFinite(start) || !IsFinite(end))) {
            // Ends at this contact, as after the last blocking pass, never beyond what was tested.
            LogRefusedOnce(sLoggedPassBound, "Collision sweep ended at its pass bound: a shape keeps reporting contacts");
            start = passStart;
            end = passStart + (passEnd - passStart) * contact.fraction;
            done = true;
        }
    }

    NCollisionResult final;
    final.point = end;
    results.push(final);
    for (uint32_t i = 0; i < results.count; ++i) results[i].point -= offset;
    FileMoverByReach(moving, from + offset, (to - from).Length());
    return results.count == 1;
}

void NCollisionSpace::FileMoverByReach(NCollisionInterface* moving, NVec3 const& start, float length) {
    uint32_t const slot = moving->broadPhaseSlot;
    if (slot >= entries.size() || entries[slot].shape != moving || moving->IsTracePrimitive()) return;
    // Wherever the mover's owner puts it after this move lies within the move's length of its start
    // (slides, bounces and redirects never lengthen the rest of a move; a pass-through adds two margins).
    float const reach = length + 4.0f * margin;
    NVec3 const r(reach, reach, reach);
    NAABB const bounds = moving->GetSweptBounds(start - r, start + r, NCollisionInterface::kBoundsWithMargin);
    if (RefileInPlace(slot, bounds)) return;
    Unfile(slot);
    File(slot, bounds);
}

bool NCollisionSpace::OverlapInterface(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, NCollisionInterface* other, NVec3 const& p) {
    NUtilVector<NCollisionResult> found;
    if (!other->TestOverlapAt(moving, p, moving, found)) return false;
    for (uint32_t i = 0; i < found.count; ++i) results.push(found[i]);
    return true;
}

bool NCollisionSpace::OverlapTest(NUtilVector<NCollisionResult>& results, NCollisionInterface* moving, NVec3 const& position, uint64_t const* flagsIn,
                                  uint64_t const* mask) {
    uint64_t const flags = flagsIn != nullptr ? *flagsIn : 0;
    if (moving == nullptr) return results.count > 0;
    NVec3 const p = position + moving->GetFacingLocalOffset();
    if (!IsFinite(p)) {
        LogRefusedOnce(sLoggedRefusedOverlap, "Collision overlap test refused: the position is not finite");
        return results.count > 0;
    }
    NAABB const bounds = moving->GetSweptBounds(p, p, NCollisionInterface::kBoundsWithMargin);
    RefileIfStale();
    GatherCandidatesInOrder(bounds);
    std::vector<Candidate> pass;
    pass.swap(candidates);
    for (Candidate const& c : pass) {
        NCollisionInterface* const other = Live(c);
        if (other != nullptr && !FilterPair(results, moving, other, bounds, flags, mask)) OverlapInterface(results, moving, other, p);
    }
    candidates.swap(pass);
    return results.count > 0;
}
