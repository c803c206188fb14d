#pragma once
// One running copy per user folder: a POSIX record lock (fcntl) on a file in the product's user folder,
// held for the rest of the process. A second copy finds it taken and stops before it reads or writes the
// player's files, instead of both writing the same configuration, bindings and saves.
//
// A record lock belongs to the process alone: a child it forks (SDL shows its message box on X11 from a
// forked child) does not hold it, so the lock is free the moment the game ends, however it ends, even
// while such a child lingers. (A flock() lock, or an open-file-description lock, belongs to the open file
// that a forked child shares, and stays taken while any such child lives.) The process must therefore
// open the lock file nowhere else: closing any descriptor of it would let the lock go.

#include "NString.h"

class NInstanceLock {
public:
    static constexpr char const* kFileName = "Instance.lock";

    // Takes the lock in folder (a path ending in "/"); true when this process holds it (already holding
    // it for the same folder counts). False when another process holds it (*heldByAnother set), or the
    // lock file is something other than a regular file or cannot be made; why (when given) says which (for a
    // lock another holds, a sentence of its own: "Another copy of the game (process N) is running ...").
    // Holding it for another folder first lets that one go.
    static bool Acquire(NString const& folder, NString* why, bool* heldByAnother);
    static void Release();  // lets the lock go; the process's end does the same
};
