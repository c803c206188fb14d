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

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "NAtomicFile.h"
#include "NMessageBox.h"
#include "support/ShownMessageBox.h"
#include "support/TestFiles.h"

namespace {

// A forked child's quit signals as a program started from a terminal has them (the default action), but
// for those given, ignored as "nohup" or a script's background job starts it; the test program itself may
// have been started either way.
void StartWithQuitSignalsIgnored(std::vector<int> const& ignored) {
    for (int const number : {SIGTERM, SIGINT, SIGHUP}) signal(number, SIG_DFL);
    for (int const number : ignored) signal(number, SIG_IGN);
}

int sFirstSignal = 0;
int sSecondSignal = 0;
char const* sStepOfTheFirst = nullptr;
char const* sStepOfTheSecond = nullptr;

// The second signal used to come unhindered between the temporary file's making and its noting as a write
// in progress ("note"), and the empty file was left; it now waits there until the file is noted.
TEST(QuitSignal, EachQuitSignalAsksToQuitAndASecondOneDuringAWriteLeavesNoTemporaryFile) {
    TempFolder temp("vork_quit_signal");
    ASSERT_TRUE(temp.IsValid());
    std::string const target = temp.Join("ControlBindings.bnd");
    ASSERT_TRUE(WriteFileBytes(target, "previous"));
    struct Case {
        int first;
        int second;              // the one that ends the process
        char const* firstStep;   // the step of the write the first comes at
        char const* secondStep;  // ...and the second
    };
    Case const cases[] = {
        {SIGTERM, SIGTERM, "write", "write"}, {SIGTERM, SIGTERM, "sync", "sync"},   {SIGINT, SIGINT, "close", "close"},
        {SIGHUP, SIGTERM, "rename", "rename"}, {SIGHUP, SIGINT, "write", "write"},  {SIGTERM, SIGTERM, "open", "note"},
        {SIGHUP, SIGINT, "open", "note"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + " at " + c.firstStep + " then " + strsignal(c.second) + " at " + c.secondStep);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StartWithQuitSignalsIgnored({});
            InstallQuitSignalHandlers();
            sFirstSignal = c.first;
            sSecondSignal = c.second;
            sStepOfTheFirst = c.firstStep;
            sStepOfTheSecond = c.secondStep;
            NAtomicFileFaultHook const signalAtTheSteps = [](char const* step) {
                if (std::string(step) == sStepOfTheFirst) {
                    raise(sFirstSignal);
                    // The first is only noted: the program goes on to quit in its own time.
                    if (GetQuitSignal() != sFirstSignal) _exit(4);
                }
                // The second ends the process here, or as soon as it is let through.
                if (std::string(step) == sStepOfTheSecond) raise(sSecondSignal);
                return true;
            };
            SetAtomicFileFaultHook(signalAtTheSteps);
            SetAtomicFileNoteHook(signalAtTheSteps);
            WriteFileAtomically(target.c_str(), "replacement", 11);
            _exit(5);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " (5: the second signal did not end the write)";
        EXPECT_EQ(WTERMSIG(status), c.second);
        EXPECT_EQ(ReadFileBytes(target), "previous");
        EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(target.c_str()).text)) << "a temporary file was left";
    }
}

// Signals one after another, as they come to a running program: a closed terminal's hangup (the shell's
// SIGHUP, the kernel's SIGCONT and its own SIGHUP as the shell's session ends) and a hangup after another
// request are the request already noted, and the process lives on to its shutdown; a second SIGINT or
// SIGTERM, also after a hangup, is a player who asks twice, and ends the process the default way. A quit
// signal the process was started with ignored ("nohup", a script's background job) stays ignored, and the
// others still ask to quit: the game used to catch them all, so that a closed terminal ended a game run
// under "nohup", and the Ctrl+C meant for a script's foreground its background game.
TEST(QuitSignal, RepeatedHangupsAreOneRequestWhileASecondInterruptOrTerminateEndsTheProcess) {
    constexpr int kLives = 0;  // the process goes on (with the first request noted, if any)
    struct Case {
        std::vector<int> signals;
        int endedBy;  // the signal that ends the process, or kLives
        std::vector<int> ignoredAtStart;
    } const cases[] = {
        {{SIGHUP, SIGHUP}, kLives, {}},
        {{SIGHUP, SIGCONT, SIGHUP}, kLives, {}},
        {{SIGHUP, SIGHUP, SIGHUP, SIGHUP}, kLives, {}},
        {{SIGTERM, SIGHUP}, kLives, {}},
        {{SIGINT, SIGHUP, SIGHUP}, kLives, {}},
        {{SIGINT, SIGINT}, SIGINT, {}},
        {{SIGTERM, SIGTERM}, SIGTERM, {}},
        {{SIGHUP, SIGTERM}, SIGTERM, {}},
        {{SIGHUP, SIGHUP, SIGINT}, SIGINT, {}},
        {{SIGTERM, SIGINT}, SIGINT, {}},
        {{SIGHUP, SIGINT, SIGHUP, SIGINT}, kLives, {SIGHUP, SIGINT}},  // "nohup" as a script's background job
        {{SIGHUP, SIGINT, SIGTERM}, kLives, {SIGHUP, SIGINT}},          // ...and SIGTERM still asks to quit
        {{SIGHUP, SIGCONT, SIGHUP, SIGTERM, SIGHUP}, kLives, {SIGHUP}},  // "nohup" through a closed terminal
        {{SIGHUP, SIGTERM, SIGTERM}, SIGTERM, {SIGHUP}},
        {{SIGINT, SIGHUP, SIGINT}, kLives, {SIGINT}},  // a background job: the hangup is its request
        {{SIGINT, SIGTERM, SIGINT, SIGTERM}, SIGTERM, {SIGINT}},
        {{SIGTERM, SIGHUP}, kLives, {SIGTERM}},  // SIGTERM asks to quit however the program was started
        {{SIGTERM, SIGTERM}, SIGTERM, {SIGTERM, SIGINT, SIGHUP}},
    };
    for (Case const& c : cases) {
        std::string sequence;
        for (int const number : c.signals) sequence += std::string(sequence.empty() ? "" : ", ") + strsignal(number);
        for (int const number : c.ignoredAtStart) sequence += std::string(", started with ") + strsignal(number) + " ignored";
        SCOPED_TRACE(sequence);
        // The request noted: the first quit signal that is not ignored.
        int noted = 0;
        for (int const number : c.signals) {
            bool const quits = number == SIGTERM || number == SIGINT || number == SIGHUP;
            bool const ignored = number != SIGTERM && std::find(c.ignoredAtStart.begin(), c.ignoredAtStart.end(), number) != c.ignoredAtStart.end();
            if (quits && !ignored) {
                noted = number;
                break;
            }
        }
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StartWithQuitSignalsIgnored(c.ignoredAtStart);
            InstallQuitSignalHandlers();
            for (int const number : c.signals) {
                // Sent from outside, as the shell and the kernel send them, and handled before the next.
                kill(getpid(), number);
            }
            _exit(GetQuitSignal() == noted ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.endedBy == kLives) {
            EXPECT_TRUE(WIFEXITED(status)) << "ended by " << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?");
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "3: the request noted is not " << (noted != 0 ? strsignal(noted) : "none");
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
        StartWithQuitSignalsIgnored({});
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
            StartWithQuitSignalsIgnored({});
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
