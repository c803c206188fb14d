#pragma once
// Runs the scripted sequences (subroutines) in their update groups. Subroutines started while the
// list is being updated wait in the deferred list and join it after the pass.

#include "NHashedString.h"
#include "NUtilVector.h"

class NSubroutine;

class NSubroutineMgr {
public:
    struct Record {
        NSubroutine* subroutine;
        NHashedString name;
    };
    struct DeferredStart {
        NSubroutine* subroutine;
        NHashedString name;
        int priority;
    };

    NUtilVector<Record> records;        // running subroutines, in order of addition
    NUtilVector<DeferredStart> deferred;  // started during an update, added after it
    bool updating;                      // an update pass is running

    static NSubroutineMgr* GetInstance();  // created on first use
    static void DestroyInstance();         // stops and deletes every subroutine, then the manager

    // Takes ownership and starts it (Init); an empty name and priority -1 keep the subroutine's own.
    void AddSubroutine(NSubroutine* subroutine, NHashedString name, int priority);
    // Updates every running subroutine whose group mask meets the mask; removes the finished ones.
    void UpdateSubroutines(int groupMask, float time, float dt);
    // De-initialises and deletes every running subroutine; the deferred ones are deleted too
    // (deleteDeferred) or started.
    void StopAllSubroutines(bool deleteDeferred);
    bool IsGameInputBlocked() const;  // a running subroutine blocks input

private:
    NSubroutineMgr();
    ~NSubroutineMgr();
    void Start(NSubroutine* subroutine, NHashedString name, int priority);
};
