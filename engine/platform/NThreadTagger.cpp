/*
 * Keeps one map from thread identifier to tag, with the map, the instance pointer and the tags
 * guarded by one mutex. CreateThread holds that mutex while it starts a thread, learns its
 * identifier through a semaphore, fills the tag and registers it; ThreadEntry waits for the mutex
 * before it runs the caller's function, then unregisters and deletes its own tag. Methods call
 * each other with the mutex held (CreateThread calls GetInstance, which runs the constructor), so
 * one thread must be able to lock it repeatedly.
 */
#include "NThreadTagger.h"

#include <SDL.h>

#include <cstdio>
#include <type_traits>

#include "NLogger.h"
#include "NStringMgr.h"

// The header spells the type out without including SDL; a platform where the two differ stops the
// build here.
static_assert(std::is_same<NThreadID, SDL_threadID>::value, "NThreadID is the platform's thread identifier");

// Allocated and never deleted, so no static destructor ends it while a detached thread may still
// lock it.
NMutex& gThreadTaggerMutex = *new NMutex();

namespace {

NThreadTagger* gInstance = nullptr;

char const kMainThreadName[] = "Main Thread";
char const kUnnamedThreadName[] = "Unnamed Thread";

NThreadID CallingOr(NThreadID id) { return id != 0 ? id : SDL_ThreadID(); }

// Handed to a new thread: it stores its own identifier in the tag and signals. SDL fills the identifier
// of its thread object from the new thread without waiting for it, so the creator cannot read it there.
struct ThreadStart {
    NThreadTag* tag;
    SDL_sem* started;
};

}  // namespace

NString NThreadTagger::MakeDisplayName(char const* name, NThreadID id) {
    // The longest signed 64-bit number has 20 characters; with " [", "]" and the terminator that
    // makes 24 bytes. "Loader" with identifier 42 gives "Loader [42]".
    char number[32];
    std::snprintf(number, sizeof(number), " [%lld]", static_cast<long long>(id));
    NString result(name != nullptr ? name : kUnnamedThreadName);
    result += number;
    return result;
}

NThreadTagger::NThreadTagger() : mainThread(nullptr) {
    NScopedLock lock(gThreadTaggerMutex);
    NThreadTag* const tag = new NThreadTag();
    tag->threadId = SDL_ThreadID();
    tag->name = MakeDisplayName(kMainThreadName, tag->threadId);
    mainThread = tag;
    tags.insert(tag, tag->threadId);
}

NThreadTagger::~NThreadTagger() {
    NScopedLock lock(gThreadTaggerMutex);
    if (mainThread != nullptr) {
        // The key is read from the tag, so the entry goes before the tag is deleted.
        tags.remove(mainThread->threadId);
        delete mainThread;
        mainThread = nullptr;
    }
    // Drops the entries only: each remaining tag is still in use by its thread, which deletes it
    // in ThreadEntry.
    tags.clear();
}

NThreadTagger* NThreadTagger::GetInstance() {
    NScopedLock lock(gThreadTaggerMutex);
    if (gInstance == nullptr) gInstance = new NThreadTagger();
    return gInstance;
}

NThreadTagger* NThreadTagger::PeekInstance() {
    NScopedLock lock(gThreadTaggerMutex);
    return gInstance;
}

void NThreadTagger::DestroyInstance() {
    NScopedLock lock(gThreadTaggerMutex);
    delete gInstance;
    gInstance = nullptr;
}

SDL_Thread* NThreadTagger::CreateThread(NThreadFunction function, void* userData, char const* name) {
    if (function == nullptr) return nullptr;
    if (name == nullptr) name = kUnnamedThreadName;
    NScopedLock lock(gThreadTaggerMutex);
    NThreadTagger* const tagger = GetInstance();
    ThreadStart start = {new NThreadTag(), SDL_CreateSemaphore(0)};
    if (start.started == nullptr) {
        LogLine(FormatString("NThreadTagger: could not start the thread \"%s\": %s", name, SDL_GetError()));
        delete start.tag;
        return nullptr;
    }

    NString const platformName = NString(name) + " [ZLTM 0]";
    // The new thread waits on the mutex we hold until its tag is complete.
    SDL_Thread* const thread = SDL_CreateThread(ThreadEntry, platformName.text, &start);
    if (thread == nullptr) {
        LogLine(FormatString("NThreadTagger: could not start the thread \"%s\": %s", name, SDL_GetError()));
        SDL_DestroySemaphore(start.started);
        delete start.tag;
        return nullptr;
    }
    // Waiting with the mutex held cannot deadlock, because the new thread posts before it asks for
    // the mutex. Until the post, start must stay alive on this stack.
    SDL_SemWait(start.started);
    SDL_DestroySemaphore(start.started);

    NThreadTag* const tag = start.tag;
    tag->thread = thread;
    tag->function = function;
    tag->userData = userData;
    tag->name = MakeDisplayName(name, tag->threadId);
    tagger->tags.insert(tag, tag->threadId);
    // The thread cannot have ended yet, as it still waits for the mutex; once that is released,
    // SDL may free the record at any time.
    SDL_DetachThread(thread);
    return thread;
}

int NThreadTagger::ThreadEntry(void* data) {
    ThreadStart* const start = static_cast<ThreadStart*>(data);
    NThreadTag* const tag = start->tag;
    tag->threadId = SDL_ThreadID();
    SDL_SemPost(start->started);  // start belongs to the creator from here on

    // Taking the mutex once waits until the creator has filled the tag.
    gThreadTaggerMutex.Lock();
    gThreadTaggerMutex.Unlock();

    // Runs without the mutex, so the function may use the registry and other threads are not held
    // up.
    int const result = tag->function(tag->userData);

    NScopedLock lock(gThreadTaggerMutex);
    // The registry may have been destroyed (and even made anew) meanwhile; remove only our own entry.
    if (gInstance != nullptr) {
        NUtilMapNode<NThreadTag*, NThreadID>* const node = gInstance->tags.find(tag->threadId);
        // If this thread itself made the new registry, its identifier leads to that registry's
        // main thread tag, which must stay.
        if (node != nullptr && node->value == tag) gInstance->tags.remove(tag->threadId);
    }
    // Deleted under the mutex, so no listing is reading the tag, and deleted even when the
    // registry is gone.
    delete tag;
    return result;
}

bool NThreadTagger::IsMainThread(NThreadID id) {
    NScopedLock lock(gThreadTaggerMutex);
    if (gInstance == nullptr || gInstance->mainThread == nullptr) return false;
    return gInstance->mainThread->threadId == CallingOr(id);
}

NHashedString NThreadTagger::GetThreadName(NThreadID id) {
    NScopedLock lock(gThreadTaggerMutex);
    if (gInstance == nullptr) return gNullHashedString;
    NUtilMapNode<NThreadTag*, NThreadID>* const node = gInstance->tags.find(CallingOr(id));
    if (node == nullptr) return gNullHashedString;
    return NHashedString(node->value->name.text, false);
}

NThreadID NThreadTagger::GetThreadID(NThreadTag const* tag) {
    if (tag == nullptr) return 0;
    // The mutex covers the read, not the tag's lifetime: the caller must know that its thread has
    // not ended.
    NScopedLock lock(gThreadTaggerMutex);
    return tag->threadId;
}

NString NThreadTagger::ListThreads() {
    NScopedLock lock(gThreadTaggerMutex);
    NThreadTagger* const tagger = GetInstance();
    NThreadID const current = SDL_ThreadID();
    NString list;
    for (NUtilMapIter<NThreadTag*, NThreadID> it(tagger->tags); it.valid(); it.next()) {
        NThreadTag const* const tag = it.node->value;
        list += tag->name;
        if (tag == tagger->mainThread) list += " (MAIN)";
        if (tag->threadId == current) list += " (CURRENT)";
        list += "\n";
    }
    return list;
}

bool NThreadTagger::AreOtherThreadsRunning() {
    NScopedLock lock(gThreadTaggerMutex);
    // The main thread has an entry too, so a count of 1 means it is alone.
    return gInstance != nullptr && gInstance->tags.count > 1;
}

NString NThreadTagger::GetThreadReport() {
    NScopedLock lock(gThreadTaggerMutex);
    NString report("Thread tagger:");
    if (gInstance == nullptr) {
        report += " Shut down.";
        return report;
    }
    for (NUtilMapIter<NThreadTag*, NThreadID> it(gInstance->tags); it.valid(); it.next()) {
        report += "\n";
        report += it.node->value->name;
    }
    return report;
}
