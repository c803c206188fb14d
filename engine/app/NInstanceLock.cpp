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
pid_t sLockOwner = 0;  // the process that took it: a forked child copies these, but holds no lock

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

// Binds the folder's name: kHeld with the socket in *fd, or why not.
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
    if (error == EADDRINUSE) {
        if (why != nullptr) *why = AnotherCopy(HolderOfName(address, length), folder);
        return NInstanceLock::kRefused;
    }
    if (why != nullptr) *why = FormatString("the lock of the user folder \"%s\" cannot be taken: %s", folder.text, strerror(error));
    return NInstanceLock::kUnavailable;
}

}  // namespace

NInstanceLock::Result NInstanceLock::Acquire(NString const& folder, NString* why) {
    NString const path = folder + kFileName;
    if (sLockFd >= 0 && sLockPath == path && sLockOwner == getpid()) return kHeld;
    Release();
    pthread_once(&sForkHandlerOnce, &InstallForkHandler);
    // Whatever stands there that is no regular file is left as it is: never followed, never opened.
    struct stat info;
    if (lstat(path.text, &info) == 0 && !S_ISREG(info.st_mode)) {
        if (why != nullptr) *why = NotALockFile(path, KindOf(info.st_mode));
        return kRefused;
    }
    // Never follows a link put there meanwhile and never blocks on a FIFO.
    int const fd = open(path.text, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        int const error = errno;
        if (error == ELOOP || error == EISDIR) {
            if (why != nullptr) *why = NotALockFile(path, error == ELOOP ? "a symbolic link" : "a folder");
            return kRefused;
        }
        if (why != nullptr) *why = FormatString("the lock file \"%s\" cannot be made: %s", path.text, strerror(error));
        return kUnavailable;
    }
    bool const known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        close(fd);
        if (why != nullptr) *why = NotALockFile(path, known ? KindOf(info.st_mode) : "something else");
        return kRefused;
    }
    struct flock whole;
    std::memset(&whole, 0, sizeof(whole));
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from the start, length 0: the whole file, however long
    if (fcntl(fd, F_SETLK, &whole) != 0) {
        int const error = errno;
        bool const taken = error == EACCES || error == EAGAIN;
        // Who holds it, for the message: a record lock knows its process.
        struct flock holder = whole;
        pid_t const holderPid = taken && fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK ? holder.l_pid : 0;
        close(fd);
        if (why != nullptr) *why = taken ? AnotherCopy(holderPid, folder) : FormatString("the lock file \"%s\" cannot be locked: %s", path.text, strerror(error));
        return taken ? kRefused : kUnavailable;
    }
    int nameFd = -1;
    Result const named = TakeName(folder, &nameFd, why);
    if (named != kHeld) {
        close(fd);
        return named;
    }
    sLockFd = fd;
    sNameFd = nameFd;
    sLockPath = path;
    sLockOwner = getpid();
    return kHeld;
}

void NInstanceLock::Release() {
    if (sLockFd >= 0) close(sLockFd);
    if (sNameFd >= 0) close(sNameFd);
    sLockFd = -1;
    sNameFd = -1;
    sLockPath = NString();
}
