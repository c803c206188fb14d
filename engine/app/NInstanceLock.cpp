#include "NInstanceLock.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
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

// A start that finds the socket taken connects to learn the holder's user and process. A connection nobody
// accepts may stay queued until the holder ends, so the queue only bounds how many starts learn the
// holder's number; later ones learn its user from the kernel's table of sockets.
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

// Who holds the address: known only when the holder's user could be learnt (else why not); the process is 0
// when only the user could.
struct NameHolder {
    bool known = false;
    uid_t user = 0;
    pid_t process = 0;
    NString unknownWhy;
};

NString TableUnreadable(int error) { return FormatString("the kernel's table of sockets cannot be read: %s", strerror(error)); }

// The user of the stream socket bound to the address, from the kernel's table of unix sockets: for a
// holder that a connection does not reach (one that binds without listening, or is connected elsewhere, or
// whose queue of connections is full). A datagram or seqpacket socket of the same name is a name of its own
// to the kernel and holds nothing of ours. Every state is asked for, since a bound socket may be connected
// (one end of a socket pair, say); but a connection that a listener accepted carries the listener's
// address too, with the user of whoever accepted it, and outlives the listener. So a listener on the
// address is its holder, whatever else carries it; without one, the holder is this user's when any socket
// carrying the address is (the game itself listens at once and accepts nothing). False, with why, when the
// table cannot be read (a sandbox may refuse netlink sockets) or lists no such socket.
bool UserOfName(sockaddr_un const& address, socklen_t length, uid_t* user, NString* why) {
    int const fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) {
        *why = TableUnreadable(errno);
        return false;
    }
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } query;
    std::memset(&query, 0, sizeof(query));
    query.header.nlmsg_len = sizeof(query);
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_UNIX;
    query.request.udiag_states = ~0u;
    query.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    size_t const nameLength = length - offsetof(sockaddr_un, sun_path);
    bool listenerFound = false;
    bool ownFound = false;
    bool otherFound = false;
    uid_t otherUser = 0;
    ssize_t sent = -1;
    do sent = send(fd, &query, sizeof(query), 0);
    while (sent < 0 && errno == EINTR);
    int error = sent < 0 ? errno : sent != static_cast<ssize_t>(sizeof(query)) ? EPROTO : 0;  // a request sent in part: no answer
    bool done = error != 0;
    alignas(nlmsghdr) char buffer[16384];
    while (!done) {
        ssize_t const received = recv(fd, buffer, sizeof(buffer), 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) {
            error = received < 0 ? errno : EPROTO;  // a listing that ends without its end
            break;
        }
        int left = static_cast<int>(received);
        for (nlmsghdr const* message = reinterpret_cast<nlmsghdr const*>(buffer); !done && NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
            done = message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR;
            if (message->nlmsg_type == NLMSG_ERROR) {
                // A kernel without the table of unix sockets answers the request with an error.
                nlmsgerr const* const failure = static_cast<nlmsgerr const*>(NLMSG_DATA(message));
                error = message->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) && failure->error < 0 ? -failure->error : EPROTO;
            }
            if (done || message->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg))) continue;
            unix_diag_msg const* const socketInfo = static_cast<unix_diag_msg const*>(NLMSG_DATA(message));
            if (socketInfo->udiag_type != SOCK_STREAM) continue;
            int attributesLeft = static_cast<int>(message->nlmsg_len - NLMSG_LENGTH(sizeof(unix_diag_msg)));
            rtattr const* attribute = reinterpret_cast<rtattr const*>(reinterpret_cast<char const*>(socketInfo) + NLMSG_ALIGN(sizeof(unix_diag_msg)));
            bool named = false;
            bool hasUser = false;
            uint32_t owner = 0;
            for (; RTA_OK(attribute, attributesLeft); attribute = RTA_NEXT(attribute, attributesLeft)) {
                if (attribute->rta_type == UNIX_DIAG_NAME) {
                    named = RTA_PAYLOAD(attribute) == nameLength && std::memcmp(RTA_DATA(attribute), address.sun_path, nameLength) == 0;
                }
                if (attribute->rta_type == UNIX_DIAG_UID && RTA_PAYLOAD(attribute) >= sizeof(owner)) {
                    std::memcpy(&owner, RTA_DATA(attribute), sizeof(owner));
                    hasUser = true;
                }
            }
            if (!named || !hasUser) continue;
            if (socketInfo->udiag_state == TCP_LISTEN) {
                *user = static_cast<uid_t>(owner);
                listenerFound = true;
                done = true;
            } else if (static_cast<uid_t>(owner) == getuid()) {
                ownFound = true;
            } else if (!otherFound) {
                otherFound = true;
                otherUser = static_cast<uid_t>(owner);
            }
        }
    }
    close(fd);
    if (listenerFound) return true;
    if (ownFound) *user = getuid();
    else if (otherFound) *user = otherUser;
    if (ownFound || otherFound) return true;
    *why = error != 0 ? TableUnreadable(error) : NString("the kernel's table of sockets lists no stream socket bound to it");
    return false;
}

// The holder of the address, from the credentials of a connection to it (its user and process), else
// from the kernel's table (its user).
NameHolder HolderOfName(sockaddr_un const& address, socklen_t length) {
    NameHolder holder;
    int const fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ucred peer;
    socklen_t size = sizeof(peer);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr const*>(&address), length) == 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) {
        holder = {true, peer.uid, peer.pid, NString()};
    }
    if (fd >= 0) close(fd);
    if (!holder.known) holder.known = UserOfName(address, length, &holder.user, &holder.unknownWhy);
    return holder;
}

// The abstract address as the system's tools show it, '@' for its leading zero byte.
NString ShownName(sockaddr_un const& address, socklen_t length) {
    return FormatString("@%.*s", static_cast<int>(length - offsetof(sockaddr_un, sun_path) - 1), address.sun_path + 1);
}

// Binds the folder's address: kHeld with the socket in *fd; kRefused when a process of this user holds it
// (a copy of the game); else kUnavailable, with why.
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
    NString const socketName = ShownName(address, length);
    if (error != EADDRINUSE) {
        *why = FormatString("the lock socket \"%s\" for the user folder \"%s\" cannot be made: %s", socketName.text, folder.text, strerror(error));
        return NInstanceLock::kUnavailable;
    }
    NameHolder const holder = HolderOfName(address, length);
    // Anyone may bind the name, this user's number in it or not: a holder whose user cannot be learnt is
    // left to the lock file, which a copy of the game holds all the same.
    if (!holder.known) {
        *why = FormatString("the lock socket \"%s\" for the user folder \"%s\" is held by a process whose user cannot be learnt (%s)", socketName.text, folder.text,
                            holder.unknownWhy.text);
        return NInstanceLock::kUnavailable;
    }
    if (holder.user == getuid()) {
        *why = AnotherCopy(holder.process, folder);
        return NInstanceLock::kRefused;
    }
    NString const process = holder.process > 0 ? FormatString("process %d", static_cast<int>(holder.process)) : NString("a process");
    *why = FormatString("the lock socket \"%s\" for the user folder \"%s\" is held by %s of another user (user %u), which is no copy of this game", socketName.text,
                        folder.text, process.text, static_cast<unsigned>(holder.user));
    return NInstanceLock::kUnavailable;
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
