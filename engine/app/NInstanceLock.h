#pragma once
// One running copy per user folder: a lock (flock) on a file in the product's user folder, held for the
// rest of the process. A second copy finds it taken and stops before it reads or writes the player's
// files, instead of both writing the same configuration, bindings and saves.

#include "NString.h"

class NInstanceLock {
public:
    static constexpr char const* kFileName = "Instance.lock";

    // Takes the lock in folder (a path ending in "/"); true when this process holds it (already holding
    // it for the same folder counts). False when another process holds it (*heldByAnother set), or the
    // lock file is something other than a regular file or cannot be made; why (when given) says which.
    // Holding it for another folder first lets that one go.
    static bool Acquire(NString const& folder, NString* why, bool* heldByAnother);
    static void Release();  // lets the lock go; the process's end does the same
};
