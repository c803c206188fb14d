#pragma once
// The platform's recursive mutex, as the engine's shared tables use it. The core stays free of SDL,
// so this wraps the standard library's recursive mutex.

#include <mutex>

class NMutex {
public:
    NMutex() = default;
    NMutex(NMutex const&) = delete;
    NMutex& operator=(NMutex const&) = delete;

    void Lock() { mutex.lock(); }      // blocks; the same thread may lock again
    void Unlock() { mutex.unlock(); }  // one Unlock per Lock

private:
    std::recursive_mutex mutex;
};

// Holds an NMutex for the lifetime of the scope.
class NScopedLock {
public:
    explicit NScopedLock(NMutex& m) : mutex(m) { mutex.Lock(); }
    ~NScopedLock() { mutex.Unlock(); }
    NScopedLock(NScopedLock const&) = delete;
    NScopedLock& operator=(NScopedLock const&) = delete;

private:
    NMutex& mutex;
};
