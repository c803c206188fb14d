#pragma once
// The registry of tickables by update group, and the one place that ticks them. Within a group,
// tickables run in ascending priority: every Tick first, then every PostTick. Tickables created while
// a group ticks get their first update (with a step of 0) before the tick returns; tickables
// destroyed while it ticks are never called again. Main thread only.
//
// A removal empties the object's entry in place (found through the object's NTickableSlot, without a
// search) and the emptied entries are erased together in one pass that keeps the order of the rest:
// once half of a group is emptied while no tick runs, and otherwise before the group's next tick and in
// its post pass. Removing many tickables at once (a room unloading) is so linear in their number.

#include <cstdint>

#include "NTickableBase.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

// The tickables of one update group.
class NTickableSet {
public:
    NUtilVector<NTickableBase*> members;  // null entries (removed) stay until the next compaction
    NUtilVector<NTickableBase*> pending;  // registered while a tick ran; joins members in the post pass
    uint32_t emptied = 0;                 // null entries in members
};

class NTickableManager {
public:
    NUtilMap<NTickableSet*, int> sets;                    // exactly the groups 1, 2 and 4
    bool ticking;                                         // while Tick runs
    bool postTicking;                                     // during Tick's post pass
    NUtilVector<NTickableBase*> destroyedDuringPostTick;  // removed during the current post pass

    static NTickableManager* GetInstance();    // created on first use
    static NTickableManager* PeekInstance();   // the manager or null; never creates
    static void DestroyInstance();             // deletes the manager; live tickables are forgotten

    // Registers in every group of the mask: into pending while a tick runs, else into members.
    void AddTickable(NTickableBase* tickable, uint8_t mask);
    // Unregisters from every group of the mask: its entries become null; while no tick runs a group
    // half of whose members are null is compacted at once.
    void RemoveTickable(NTickableBase* tickable, uint8_t mask);
    // One update of the groups in the mask. A call from inside a running tick does nothing.
    void Tick(uint8_t mask, float timeStep);
    // Compacts members and moves the live pending entries into members and into newcomers (emptied first).
    void FlushPending(uint8_t mask, NUtilVector<NTickableBase*>& newcomers);

private:
    NTickableManager();
    ~NTickableManager();
    NTickableManager(NTickableManager const&) = delete;
    NTickableManager& operator=(NTickableManager const&) = delete;
};

// Sort callback: a's priority minus b's (as a sign); 0 when either pointer or object is null.
int CompareTickablePriority(NTickableBase* const* a, NTickableBase* const* b, void* user);

// Puts the list in ascending priority (removed, null entries first) in O(n log n), keeping the order of
// equal priorities; a list already in order is left as it is after one pass over the priorities.
// Returns whether the order changed.
bool SortTickablesByPriority(NUtilVector<NTickableBase*>& list);
