#include "NInstanceLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "NStringMgr.h"

namespace {

int sLockFd = -1;
int sNameFd = -1;  // the socket bound to the folder's name
NString sLockPath;
pid_t sLockOwner = 0;  // the process that took them: a forked child copies these, but holds no lock
NInstanceLock::Result sResult = NInstanceLock::kHeld;  // what holding them came to
NString sWhy;                                           // and which lock is missing, why

// A refused start connects to learn the holder's process. A connection nobody accepts may stay queued
// until the holder ends, so the queue only bounds how many refused starts learn the holder's number;
// later ones are refused all the same.
constexpr int kNameBacklog = 8;

pthread_once_t sForkHandlerOnce = PTHREAD_ONCE_INIT;

// A forked child must not keep the name bound after the game has ended.
void CloseNameInChild() {
    if (sNameFd >= 0) close(sNameFd);
    sNameFd = -1;
}

void InstallForkHandler() { pthread_atfork(nullptr, nullptr, &CloseNameInChild); }

// What a thing that is no regular file is, for the player.
char const* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something else";
}

NString NotALockFile(NString const& path, char const* kind) {
    return FormatString("The lock file \"%s\" is %s, not a file, so whether another copy of the game runs with the user folder cannot be told (remove it when none runs)",
                        path.text, kind);
}

NString AnotherCopy(pid_t holder, NString const& folder) {
    if (holder > 0) return FormatString("Another copy of the game (process %d) is running with the user folder \"%s\"", static_cast<int>(holder), folder.text);
    return FormatString("Another copy of the game is running with the user folder \"%s\"", folder.text);
}

// The abstract address of a folder: the user's number and a 64-bit FNV-1a hash of the folder's resolved
// path, so that two paths to one folder meet and a long path still fits the address.
void NameFor(NString const& folder, sockaddr_un& address, socklen_t& length) {
    char resolved[PATH_MAX];
    char const* const path = realpath(folder.text, resolved) != nullptr ? resolved : folder.text;
    uint64_t hash = 14695981039346656037ull;
    for (char const* c = path; *c != '\0'; ++c) {
        hash ^= static_cast<unsigned char>(*c);
        hash *= 1099511628211ull;
    }
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace, no file anywhere.
    int const written = snprintf(address.sun_path + 1, sizeof(address.sun_path) - 1, "vork-instance-%u-%016llx", static_cast<unsigned>(getuid()),
                                 static_cast<unsigned long long>(hash));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
}

// The process that listens on the address, from its credentials; 0 when it cannot be told.
pid_t HolderOfName(sockaddr_un const& address, socklen_t length) {
    int const fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return 0;
    pid_t holder = 0;
    ucred peer;
    socklen_t size = sizeof(peer);
    if (connect(fd, reinterpret_cast<sockaddr const*>(&address), length) == 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) holder = peer.pid;
    close(fd);
    return holder;
}

// The abstract address as the system's tools show it, '@' for its leading zero byte.
NString ShownName(sockaddr_un const& address, socklen_t length) {
    return FormatString("@%.*s", static_cast<int>(length - offsetof(sockaddr_un, sun_path) - 1), address.sun_path + 1);
}

// Binds the folder's address: kHeld with the socket in *fd; kRefused when another copy holds it; else
// kUnavailable, with why.
NInstanceLock::Result TakeName(NString const& folder, int* fd, NString* why) {
    sockaddr_un address;
    socklen_t length = 0;
    NameFor(folder, address, length);
    int const socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socketFd >= 0 && bind(socketFd, reinterpret_cast<sockaddr const*>(&address), length) == 0 && listen(socketFd, kNameBacklog) == 0) {
        *fd = socketFd;
        return NInstanceLock::kHeld;
    }
    int const error = errno;
    if (socketFd >= 0) close(socketFd);
    if (error != EADDRINUSE) {
        *why = FormatString("the lock socket \"%s\" for the user folder \"%s\" cannot be made: %s", ShownName(address, length).text, folder.text, strerror(error));
        return NInstanceLock::kUnavailable;
    }
    *why = AnotherCopy(HolderOfName(address, length), folder);
    return NInstanceLock::kRefused;
}

// Opens and locks the lock file: kHeld with it in *fd, kRefused (another copy, or no regular file there),
// or kUnavailable, with why.
NInstanceLock::Result TakeFile(NString const& folder, NString const& path, int* fd, NString* why) {
    // Whatever stands there that is no regular file is left as it is: never followed, never opened.
    struct stat info;
    bool const existed = lstat(path.text, &info) == 0;
    if (existed && !S_ISREG(info.st_mode)) {
        *why = NotALockFile(path, KindOf(info.st_mode));
        return NInstanceLock::kRefused;
    }
    // Never follows a link put there meanwhile and never blocks on a FIFO.
    int const fileFd = open(path.text, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fileFd < 0) {
        int const error = errno;
        if (error == ELOOP || error == EISDIR) {
            *why = NotALockFile(path, error == ELOOP ? "a symbolic link" : "a folder");
            return NInstanceLock::kRefused;
        }
        *why = FormatString("the lock file \"%s\" cannot be %s: %s", path.text, existed ? "opened" : "made", strerror(error));
        return NInstanceLock::kUnavailable;
    }
    bool const known = fstat(fileFd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        close(fileFd);
        *why = NotALockFile(path, known ? KindOf(info.st_mode) : "something else");
        return NInstanceLock::kRefused;
    }
    struct flock whole;
    std::memset(&whole, 0, sizeof(whole));
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from the start, length 0: the whole file, however long
    if (fcntl(fileFd, F_SETLK, &whole) != 0) {
        int const error = errno;
        bool const taken = error == EACCES || error == EAGAIN;
        // Who holds it, for the message: a record lock knows its process.
        struct flock holder = whole;
        pid_t const holderPid = taken && fcntl(fileFd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK ? holder.l_pid : 0;
        close(fileFd);
        *why = taken ? AnotherCopy(holderPid, folder) : FormatString("the lock file \"%s\" cannot be locked: %s", path.text, strerror(error));
        return taken ? NInstanceLock::kRefused : NInstanceLock::kUnavailable;
    }
    *fd = fileFd;
    return NInstanceLock::kHeld;
}

}  // namespace

NInstanceLock::Result NInstanceLock::Acquire(NString const& folder, NString* why) {
    NString const path = folder + kFileName;
    if (sLockPath == path && sLockOwner == getpid()) {
        if (why != nullptr && sResult != kHeld) *why = sWhy;
        return sResult;
    }
    Release();
    pthread_once(&sForkHandlerOnce, &InstallForkHandler);
    // Each lock is tried whatever became of the other: a copy holds what it can take.
    NString fileWhy;
    int fileFd = -1;
    Result const file = TakeFile(folder, path, &fileFd, &fileWhy);
    if (file == kRefused) {
        if (why != nullptr) *why = fileWhy;
        return kRefused;
    }
    NString nameWhy;
    int nameFd = -1;
    Result const name = TakeName(folder, &nameFd, &nameWhy);
    if (name == kRefused) {
        if (fileFd >= 0) close(fileFd);
        if (why != nullptr) *why = nameWhy;
        return kRefused;
    }
    Result const result = file != kHeld ? kUnavailable : name != kHeld ? kHeldWithoutName : kHeld;
    NString const missing = file != kHeld && name != kHeld ? FormatString("%s; and %s", fileWhy.text, nameWhy.text) : file != kHeld ? fileWhy : nameWhy;
    if (why != nullptr && result != kHeld) *why = missing;
    if (fileFd < 0 && nameFd < 0) return result;  // nothing held: the next call tries again
    sLockFd = fileFd;
    sNameFd = nameFd;
    sLockPath = path;
    sLockOwner = getpid();
    sResult = result;
    sWhy = missing;
    return result;
}

void NInstanceLock::Release() {
    if (sLockFd >= 0) close(sLockFd);
    if (sNameFd >= 0) close(sNameFd);
    sLockFd = -1;
    sNameFd = -1;
    sLockPath = NString();
    sWhy = NString();
}
