#pragma once
// One running copy per user folder, held for the rest of the process by two locks that a second copy must
// both take. A second copy finds one of them taken and stops before it reads or writes the player's files,
// instead of both writing the same configuration, bindings, saves and log.
//
// The file: a POSIX record lock (fcntl) on "Instance.lock" in the product's user folder. It holds for the
// folder whatever path reaches it. A record lock belongs to the process alone: a child it forks (SDL shows
// its message box on X11 from a forked child) does not hold it, so the lock is free the moment the game
// ends, however it ends, even while such a child lingers. (A flock() lock, or an open-file-description
// lock, belongs to the open file that a forked child shares, and stays taken while any such child lives.)
// The process must therefore open the lock file nowhere else: closing any descriptor of it would let the
// lock go.
//
// The name: a file lock goes with its file, and the file with its folder. Remove the user folder under a
// running copy (its next save makes the folder again) and the next start makes a new lock file, locks it
// and runs beside the first. So the holder also binds a listening socket to an abstract address named
// after the folder's resolved path: no file at all, nothing anyone can remove or replace under the holder,
// a second bind of it fails while it is held, and the kernel frees it with the holder's last descriptor of
// it. A forked child closes its copy at once (a fork handler), so it too goes when the game ends.

#include "NString.h"

class NInstanceLock {
public:
    static constexpr char const* kFileName = "Instance.lock";

    enum Result {
        kHeld,         // this process holds it (already holding it for the same folder counts)
        kRefused,      // another copy holds it, or something other than a regular file is where the lock
                       // file belongs: the start must stop as for a second copy
        kUnavailable,  // the lock file cannot be made (a read-only or missing folder): whether another copy
                       // runs cannot be told
    };
    // Takes the lock in folder (a path ending in "/"). Unless held, why (when given) gets one sentence: for
    // another copy "Another copy of the game (process N) is running with the user folder ...", for
    // something else at the lock file's place what it is and where, otherwise why the file cannot be made.
    // Holding it for another folder first lets that one go.
    static Result Acquire(NString const& folder, NString* why);
    static void Release();  // lets the lock go; the process's end does the same
};
