#include "NTickableManager.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "NCore.h"
#include "NLogger.h"
#include "NSort.h"
#include "NStringMgr.h"

namespace {

NTickableManager* sTickableManager = nullptr;

typedef NUtilMap<NTickableSet*, int>::Iter SetIter;

// Logs a tickable created or destroyed while the post pass runs, by the low 32 bits of its address.
void LogMidPostTick(bool creating, NTickableBase const* tickable) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || !core->DoLogging()) return;
    unsigned int const address = static_cast<unsigned int>(reinterpret_cast<uintptr_t>(tickable));
    char const* const text = creating ? FormatTempString("Creating tickable 0x%08x mid-post-tick!", address)
                                      : FormatTempString("Destroying tickable 0x%08x mid-post-tick!", address);
    NLogger* const logger = NLogger::GetInstance();
    logger->LogToFile(text);
    logger->LogToConsole(text);
}

// Empties a list and lets it give back its storage.
void EmptyList(NUtilVector<NTickableBase*>& list) {
    list.count = 0;
    list.checkDeallocate();
}

// The bookkeeping slot of a group (the keys 1, 2 and 4 are the only ones).
int SlotOf(int groupKey) { return groupKey == kTickGroupEngine ? 0 : (groupKey == kTickGroupFixedStep ? 1 : 2); }

// Nulls every entry equal to the tickable in the list; returns how many.
uint32_t NullAll(NUtilVector<NTickableBase*>& list, NTickableBase* tickable) {
    uint32_t nulled = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list[i] != tickable) continue;
        list[i] = nullptr;
        ++nulled;
    }
    return nulled;
}

// Tells every member where it now stands (after a compaction or a reordering moved them).
void Reindex(NUtilVector<NTickableBase*>& members, int slot, uint32_t from) {
    for (uint32_t i = from; i < members.count; ++i) {
        if (members[i] != nullptr) members[i]->tickSlots[slot].index = i;
    }
}

// Erases the null entries of members in one pass, keeping the order of the rest.
void Compact(NTickableSet& set, int slot) {
    if (set.emptied == 0) return;
    NUtilVector<NTickableBase*>& members = set.members;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < members.count; ++i) {
        NTickableBase* const tickable = members[i];
        if (tickable == nullptr) continue;
        if (kept != i) {
            members[kept] = tickable;
            tickable->tickSlots[slot].index = kept;
        }
        ++kept;
    }
    set.emptied = 0;
    if (kept == members.count) return;
    members.count = kept;
    members.checkDeallocate();
}

// Appends to members or pending, noting where the entry went.
void Append(NTickableSet& set, int slot, NTickableBase* tickable, bool toPending) {
    NUtilVector<NTickableBase*>& list = toPending ? set.pending : set.members;
    NTickableSlot& where = tickable->tickSlots[slot];
    if (where.entries == 0) where.index = list.count | (toPending ? NTickableSlot::kPending : 0u);
    ++where.entries;
    list.push(tickable);
}

// Nulls the tickable's entries in the set: straight at its noted place when it has one entry there, by
// a search of both lists when it has several or the note does not match (an object that outlived
// another manager).
void NullEntries(NTickableSet& set, int slot, NTickableBase* tickable) {
    NTickableSlot& where = tickable->tickSlots[slot];
    if (where.entries == 0) return;
    bool const inPending = (where.index & NTickableSlot::kPending) != 0;
    uint32_t const index = where.index & ~NTickableSlot::kPending;
    NUtilVector<NTickableBase*>& list = inPending ? set.pending : set.members;
    if (where.entries == 1 && index < list.count && list[index] == tickable) {
        list[index] = nullptr;
        if (!inPending) ++set.emptied;
    } else {
        set.emptied += NullAll(set.members, tickable);
        NullAll(set.pending, tickable);
    }
    where.entries = 0;
}

// A member's sort key: its priority, widened so a removed (null) entry can go before every real one.
int64_t PriorityKey(NTickableBase const* tickable) {
    return tickable != nullptr ? static_cast<int64_t>(tickable->GetPriority()) : INT64_MIN;
}

}  // namespace

bool SortTickablesByPriority(NUtilVector<NTickableBase*>& list) {
    if (list.data == nullptr || list.count < 2) return false;
    // One pass reads every priority once (they are virtual and may be computed) and finds out whether the
    // list is already in order, which it is on every tick where nothing was added or re-prioritised.
    thread_local std::vector<std::pair<int64_t, NTickableBase*> > keyed;
    keyed.clear();
    keyed.reserve(list.count);
    bool sorted = true;
    for (uint32_t i = 0; i < list.count; ++i) {
        int64_t const key = PriorityKey(list[i]);
        if (i > 0 && key < keyed.back().first) sorted = false;
        keyed.emplace_back(key, list[i]);
    }
    if (sorted) return false;
    // Stable, so equal priorities keep their order and the next tick finds the list sorted.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](std::pair<int64_t, NTickableBase*> const& a, std::pair<int64_t, NTickableBase*> const& b) { return a.first < b.first; });
    for (uint32_t i = 0; i < list.count; ++i) list[i] = keyed[i].second;
    return true;
}

NTickableManager* NTickableManager::GetInstance() {
    if (sTickableManager == nullptr) sTickableManager = new NTickableManager();
    return sTickableManager;
}

NTickableManager* NTickableManager::PeekInstance() { return sTickableManager; }

void NTickableManager::DestroyInstance() {
    delete sTickableManager;
    sTickableManager = nullptr;
}

NTickableManager::NTickableManager() : ticking(false), postTicking(false) {
    sets.insert(new NTickableSet(), kTickGroupEngine);
    sets.insert(new NTickableSet(), kTickGroupFixedStep);
    sets.insert(new NTickableSet(), kTickGroupGameFrame);
}

NTickableManager::~NTickableManager() {
    for (SetIter it(sets); it.valid(); it.next()) delete it.node->value;
    sets.clear();
    destroyedDuringPostTick.free();
}

void NTickableManager::AddTickable(NTickableBase* tickable, uint8_t mask) {
    // A null entry would only ever be skipped.
    if (tickable == nullptr) return;
    if (postTicking) LogMidPostTick(true, tickable);
    for (SetIter it(sets); it.valid(); it.next()) {
        if ((it.node->key & mask) != 0) Append(*it.node->value, SlotOf(it.node->key), tickable, ticking);
    }
}

void NTickableManager::RemoveTickable(NTickableBase* tickable, uint8_t mask) {
    if (tickable == nullptr) return;
    if (postTicking) {
        LogMidPostTick(false, tickable);
        destroyedDuringPostTick.push(tickable);
    }
    // Every entry goes, not just the first: an object registered twice must leave nothing behind.
    for (SetIter it(sets); it.valid(); it.next()) {
        if ((it.node->key & mask) == 0) continue;
        NTickableSet& set = *it.node->value;
        int const slot = SlotOf(it.node->key);
        NullEntries(set, slot, tickable);
        // A running tick walks members by index, so they keep their length until its post pass.
        if (!ticking && set.emptied * 2 > set.members.count) Compact(set, slot);
    }
}

void NTickableManager::FlushPending(uint8_t mask, NUtilVector<NTickableBase*>& newcomers) {
    EmptyList(newcomers);
    for (SetIter it(sets); it.valid(); it.next()) {
        if ((it.node->key & mask) == 0) continue;
        NTickableSet* const set = it.node->value;
        int const slot = SlotOf(it.node->key);
        Compact(*set, slot);
        uint32_t const joined = set->members.count;
        for (uint32_t i = 0; i < set->pending.count; ++i) {
            NTickableBase* const tickable = set->pending[i];
            if (tickable == nullptr) continue;
            set->members.push(tickable);
            newcomers.push(tickable);
        }
        Reindex(set->members, slot, joined);
        EmptyList(set->pending);
    }
}

void NTickableManager::Tick(uint8_t mask, float timeStep) {
    // A nested tick would clear the flags and reorder the lists under the running one.
    if (ticking) return;
    ticking = true;

    // Entries emptied since the last tick go first, so the sort sees only live tickables.
    for (SetIter it(sets); it.valid(); it.next()) {
        if ((it.node->key & mask) == 0) continue;
        NTickableSet& set = *it.node->value;
        int const slot = SlotOf(it.node->key);
        Compact(set, slot);
        if (SortTickablesByPriority(set.members)) Reindex(set.members, slot, 0);
    }

    // The count is read anew at every step; entries removed meanwhile are null, never erased.
    for (SetIter it(sets); it.valid(); it.next()) {
        if ((it.node->key & mask) == 0) continue;
        NUtilVector<NTickableBase*>& members = it.node->value->members;
        for (uint32_t i = 0; i < members.count; ++i) {
            NTickableBase* const tickable = members[i];
            if (tickable != nullptr && !tickable->GetSuppressTick()) tickable->Tick(mask, timeStep);
        }
    }
    for (SetIter it(sets); it.valid(); it.next()) {
        if ((it.node->key & mask) == 0) continue;
        NUtilVector<NTickableBase*>& members = it.node->value->members;
        for (uint32_t i = 0; i < members.count; ++i) {
            NTickableBase* const tickable = members[i];
            if (tickable != nullptr && !tickable->GetSuppressTick()) tickable->PostTick(mask, timeStep);
        }
    }

    // Newcomers get their first update now, with no time passed; any they create in turn are handled
    // by a further round.
    postTicking = true;
    NUtilVector<NTickableBase*> newcomers;
    for (;;) {
        FlushPending(mask, newcomers);
        if (newcomers.count == 0) break;
        if (newcomers.count >= 2) SortTickablesByPriority(newcomers);
        for (uint32_t i = 0; i < newcomers.count; ++i) {
            NTickableBase* const tickable = newcomers[i];
            if (tickable != nullptr && !destroyedDuringPostTick.contains(tickable) && !tickable->GetSuppressTick()) tickable->Tick(mask, 0.0f);
        }
        for (uint32_t i = 0; i < newcomers.count; ++i) {
            NTickableBase* const tickable = newcomers[i];
            if (tickable != nullptr && !destroyedDuringPostTick.contains(tickable) && !tickable->GetSuppressTick()) tickable->PostTick(mask, 0.0f);
        }
    }
    postTicking = false;
    EmptyList(destroyedDuringPostTick);

    ticking = false;
}

int CompareTickablePriority(NTickableBase* const* a, NTickableBase* const* b, void*) {
    if (a == nullptr || b == nullptr || *a == nullptr || *b == nullptr) return 0;
    // Widened so that extreme priorities cannot overflow the difference's sign.
    int64_t const difference = static_cast<int64_t>((*a)->GetPriority()) - (*b)->GetPriority();
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}
