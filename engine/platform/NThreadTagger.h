#pragma once
// The registry of the engine's running threads. Every engine thread is started through it under a display
// name and leaves it when its function returns; the thread that creates the registry is registered as the
// main thread. Shutdown asks whether other threads still run, the console lists them, and the deadlock
// warning carries a short report.
//
// Operations that need a registry (GetInstance, CreateThread, ListThreads) create it on first use, so the
// first of them must run on the main thread. The queries any thread may make (IsMainThread, GetThreadName,
// GetThreadID, AreOtherThreadsRunning, GetThreadReport) never create one.
//
// Threads are detached once started: nobody waits on them, and the platform frees each thread's record
// when it ends.

#include "NHashedString.h"
#include "NMutex.h"
#include "NString.h"
#include "NUtilMap.h"

struct SDL_Thread;

// A thread's entry function; its result becomes the thread's exit code.
typedef int (*NThreadFunction)(void* userData);
// The platform's thread identifier (SDL_threadID) at its full width: on Linux it is 64 bits wide, and a
// narrower key could let two threads share one entry.
typedef unsigned long NThreadID;

// One registered thread.
struct NThreadTag {
    NThreadID threadId;
    SDL_Thread* thread;       // null for the main thread
    NThreadFunction function;
    void* userData;
    NString name;             // "<name> [<id>]"

    NThreadTag() : threadId(0), thread(nullptr), function(nullptr), userData(nullptr) {}
};

// Guards the registry (the instance, its map and every tag). It lives for the whole process, so a thread
// that ends after the registry is destroyed can still take it.
extern NMutex& gThreadTaggerMutex;

class NThreadTagger {
public:
    NUtilMap<NThreadTag*, NThreadID> tags;  // by identifier, so listings run in identifier order
    NThreadTag* mainThread;

    NThreadTagger(NThreadTagger const&) = delete;
    NThreadTagger& operator=(NThreadTagger const&) = delete;

    static NThreadTagger* GetInstance();   // the registry, created on first use (registering the calling thread as the main thread)
    static NThreadTagger* PeekInstance();  // the registry or null; never creates
    static void DestroyInstance();         // unregisters the main thread and drops the registry; running threads still end cleanly

    // Starts function(userData) on a new named thread (null name: "Unnamed Thread") and registers it until the
    // function returns. Returns the platform thread, or null when it could not start. The thread is detached:
    // the pointer says only whether it started, and is not to be waited on or kept.
    static SDL_Thread* CreateThread(NThreadFunction function, void* userData, char const* name);
    static SDL_Thread* StartThread(NThreadFunction function, void* userData, char const* name) { return CreateThread(function, userData, name); }

    static bool IsMainThread(NThreadID id = 0);           // id 0: the calling thread; false when no registry exists
    static NHashedString GetThreadName(NThreadID id = 0);  // display name, case-insensitive; the null name when not registered
    static NThreadID GetThreadID(NThreadTag const* tag);  // the tag's identifier, read under the mutex; 0 for null
    // One line per registered thread in identifier order: the display name, " (MAIN)" for the main thread,
    // " (CURRENT)" for the calling thread, then "\n".
    static NString ListThreads();
    static bool AreOtherThreadsRunning();  // false without a registry; else true when more than one thread is registered
    // "Thread tagger:" followed by " Shut down." without a registry, else by "\n" and a display name per
    // registered thread, in identifier order.
    static NString GetThreadReport();

    static NString MakeDisplayName(char const* name, NThreadID id);  // "<name> [<id>]", the id as signed decimal

private:
    NThreadTagger();   // registers the calling thread as "Main Thread"
    ~NThreadTagger();  // deletes the main thread's tag; other tags belong to their running threads

    static int ThreadEntry(void* tag);
};
