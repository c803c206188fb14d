#include "NInstanceLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/TestFiles.h"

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
    NString why;
    bool held = false;
    if (NInstanceLock::Acquire(folder, &why, &held)) return kTook;
    return held ? kHeldByAnother : kOtherFailure;
}

TEST_F(InstanceLockTest, ASecondProcessIsToldAnotherCopyRunsUntilTheFirstLetsGo) {
    NString why;
    bool held = true;
    ASSERT_TRUE(NInstanceLock::Acquire(folder, &why, &held));
    EXPECT_FALSE(held);
    EXPECT_TRUE(NInstanceLock::Acquire(folder, &why, &held)) << "holding it already counts";
    EXPECT_EQ(InChild([&] { return TryTake(folder); }), kHeldByAnother);
    // The message names the holder's process.
    EXPECT_EQ(InChild([&] {
                  NString text;
                  bool taken = false;
                  NInstanceLock::Acquire(folder, &text, &taken);
                  std::string const expected = "Another copy of the game (process " + std::to_string(getppid()) + ") is running with the user folder";
                  return std::string(text.text).find(expected) != std::string::npos ? 0 : 1;
              }),
              0);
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
            for (;;) pause();  // a box nobody answers
        }
        if (lingering < 0 || write(ready[1], &lingering, sizeof(lingering)) != static_cast<ssize_t>(sizeof(lingering))) _exit(kOtherFailure);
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
    bool held = false;
    EXPECT_TRUE(NInstanceLock::Acquire(folder, &why, &held)) << why.text;
    EXPECT_FALSE(held);
    kill(lingering, SIGKILL);  // reaped by init: its parent is gone
}

TEST_F(InstanceLockTest, ALockFileThatIsNoRegularFileIsNotFollowedAndSaysSo) {
    std::string const path = temp.Join(NInstanceLock::kFileName);
    struct Case {
        char const* label;
        bool link;
    };
    for (Case const c : {Case{"FIFO", false}, Case{"link", true}}) {
        SCOPED_TRACE(c.label);
        unlink(path.c_str());
        if (c.link) ASSERT_EQ(symlink(temp.Join("elsewhere").c_str(), path.c_str()), 0);
        else ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        NString why;
        bool held = true;
        EXPECT_FALSE(NInstanceLock::Acquire(folder, &why, &held));
        EXPECT_FALSE(held);
        EXPECT_NE(std::string(why.text).find(NInstanceLock::kFileName), std::string::npos) << why.text;
        EXPECT_FALSE(PathExists(temp.Join("elsewhere")));
    }
}

}  // namespace
