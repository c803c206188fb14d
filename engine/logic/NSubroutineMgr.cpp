#include "NSubroutineMgr.h"

#include "NSubroutine.h"

namespace {
NSubroutineMgr* sInstance = nullptr;
}

NSubroutineMgr::NSubroutineMgr() : updating(false) {}

NSubroutineMgr::~NSubroutineMgr() { StopAllSubroutines(true); }

NSubroutineMgr* NSubroutineMgr::GetInstance() {
    if (sInstance == nullptr) sInstance = new NSubroutineMgr();
    return sInstance;
}

void NSubroutineMgr::DestroyInstance() {
    delete sInstance;
    sInstance = nullptr;
}

void NSubroutineMgr::Start(NSubroutine* subroutine, NHashedString name, int priority) {
    if (name != gEmptyHashedString && name != gNullHashedString) subroutine->name = name;
    if (priority != -1) subroutine->priority = priority;
    subroutine->Init();
    records.push(Record{subroutine, subroutine->name});
}

void NSubroutineMgr::AddSubroutine(NSubroutine* subroutine, NHashedString name, int priority) {
    if (subroutine == nullptr) return;
    if (updating) {
        deferred.push(DeferredStart{subroutine, name, priority});
        return;
    }
    Start(subroutine, name, priority);
}

void NSubroutineMgr::UpdateSubroutines(int groupMask, float time, float dt) {
    updating = true;
    for (uint32_t i = 0; i < records.count;) {
        NSubroutine* const subroutine = records[i].subroutine;
        if ((subroutine->groupMask & groupMask) != 0 && !subroutine->finished) subroutine->Update(time, dt);
        if (subroutine->finished) {
            subroutine->Deinit(false);
            delete subroutine;
            records.erase(i, 1);
        } else {
            ++i;
        }
    }
    updating = false;
    NUtilVector<DeferredStart> waiting;
    waiting.copyFrom(deferred);
    deferred.setSize(0);
    for (uint32_t i = 0; i < waiting.count; ++i) Start(waiting[i].subroutine, waiting[i].name, waiting[i].priority);
}

void NSubroutineMgr::StopAllSubroutines(bool deleteDeferred) {
    while (records.count > 0) {
        NSubroutine* const subroutine = records[records.count - 1].subroutine;
        records.erase(records.count - 1, 1);
        subroutine->Deinit(true);
        delete subroutine;
    }
    NUtilVector<DeferredStart> waiting;
    waiting.copyFrom(deferred);
    deferred.setSize(0);
    for (uint32_t i = 0; i < waiting.count; ++i) {
        if (deleteDeferred) delete waiting[i].subroutine;
        else Start(waiting[i].subroutine, waiting[i].name, waiting[i].priority);
    }
}

bool NSubroutineMgr::IsGameInputBlocked() const {
    for (uint32_t i = 0; i < records.count; ++i) {
        if (records[i].subroutine->blocksInput && !records[i].subroutine->finished) return true;
    }
    return false;
}
