#include "NInstanceLock.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <grp.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace {

// The kernel's table of sockets as this program meets it, for the netlink sockets that read it.
std::atomic<bool> gTableRefused{false};          // no netlink socket can be made, as in a sandbox
std::atomic<int> gFailedTableReads{0};           // how many of the next receives on one fail
std::atomic<int> gTableReadError{EINTR};         // and with which error
std::atomic<bool> gOtherKindsListedFirst{false};  // the table lists every socket of another kind than
                                                  // stream before the stream sockets
// The table as the kernel gave it, reordered, and how much of it was handed out.
std::vector<char> gListing;
size_t gListed = 0;

using RecvFunction = ssize_t (*)(int, void*, size_t, int);

// Reads the kernel's whole answer into gListing, the messages of sockets of another kind than stream first,
// then the stream ones, then its end; false when it cannot be read.
bool ReadListingOtherKindsFirst(RecvFunction next, int fd, int flags) {
    std::vector<char> others;
    std::vector<char> streams;
    std::vector<char> end;
    alignas(nlmsghdr) char buffer[32768];
    while (end.empty()) {
        ssize_t const received = next(fd, buffer, sizeof(buffer), flags);
        if (received <= 0) return false;
        int left = static_cast<int>(received);
        for (nlmsghdr const* message = reinterpret_cast<nlmsghdr const*>(buffer); NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
            char const* const bytes = reinterpret_cast<char const*>(message);
            size_t const size = std::min<size_t>(NLMSG_ALIGN(message->nlmsg_len), static_cast<size_t>(left));
            bool const last = message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR;
            bool const stream = message->nlmsg_len >= NLMSG_LENGTH(sizeof(unix_diag_msg)) &&
                                static_cast<unix_diag_msg const*>(NLMSG_DATA(message))->udiag_type == SOCK_STREAM;
            std::vector<char>& into = last ? end : stream ? streams : others;
            into.insert(into.end(), bytes, bytes + size);
            if (last) break;
        }
    }
    gListing = others;
    gListing.insert(gListing.end(), streams.begin(), streams.end());
    gListing.insert(gListing.end(), end.begin(), end.end());
    gListed = 0;
    return true;
}

// Hands out the next whole messages of gListing that fit length bytes.
ssize_t NextOfListing(void* buffer, size_t length) {
    size_t size = 0;
    while (gListed + size < gListing.size()) {
        nlmsghdr const* const message = reinterpret_cast<nlmsghdr const*>(gListing.data() + gListed + size);
        size_t const next = std::min<size_t>(NLMSG_ALIGN(message->nlmsg_len), gListing.size() - gListed - size);
        if (size + next > length) break;
        size += next;
    }
    std::memcpy(buffer, gListing.data() + gListed, size);
    gListed += size;
    return static_cast<ssize_t>(size);
}

bool IsNetlink(int fd) {
    int domain = 0;
    socklen_t size = sizeof(domain);
    return getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 && domain == AF_NETLINK;
}

}  // namespace

// Stands in for the system's socket() in this program: refuses netlink sockets while told to, as a sandbox
// does; every other socket is made as ever.
extern "C" int socket(int domain, int type, int protocol) {
    using SocketFunction = int (*)(int, int, int);
    static SocketFunction const next = reinterpret_cast<SocketFunction>(dlsym(RTLD_NEXT, "socket"));
    if ((domain == AF_NETLINK && gTableRefused.load()) || next == nullptr) {
        errno = next == nullptr ? ENOSYS : EACCES;
        return -1;
    }
    return next(domain, type, protocol);
}

// Stands in for the system's recv() in this program: on a netlink socket, fails the receives it is told to
// (as a signal, or a sandbox, may) and lists the table in the order it is told to; every other receive
// goes on as ever.
extern "C" ssize_t recv(int fd, void* buffer, size_t length, int flags) {
    static RecvFunction const next = reinterpret_cast<RecvFunction>(dlsym(RTLD_NEXT, "recv"));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if ((gFailedTableReads.load() > 0 || gOtherKindsListedFirst.load()) && IsNetlink(fd)) {
        if (gFailedTableReads.load() > 0) {
            gFailedTableReads.fetch_sub(1);
            errno = gTableReadError.load();
            return -1;
        }
        if (gListed >= gListing.size() && !ReadListingOtherKindsFirst(next, fd, flags)) return -1;
        return NextOfListing(buffer, length);
    }
    return next(fd, buffer, length, flags);
}

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        folder = NString((temp.Path() + "/").c_str());
    }
    void TearDown() override { NInstanceLock::Release(); }

    // Runs body in a child process and gives its exit code (-1 when it did not exit by itself).
    template <typename Body>
    static int InChild(Body body) {
        pid_t const pid = fork();
        if (pid == 0) _exit(body());
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    TempFolder temp{"vork_lock"};
    NString folder;
};

// Exit codes of a child that tries to take the lock.
constexpr int kTook = 0;
constexpr int kHeldByAnother = 1;
constexpr int kOtherFailure = 2;

int TryTake(NString const& folder) {
    switch (NInstanceLock::Acquire(folder, nullptr)) {
        case NInstanceLock::kHeld: return kTook;
        case NInstanceLock::kRefused: return kHeldByAnother;
        default: return kOtherFailure;
    }
}

// In a child: 0 when it is refused with a reason that names the parent as the copy that runs.
int RefusedNamingTheParent(NString const& folder) {
    NString why;
    if (NInstanceLock::Acquire(folder, &why) != NInstanceLock::kRefused) return 1;
    std::string const expected = "Another copy of the game (process " + std::to_string(getppid()) + ") is running with the user folder";
    return std::string(why.text).find(expected) != std::string::npos ? 0 : 2;
}

TEST_F(InstanceLockTest, ASecondProcessIsToldAnotherCopyRunsUntilTheFirstLetsGo) {
    NString why;
    ASSERT_EQ(NInstanceLock::Acquire(folder, &why), NInstanceLock::kHeld) << why.text;
    EXPECT_EQ(NInstanceLock::Acquire(folder, &why), NInstanceLock::kHeld) << "holding it already counts";
    EXPECT_EQ(InChild([&] { return TryTake(folder); }), kHeldByAnother);
    EXPECT_EQ(InChild([&] { return RefusedNamingTheParent(folder); }), 0);
    NInstanceLock::Release();
    EXPECT_EQ(InChild([&] { return TryTake(folder); }), kTook);
}

// The user folder removed while the game runs, and made again (by the game's next save, or by the next
// start itself): the lock file the holder locked is gone with it, and a new one is there to be locked.
// The second copy is still refused, named, until the first lets go; a way to the folder through a link
// is the same folder.
TEST_F(InstanceLockTest, TheUserFolderRemovedUnderTheHolderLetsNoSecondCopyIn) {
    NString why;
    ASSERT_EQ(NInstanceLock::Acquire(folder, &why), NInstanceLock::kHeld) << why.text;
    std::error_code error;
    std::filesystem::remove_all(temp.Path(), error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(mkdir(temp.Path().c_str(), 0700), 0);
    EXPECT_EQ(InChild([&] { return RefusedNamingTheParent(folder); }), 0);
    TempFolder other("vork_lock_link");
    std::string const link = other.Join("user");
    ASSERT_EQ(symlink(temp.Path().c_str(), link.c_str()), 0);
    EXPECT_EQ(InChild([&] { return RefusedNamingTheParent(NString((link + "/").c_str())); }), 0);
    NInstanceLock::Release();
    EXPECT_EQ(InChild([&] { return TryTake(folder); }), kTook);
}

// The game killed while a child it forked lives on (SDL's message box on X11 is such a child, with every
// descriptor of the game's open in it): the lock is free at once, not when the child ends.
TEST_F(InstanceLockTest, AKilledHoldersForkedChildDoesNotKeepTheLock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t const holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        if (TryTake(folder) != kTook) _exit(kOtherFailure);
        pid_t const lingering = fork();
        if (lingering == 0) {
            // Told from the child itself: by the time fork returns here, its fork handlers have run (the
            // game itself may be killed sooner, in the instant before they have).
            pid_t const self = getpid();
            if (write(ready[1], &self, sizeof(self)) != static_cast<ssize_t>(sizeof(self))) _exit(kOtherFailure);
            for (;;) pause();  // a box nobody answers
        }
        if (lingering < 0) _exit(kOtherFailure);
        for (;;) pause();  // until killed
    }
    close(ready[1]);
    pid_t lingering = 0;
    ASSERT_EQ(read(ready[0], &lingering, sizeof(lingering)), static_cast<ssize_t>(sizeof(lingering)));
    close(ready[0]);
    ASSERT_GT(lingering, 0);
    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    ASSERT_EQ(kill(lingering, 0), 0) << "the child still lives";

    NString why;
    EXPECT_EQ(NInstanceLock::Acquire(folder, &why), NInstanceLock::kHeld) << why.text;
    kill(lingering, SIGKILL);  // reaped by init: its parent is gone
}

// Anything but a regular file where the lock file belongs is never followed, opened or changed, and the
// start is refused as a second copy would be, saying what stands there: running beside it, the copy could
// not tell whether another one runs.
TEST_F(InstanceLockTest, SomethingOtherThanAFileAtTheLockIsRefusedNamingIt) {
    std::string const path = temp.Join(NInstanceLock::kFileName);
    std::string const target = temp.Join("elsewhere");
    struct Case {
        char const* label;
        int (*make)(std::string const& path, std::string const& target);
        char const* kind;
    };
    Case const cases[] = {
        {"folder", [](std::string const& p, std::string const&) { return mkdir(p.c_str(), 0700); }, "a folder"},
        {"link to nothing", [](std::string const& p, std::string const& t) { return symlink(t.c_str(), p.c_str()); }, "a symbolic link"},
        {"link to a file",
         [](std::string const& p, std::string const& t) { return WriteFileBytes(t, "kept") ? symlink(t.c_str(), p.c_str()) : -1; }, "a symbolic link"},
        {"FIFO", [](std::string const& p, std::string const&) { return mkfifo(p.c_str(), 0600); }, "a named pipe"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::remove(target, ignored);
        ASSERT_EQ(c.make(path, target), 0);
        bool const targetWasThere = PathExists(target);
        NString why;
        EXPECT_EQ(NInstanceLock::Acquire(folder, &why), NInstanceLock::kRefused);
        EXPECT_NE(std::string(why.text).find("\"" + path + "\" is " + c.kind), std::string::npos) << why.text;
        EXPECT_EQ(PathExists(target), targetWasThere) << "the link was followed";
        if (targetWasThere) {
            EXPECT_EQ(ReadFileBytes(target), "kept");
        }
    }
}

// A user with no rights to the test's files: the one another user's files are kept from, when the test
// runs as root (whom no file mode stops).
constexpr uid_t kOtherUser = 65534;

// In a child: becomes kOtherUser when root; false when it cannot.
bool BecomeOtherUserWhenRoot() {
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kOtherUser) == 0 && setuid(kOtherUser) == 0);
}

// A lock file the player cannot open (read-only, of another user): the start cannot tell by the file
// whether another copy runs, and says why, naming the file as one that cannot be opened, not made. It
// takes the socket all the same, so a second copy is refused, naming the first.
TEST_F(InstanceLockTest, ALockFileThatCannotBeOpenedStillTakesTheSocket) {
    std::string const path = temp.Join(NInstanceLock::kFileName);
    ASSERT_TRUE(WriteFileBytes(path, ""));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    if (geteuid() == 0) {
        // The folder the player's, the lock file root's.
        ASSERT_EQ(chown(temp.Path().c_str(), kOtherUser, kOtherUser), 0);
    }
    enum { kRanAsPlayer = 0, kNotPlayer = 10, kNotUnavailable, kSecondNotRefused, kSaidOtherwise };
    int const outcome = InChild([&] {
        if (!BecomeOtherUserWhenRoot()) return static_cast<int>(kNotPlayer);
        NString why;
        if (NInstanceLock::Acquire(folder, &why) != NInstanceLock::kUnavailable) return static_cast<int>(kNotUnavailable);
        if (InChild([&] { return RefusedNamingTheParent(folder); }) != 0) return static_cast<int>(kSecondNotRefused);
        std::string const expected = "the lock file \"" + path + "\" cannot be opened: Permission denied";
        if (std::string(why.text).find(expected) == std::string::npos) {
            std::fprintf(stderr, "said: %s\n", why.text);
            return static_cast<int>(kSaidOtherwise);
        }
        return static_cast<int>(kRanAsPlayer);
    });
    EXPECT_EQ(outcome, kRanAsPlayer) << "10 not the player, 11 not told the lock file is missing, 12 a second copy was not refused, 13 said otherwise";
}

// Runs the name holder as kOtherUser, holding the name of folder in the given ways (see the holder's usage),
// and gives its process once it holds them all (0 when it could not).
pid_t HoldNameAsOtherUser(NString const& folder, char const* ways) {
    std::string const holderProgram = ProgramFolder() + "/vork_instance_name_holder";
    if (access(holderProgram.c_str(), X_OK) != 0) return 0;
    int output[2];
    if (pipe(output) != 0) return 0;
    std::string const user = std::to_string(kOtherUser);
    pid_t const holder = fork();
    if (holder == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execl(holderProgram.c_str(), holderProgram.c_str(), folder.text, ways, user.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    char said[16] = {};
    ssize_t const read = holder > 0 ? ::read(output[0], said, sizeof(said) - 1) : -1;
    close(output[0]);
    if (read > 0 && std::string(said) == "holding\n") return holder;
    if (holder > 0) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
    return 0;
}

void EndHolder(pid_t holder) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

// Anyone may bind an abstract socket name, the one named after the player's folder too. A stream socket of
// another user bound to it is no copy of the game, whether it listens (its credentials come with a
// connection), is merely bound, or is connected elsewhere (they come from the kernel's table, whatever the
// socket's state): the lone copy runs with its lock file, saying who holds the socket, and a second copy of
// the player's is still refused by that file, naming the first. A read of the table that a signal cuts
// short is read again. Where the table cannot be read (a sandbox that refuses netlink sockets, or their
// reads), the holder's user cannot be learnt and the lock file decides alone: the lone copy runs, saying
// so, and a second copy in the same sandbox is refused by that file.
TEST_F(InstanceLockTest, ALockSocketOfAnotherUserIsNoCopyOfTheGame) {
    if (geteuid() != 0) GTEST_SKIP() << "holding the socket as another user needs root";
    enum Table { kRead, kInterruptedTwice, kSocketRefused, kReadsRefused };
    struct Case {
        char const* way;
        Table table;
    } const cases[] = {{"listening", kRead}, {"bound", kRead}, {"connected", kRead}, {"bound", kInterruptedTwice},
                       {"bound", kSocketRefused}, {"connected", kReadsRefused}, {"listening", kSocketRefused}};
    char const* const tableLabels[] = {"", ", its table read interrupted", ", no netlink socket", ", the table's reads refused"};
    std::string const user = std::to_string(kOtherUser);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.way) + tableLabels[c.table]);
        pid_t const holder = HoldNameAsOtherUser(folder, c.way);
        ASSERT_GT(holder, 0) << "the name was not held as another user";

        gTableRefused = c.table == kSocketRefused;
        gFailedTableReads = c.table == kInterruptedTwice ? 2 : c.table == kReadsRefused ? 1000 : 0;
        gTableReadError = c.table == kReadsRefused ? EACCES : EINTR;
        NString why;
        EXPECT_EQ(NInstanceLock::Acquire(folder, &why), NInstanceLock::kHeldWithoutName) << why.text;
        if (c.table == kInterruptedTwice) {
            EXPECT_EQ(gFailedTableReads.load(), 0) << "the table was not read";
        }
        bool const listening = std::string(c.way) == "listening";
        std::string const said = listening      ? "is held by process " + std::to_string(holder) + " of another user (user " + user + ")"
                                 : c.table < kSocketRefused ? "is held by a process of another user (user " + user + ")"
                                                          : "is held by a process whose user cannot be learnt (the kernel's table of sockets cannot be read: Permission denied)";
        EXPECT_NE(std::string(why.text).find(said), std::string::npos) << why.text;
        EXPECT_EQ(InChild([&] { return RefusedNamingTheParent(folder); }), 0) << "a second copy in the same place";
        gTableRefused = false;
        gFailedTableReads = 0;
        NInstanceLock::Release();
        EndHolder(holder);
    }
}

// Sockets of another kind on the name are names of their own to the kernel, and hold nothing: another user
// who binds a datagram and a seqpacket socket there, and fills the running copy's queue so that no second
// start can connect to learn who holds it, lets no second copy in, even with the lock file gone with the
// user folder. The kernel lists the three sockets in an order that depends on the name: each folder is
// tried as the kernel lists it and with the other kinds listed before the stream socket.
TEST_F(InstanceLockTest, SocketsOfAnotherKindOnTheNameLetNoSecondCopyIn) {
    if (geteuid() != 0) GTEST_SKIP() << "holding the sockets as another user needs root";
    for (bool const otherKindsFirst : {false, true}) {
        std::string const path = temp.Join(otherKindsFirst ? "listed-other-kinds-first" : "listed-as-the-kernel-does");
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        NString const userFolder((path + "/").c_str());
        SCOPED_TRACE(path);
        NString why;
        ASSERT_EQ(NInstanceLock::Acquire(userFolder, &why), NInstanceLock::kHeld) << why.text;
        pid_t const holder = HoldNameAsOtherUser(userFolder, "queue,datagram,seqpacket");
        ASSERT_GT(holder, 0) << "the sockets were not held as another user";
        std::error_code error;
        std::filesystem::remove_all(path, error);
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);

        int const outcome = InChild([&] {
            gListing.clear();
            gListed = 0;
            gOtherKindsListedFirst = otherKindsFirst;
            NString said;
            NInstanceLock::Result const result = NInstanceLock::Acquire(userFolder, &said);
            if (otherKindsFirst && gListing.empty()) {
                std::fprintf(stderr, "the table was not read\n");
                return 2;
            }
            if (result == NInstanceLock::kRefused && std::string(said.text).find("Another copy of the game is running") != std::string::npos) return 0;
            std::fprintf(stderr, "result %d: %s\n", static_cast<int>(result), said.text);
            return 1;
        });
        EXPECT_EQ(outcome, 0) << "1 the second copy was let in, 2 the table was not read";
        NInstanceLock::Release();
        EndHolder(holder);
    }
}

}  // namespace
