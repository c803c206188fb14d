// The quit signals in a process of their own (forked): the first asks to quit, a second SIGINT or SIGTERM
// ends the process at once, even in the middle of writing a file, and then leaves no temporary file behind;
// a further SIGHUP (a closed terminal hangs up more than once) is the same request. The first also ends the
// platform's modal box shown at the time, on the test's display, so that the process gets to its quit.

#include "NQuitSignal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "NAtomicFile.h"
#include "NMessageBox.h"
#include "support/ShownMessageBox.h"
#include "support/TestFiles.h"

namespace {

int sFirstSignal = 0;
int sSecondSignal = 0;
char const* sStepToSignalAt = nullptr;

TEST(QuitSignal, EachQuitSignalAsksToQuitAndASecondOneDuringAWriteLeavesNoTemporaryFile) {
    TempFolder temp("vork_quit_signal");
    ASSERT_TRUE(temp.IsValid());
    std::string const target = temp.Join("ControlBindings.bnd");
    ASSERT_TRUE(WriteFileBytes(target, "previous"));
    struct Case {
        int first;
        int second;        // the one that ends the process
        char const* step;  // the step of the write both signals come at
    };
    Case const cases[] = {
        {SIGTERM, SIGTERM, "write"}, {SIGTERM, SIGTERM, "sync"}, {SIGINT, SIGINT, "close"}, {SIGHUP, SIGTERM, "rename"}, {SIGHUP, SIGINT, "write"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + " then " + strsignal(c.second) + " at " + c.step);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallQuitSignalHandlers();
            sFirstSignal = c.first;
            sSecondSignal = c.second;
            sStepToSignalAt = c.step;
            SetAtomicFileFaultHook([](char const* step) {
                if (std::string(step) != sStepToSignalAt) return true;
                raise(sFirstSignal);
                // The first is only noted: the program goes on to quit in its own time.
                if (GetQuitSignal() != sFirstSignal) _exit(4);
                raise(sSecondSignal);  // the second ends the process here
                _exit(5);
            });
            WriteFileAtomically(target.c_str(), "replacement", 11);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), c.second);
        EXPECT_EQ(ReadFileBytes(target), "previous");
        EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(target.c_str()).text)) << "a temporary file was left";
    }
}

// Signals one after another, as they come to a running program: a closed terminal's hangup (the shell's
// SIGHUP, the kernel's SIGCONT and its own SIGHUP as the shell's session ends) and a hangup after another
// request are the request already noted, and the process lives on to its shutdown; a second SIGINT or
// SIGTERM, also after a hangup, is a player who asks twice, and ends the process the default way.
TEST(QuitSignal, RepeatedHangupsAreOneRequestWhileASecondInterruptOrTerminateEndsTheProcess) {
    constexpr int kLives = 0;  // the process goes on with the first request noted
    struct Case {
        std::vector<int> signals;
        int endedBy;  // the signal that ends the process, or kLives
    } const cases[] = {
        {{SIGHUP, SIGHUP}, kLives},
        {{SIGHUP, SIGCONT, SIGHUP}, kLives},
        {{SIGHUP, SIGHUP, SIGHUP, SIGHUP}, kLives},
        {{SIGTERM, SIGHUP}, kLives},
        {{SIGINT, SIGHUP, SIGHUP}, kLives},
        {{SIGINT, SIGINT}, SIGINT},
        {{SIGTERM, SIGTERM}, SIGTERM},
        {{SIGHUP, SIGTERM}, SIGTERM},
        {{SIGHUP, SIGHUP, SIGINT}, SIGINT},
        {{SIGTERM, SIGINT}, SIGINT},
    };
    for (Case const& c : cases) {
        std::string sequence;
        for (int const number : c.signals) sequence += std::string(sequence.empty() ? "" : ", ") + strsignal(number);
        SCOPED_TRACE(sequence);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallQuitSignalHandlers();
            for (int const number : c.signals) {
                // Sent from outside, as the shell and the kernel send them, and handled before the next.
                kill(getpid(), number);
            }
            // The request noted is the first one's.
            _exit(GetQuitSignal() == c.signals.front() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.endedBy == kLives) {
            EXPECT_TRUE(WIFEXITED(status)) << "ended by " << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?");
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "3: the request noted is not the first signal";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            EXPECT_EQ(WTERMSIG(status), c.endedBy);
        }
    }
}

// The program's output read through a pipe whose reader is gone ("| tee" in a terminal that was closed): the
// quit's log lines used to end the program with SIGPIPE before its shutdown wrote the player's files. The
// write fails and the program goes on, with no quit asked; a program it starts still has SIGPIPE's default.
TEST(QuitSignal, AWriteWhoseReaderIsGoneFailsAndEndsNothing) {
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallQuitSignalHandlers();
        int ends[2];
        if (pipe(ends) != 0) _exit(6);
        close(ends[0]);
        errno = 0;
        ssize_t const written = write(ends[1], "Quitting", 8);
        if (written != -1 || errno != EPIPE) _exit(3);
        if (GetQuitSignal() != 0) _exit(4);
        // A program started from here: a broken pipe ends it, as it would anywhere.
        pid_t const started = fork();
        if (started < 0) _exit(6);
        if (started == 0) {
            execl("/bin/sh", "sh", "-c", "kill -PIPE $$; exit 0", static_cast<char*>(nullptr));
            _exit(7);
        }
        int status = 0;
        if (waitpid(started, &status, 0) != started) _exit(6);
        _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by " << strsignal(WTERMSIG(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the write did not fail with EPIPE; 4: a quit was asked; 5: a started program does not end on a broken pipe";
}

// A failed start's box is up (SDL's own, or the one shown from a child of ours while SDL's video shows
// nothing) when one quit signal comes: the box's window goes at once and the process gets to its quit, with
// no box after it holding it up; one that came before the box keeps the box from coming up. The box's
// process used to stay (SDL waits for it whatever signal comes), the box on the screen, until a second
// signal ended the program the default way.
TEST(QuitSignal, OneQuitSignalEndsTheModalBoxUpAndTheProcessGoesOnToQuit) {
    test_support::ShownMessageBox shown;
    ASSERT_TRUE(shown.IsValid()) << shown.Why();
    ScopedUserDir const userDir("vork_quit_box");
    // Long enough for a loaded machine, well short of a box that waits for someone to answer it.
    constexpr auto kPromptly = std::chrono::seconds(3);
    struct Case {
        int signal;
        bool videoShowsNothing;  // SDL's dummy video runs: the box comes from a child of ours
        bool beforeTheBox;       // the signal comes before the box would come up
    } const cases[] = {
        {SIGTERM, false, false}, {SIGINT, false, false}, {SIGHUP, false, false}, {SIGTERM, true, false}, {SIGINT, false, true},
    };
    int shownCount = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.videoShowsNothing ? ", video that shows nothing" : "") + (c.beforeTheBox ? ", before the box" : ""));
        std::string const title = "Quit box " + std::to_string(getpid()) + "." + std::to_string(++shownCount);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A person could answer the box here: the test's own display, no automated run.
            unsetenv("VORK_HEADLESS");
            unsetenv("CI");
            InstallQuitSignalHandlers();
            if (c.videoShowsNothing && (setenv("SDL_VIDEODRIVER", "dummy", 1) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)) _exit(6);
            if (c.beforeTheBox) raise(c.signal);
            ShowMessageBox("The lock file \"/home/someone/Instance.lock\" is a folder, not a file; the game cannot start.", title.c_str(), kMessageBoxError);
            // The shutdown's own warning after it must not hold the quit up either.
            ShowMessageBox("Possible deadlock waiting for threads to shut down.", title.c_str(), kMessageBoxWarning);
            _exit(GetQuitSignal() == c.signal ? 0 : 3);
        }
        if (!c.beforeTheBox) {
            bool up = false;
            for (int tries = 0; tries < 400 && !up; ++tries) {
                up = shown.IsShown(title);
                if (!up) usleep(25000);
            }
            EXPECT_TRUE(up) << "no box came up";
            kill(child, c.signal);
        }
        auto const sent = std::chrono::steady_clock::now();
        int status = 0;
        bool ended = false;
        bool gone = false;
        while (std::chrono::steady_clock::now() - sent < kPromptly) {
            if (!ended) ended = waitpid(child, &status, WNOHANG) == child;
            gone = !shown.IsShown(title);
            if (ended && gone) break;
            usleep(10000);
        }
        auto const took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_TRUE(gone) << "the box's window is still up " << took << " ms after the signal";
        EXPECT_TRUE(ended) << "the process did not end within " << took << " ms of the signal";
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " (3: the quit was not noted)";
    }
}

}  // namespace
