#pragma once
// Owns every running subroutine, starts and stops them by name and advances them from the main loop in
// priority order, once per update group. Additions made while it walks its list (by a subroutine's Init,
// Update or Deinit) are deferred to the end of the walk, so the walk never meets an entry that was
// freed or moved under it.

#include "NHashedString.h"
#include "NUtilVector.h"

class NSubroutine;

class NSubroutineMgr {
public:
    struct NSubroutineRecord {
        NSubroutine* subroutine;  // owned
        NHashedString name;
        int priority;
        uint64_t serial;          // tells this record from a later one at the same address
    };
    struct NDeferredSubroutine {
        NSubroutine* subroutine;  // owned
        NHashedString name;       // the null name: the subroutine's own
        int priority;             // negative: the subroutine's own
    };

    NUtilVector<NSubroutineRecord*> records;     // running, in ascending priority
    NUtilVector<NDeferredSubroutine> deferred;   // requested while busy, in request order
    bool updating;                               // busy: walking the list
    // The groups of the pass under way (0 between passes): a subroutine updated in more than one group
    // tells from it which pass its update belongs to.
    uint8_t updatingGroups;
    uint64_t nextSerial;                         // of the next record

    static NSubroutineMgr* GetInstance();  // created on first use
    static NSubroutineMgr* PeekInstance();  // null when there is none
    static void DestroyInstance();         // stops every subroutine, discards the deferred ones, deletes the manager

    // Takes ownership. Refused (and deleted) when null-named or its name already runs; ended at once after
    // Init when it needs no record. Deferred while busy.
    void AddSubroutine(NSubroutine* subroutine, NHashedString name, int priority);
    void DeferSubroutine(NSubroutine* subroutine, NHashedString name, int priority);
    void FlushDeferredSubroutines();    // AddSubroutine for each, in order (also those added meanwhile)
    void DiscardDeferredSubroutines();  // deleted without Init or Deinit

    bool IsSubroutineRunning(NHashedString name) const;
    NSubroutine* FindSubroutine(NHashedString name) const;
    NSubroutineRecord* FindRecord(NHashedString name) const;

    void StopSubroutine(NHashedString name);  // Deinit(true) of the first of that name; then the deferred start
    void StopAllSubroutines(bool discard);    // every one Deinit(true); the deferred discarded or started
    void StopAllSubroutinesNow();             // every one, and the deferred discarded

    // One pass of one group: each subroutine sharing a bit with the mask is updated; finished ones end.
    void UpdateSubroutines(uint8_t groupMask, float time, float dt);
    bool IsGameInputBlocked() const;  // a running subroutine blocks game input

private:
    NSubroutineMgr();
    ~NSubroutineMgr();
    NSubroutineMgr(NSubroutineMgr const&) = delete;
    NSubroutineMgr& operator=(NSubroutineMgr const&) = delete;
    void EndAll();
    int FindSerial(uint64_t serial) const;  // index of the record, or -1 when it is gone
};
