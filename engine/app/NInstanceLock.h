#pragma once
// One running copy per user folder, kept by two locks held for the rest of the process. Each stands on its
// own: a start takes each one it can, and stops as a second copy only when another copy of the game holds
// one of them. A lock that cannot be taken for another reason (a sandbox that refuses sockets, a lock file
// of another user) is said, and the start goes on with the other one.
//
// A second copy stops before it reads the player's files or writes any of them, instead of both writing
// the same configuration, bindings, saves and log. It leaves only what its start made on the way: the
// product folder with its "Config" and "Logs" folders where they were missing, and an empty lock file
// where there was none.
//
// The file: a POSIX record lock (fcntl) on "Instance.lock" in the product's user folder. It holds for the
// folder whatever path reaches it. A record lock belongs to the process alone: a child it forks (SDL shows
// its message box on X11 from a forked child) does not hold it, so the lock is free the moment the game
// ends, however it ends, even while such a child lingers. (A flock() lock, or an open-file-description
// lock, belongs to the open file that a forked child shares, and stays taken while any such child lives.)
// The process must therefore open the lock file nowhere else: closing any descriptor of it would let the
// lock go.
//
// The socket: a file lock goes with its file, and the file with its folder. Remove the user folder under a
// running copy (its next save makes the folder again) and the next start makes a new lock file, locks it and
// runs beside the first. So the holder also binds a listening socket to an abstract address named after the
// user and the folder's resolved path: no file at all, nothing anyone can remove or replace under the holder,
// a second bind of it fails while it is held, and the kernel frees it with the holder's last descriptor of
// it. A forked child closes its copy at once (a fork handler), so it too goes when the game ends. Anyone can
// bind an abstract address, so a holder counts as a copy only when it runs as the same user (its credentials,
// from a connection or from the kernel's table of sockets); where neither tells its user (a sandbox that
// refuses netlink sockets, and a holder that takes no connection), the lock file decides alone. The holder is
// the stream socket bound to the address, in whatever state: a datagram or seqpacket socket of the same name
// is a name of its own to the kernel. An abstract address is seen only within its network namespace: a copy
// started in a namespace of its own is kept out by the lock file alone.

#include "NString.h"

class NInstanceLock {
public:
    static constexpr char const* kFileName = "Instance.lock";

    enum Result {
        kHeld,             // this process holds both locks (already holding them for the same folder counts)
        kHeldWithoutName,  // it holds the lock file but not the socket: a second copy is kept out by the
                           // file alone
        kUnavailable,      // the lock file is not held (it cannot be made, opened or locked): whether
                           // another copy runs cannot be told; the socket is held when it could be taken
        kRefused,          // another copy holds one of the locks, or something other than a regular file is
                           // where the lock file belongs: the start must stop as for a second copy
    };
    // Takes the locks in folder (a path ending in "/"). For kRefused, why (when given) gets one sentence:
    // for another copy "Another copy of the game (process N) is running with the user folder ...", for
    // something else at the lock file's place what it is and where. For kHeldWithoutName and kUnavailable
    // it says which lock is missing and why, for both when both are. Holding them for another folder first
    // lets those go.
    static Result Acquire(NString const& folder, NString* why);
    static void Release();  // lets the locks go; the process's end does the same
};
