#include "NSubroutineMgr.h"

#include "NSubroutine.h"

namespace {

NSubroutineMgr* sInstance = nullptr;

int ByPriority(NSubroutineMgr::NSubroutineRecord* const* a, NSubroutineMgr::NSubroutineRecord* const* b, void*) {
    return (*a)->priority < (*b)->priority ? -1 : ((*a)->priority > (*b)->priority ? 1 : 0);
}

// Clears the busy flag when a walk ends, however it ends.
class Busy {
public:
    explicit Busy(bool& flag) : flag(flag) { flag = true; }
    ~Busy() { flag = false; }

private:
    bool& flag;
};

// Names the groups of a pass while it runs, and none once it ends, however it ends.
class Groups {
public:
    Groups(uint8_t& groups, uint8_t mask) : groups(groups) { groups = mask; }
    ~Groups() { groups = 0; }

private:
    uint8_t& groups;
};

}  // namespace

NSubroutineMgr::NSubroutineMgr() : records(), deferred(), updating(false), updatingGroups(0), nextSerial(1) {}

NSubroutineMgr::~NSubroutineMgr() { StopAllSubroutinesNow(); }

NSubroutineMgr* NSubroutineMgr::GetInstance() {
    if (sInstance == nullptr) sInstance = new NSubroutineMgr();
    return sInstance;
}

NSubroutineMgr* NSubroutineMgr::PeekInstance() { return sInstance; }

void NSubroutineMgr::DestroyInstance() {
    NSubroutineMgr* const instance = sInstance;
    if (instance == nullptr) return;
    delete instance;
    // A Deinit run by the destructor may have made a new manager through GetInstance; it goes too.
    if (sInstance == instance) sInstance = nullptr;
    else DestroyInstance();
}

void NSubroutineMgr::AddSubroutine(NSubroutine* subroutine, NHashedString name, int priority) {
    if (updating) {
        DeferSubroutine(subroutine, name, priority);
        return;
    }
    if (subroutine == nullptr) return;
    NHashedString const resolvedName = name == gNullHashedString ? subroutine->name : name;
    int const resolvedPriority = priority < 0 ? subroutine->priority : priority;
    // A refused subroutine is not kept anywhere: the manager owns it and lets it go.
    if (resolvedName == gNullHashedString || IsSubroutineRunning(resolvedName)) {
        delete subroutine;
        return;
    }
    subroutine->Init();
    if (!subroutine->NeedsRecord()) {
        subroutine->Deinit(false);
        delete subroutine;
        return;
    }
    // Init may have started one of the same name meanwhile; the later one gives way.
    if (IsSubroutineRunning(resolvedName)) {
        subroutine->Deinit(true);
        delete subroutine;
        return;
    }
    records.push(new NSubroutineRecord{subroutine, resolvedName, resolvedPriority, nextSerial++});
    records.sort(&ByPriority, nullptr, true);
}

void NSubroutineMgr::DeferSubroutine(NSubroutine* subroutine, NHashedString name, int priority) {
    deferred.push(NDeferredSubroutine{subroutine, name, priority});
}

void NSubroutineMgr::FlushDeferredSubroutines() {
    // Entries appended while flushing are taken too: the length is read again each time.
    for (uint32_t i = 0; i < deferred.count; ++i) {
        NDeferredSubroutine const entry = deferred[i];
        AddSubroutine(entry.subroutine, entry.name, entry.priority);
    }
    deferred.setSize(0);
}

void NSubroutineMgr::DiscardDeferredSubroutines() {
    // Taken out first: a destructor may ask for another start.
    NUtilVector<NDeferredSubroutine> discarded;
    discarded.copyFrom(deferred);
    deferred.setSize(0);
    for (uint32_t i = 0; i < discarded.count; ++i) delete discarded[i].subroutine;
}

NSubroutineMgr::NSubroutineRecord* NSubroutineMgr::FindRecord(NHashedString name) const {
    for (uint32_t i = 0; i < records.count; ++i) {
        if (records[i]->name == name) return records[i];
    }
    return nullptr;
}

bool NSubroutineMgr::IsSubroutineRunning(NHashedString name) const { return FindRecord(name) != nullptr; }

NSubroutine* NSubroutineMgr::FindSubroutine(NHashedString name) const {
    NSubroutineRecord* const record = FindRecord(name);
    return record != nullptr ? record->subroutine : nullptr;
}

void NSubroutineMgr::StopSubroutine(NHashedString name) {
    bool const outer = updating;
    {
        updating = true;
        NSubroutineRecord* const record = FindRecord(name);
        if (record != nullptr) {
            records.eraseElement(record);
            record->subroutine->Deinit(true);
            delete record->subroutine;
            delete record;
        }
        updating = false;
    }
    FlushDeferredSubroutines();
    // Inside an update pass the walk goes on: it is busy again for the rest of it.
    updating = outer;
}

void NSubroutineMgr::EndAll() {
    Busy const busy(updating);
    // Each record leaves the list before its Deinit, so a Deinit that stops or asks for others never meets it.
    while (records.count > 0) {
        NSubroutineRecord* const record = records[0];
        records.erase(0, 1);
        record->subroutine->Deinit(true);
        delete record->subroutine;
        delete record;
    }
}

void NSubroutineMgr::StopAllSubroutines(bool discard) {
    bool const outer = updating;
    EndAll();
    if (discard) DiscardDeferredSubroutines();
    else FlushDeferredSubroutines();
    updating = outer;
}

void NSubroutineMgr::StopAllSubroutinesNow() {
    bool const outer = updating;
    EndAll();
    DiscardDeferredSubroutines();
    updating = outer;
}

void NSubroutineMgr::UpdateSubroutines(uint8_t groupMask, float time, float dt) {
    {
        Busy const busy(updating);
        Groups const groups(updatingGroups, groupMask);
        // By index, the count read again each time: a stop during the pass shortens the list under the walk.
        for (uint32_t i = 0; i < records.count;) {
            NSubroutine* const subroutine = records[i]->subroutine;
            if ((subroutine->groupMask & groupMask) == 0) {
                ++i;
                continue;
            }
            uint64_t const serial = records[i]->serial;
            subroutine->Update(time, dt);
            // The update may have stopped this very subroutine, or all of them: then it is gone and the walk
            // goes on at the same place without touching it. Otherwise it is found again by its serial.
            int const at = FindSerial(serial);
            if (at < 0) continue;
            i = static_cast<uint32_t>(at);
            NSubroutineRecord* const record = records[i];
            if (record->subroutine->finished) {
                records.erase(i, 1);
                record->subroutine->Deinit(false);
                delete record->subroutine;
                delete record;
                continue;
            }
            ++i;
        }
    }
    FlushDeferredSubroutines();
}

int NSubroutineMgr::FindSerial(uint64_t serial) const {
    for (uint32_t i = 0; i < records.count; ++i) {
        if (records[i]->serial == serial) return static_cast<int>(i);
    }
    return -1;
}

bool NSubroutineMgr::IsGameInputBlocked() const {
    for (uint32_t i = 0; i < records.count; ++i) {
        if (records[i]->subroutine->blocksGameInput) return true;
    }
    return false;
}
