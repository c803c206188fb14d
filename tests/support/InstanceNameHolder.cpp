// Holds the abstract socket name that marks a user folder as in use by a copy of the game, for the user who
// starts it, as someone else may: as another user, with sockets of any kind and state on it. The name is
// worked out here from the recipe the game uses (the user's number and a 64-bit FNV-1a hash of the
// folder's resolved path), so a test that finds the game unaffected must also see the game say the name is
// taken.
// Usage: vork_instance_name_holder FOLDER WAY[,WAY...] [USER]
//   FOLDER    the product's user folder, ending in "/"
//   WAY       listening   a stream socket bound to the name, listening
//             bound       a stream socket bound to the name, nothing more
//             connected   one end of a connected pair of stream sockets, bound to the name
//             datagram    a datagram socket bound to the name (a name of its own to the kernel)
//             seqpacket   a seqpacket socket bound to the name (the same)
//             queue       connections to the listener on the name until its queue is full
//   USER      the user to hold it as (the holder must start as root); the name stays the starting user's
// Prints "holding" on its own line once it holds all it was asked to, then holds it until it is ended.
// Usage: vork_instance_name_holder --without-socket-table PROGRAM [ARGUMENT...]
//   runs PROGRAM, in this process, in a sandbox where no netlink socket can be made (EACCES), so that the
//   kernel's table of sockets, which tells who holds the name, cannot be read; nothing else is refused.

#include <errno.h>
#include <grp.h>
#include <limits.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

sockaddr_un address;
socklen_t length = 0;

bool Bind(int type, bool listening) {
    int const fd = socket(AF_UNIX, type, 0);
    return fd >= 0 && bind(fd, reinterpret_cast<sockaddr const*>(&address), length) == 0 && (!listening || listen(fd, 1) == 0);
}

bool BindConnected() {
    int pair[2];
    return socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0 && bind(pair[0], reinterpret_cast<sockaddr const*>(&address), length) == 0;
}

// Connects until the listener's queue refuses one more; a queue that never fills is no queue.
bool FillQueue() {
    constexpr int kMostConnections = 1000;
    for (int i = 0; i < kMostConnections; ++i) {
        int const fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<sockaddr const*>(&address), length) != 0) {
            bool const full = errno == EAGAIN && i > 0;
            close(fd);
            return full;
        }
    }
    return false;
}

bool Hold(std::string const& way) {
    if (way == "listening") return Bind(SOCK_STREAM, true);
    if (way == "bound") return Bind(SOCK_STREAM, false);
    if (way == "connected") return BindConnected();
    if (way == "datagram") return Bind(SOCK_DGRAM, false);
    if (way == "seqpacket") return Bind(SOCK_SEQPACKET, false);
    if (way == "queue") return FillQueue();
    errno = EINVAL;
    return false;
}

// Refuses socket(AF_NETLINK, ...) from here on, in this process and what it runs, through a seccomp filter:
// the kernel refuses it, whatever library makes the call.
bool RefuseNetlinkSockets() {
#if defined(__x86_64__)
    constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
    errno = ENOSYS;
    return false;
#endif
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog const filter = {static_cast<unsigned short>(sizeof(program) / sizeof(program[0])), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--without-socket-table") {
        if (!RefuseNetlinkSockets()) {
            std::perror("refusing netlink sockets");
            return 1;
        }
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        return 127;
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s FOLDER listening|bound|connected|datagram|seqpacket|queue[,...] [USER]\n"
                             "       %s --without-socket-table PROGRAM [ARGUMENT...]\n", argv[0], argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (realpath(argv[1], resolved) == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    uint64_t hash = 14695981039346656037ull;
    for (char const* c = resolved; *c != '\0'; ++c) {
        hash ^= static_cast<unsigned char>(*c);
        hash *= 1099511628211ull;
    }
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    int const written = std::snprintf(address.sun_path + 1, sizeof(address.sun_path) - 1, "vork-instance-%u-%016llx", static_cast<unsigned>(getuid()),
                                      static_cast<unsigned long long>(hash));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
    if (argc == 4) {
        uid_t const user = static_cast<uid_t>(std::strtoul(argv[3], nullptr, 10));
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) {
            std::perror("becoming the other user");
            return 1;
        }
    }
    std::string const ways = argv[2];
    for (size_t start = 0; start <= ways.size();) {
        size_t const end = ways.find(',', start) == std::string::npos ? ways.size() : ways.find(',', start);
        std::string const way = ways.substr(start, end - start);
        if (!Hold(way)) {
            std::perror(("holding the name: " + way).c_str());
            return 1;
        }
        start = end + 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    for (;;) pause();
}
