// The quit signals in a process of their own (forked): the first asks to quit, a second one ends the process
// at once, even in the middle of writing a file, and then leaves no temporary file behind. The first also
// ends the platform's modal box shown at the time, on the test's display, so that the process gets to its
// quit.

#include "NQuitSignal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <string>

#include "NAtomicFile.h"
#include "NMessageBox.h"
#include "support/ShownMessageBox.h"
#include "support/TestFiles.h"

namespace {

int sSignalToSend = 0;
char const* sStepToSignalAt = nullptr;

TEST(QuitSignal, EachQuitSignalAsksToQuitAndASecondOneDuringAWriteLeavesNoTemporaryFile) {
    TempFolder temp("vork_quit_signal");
    ASSERT_TRUE(temp.IsValid());
    std::string const target = temp.Join("ControlBindings.bnd");
    ASSERT_TRUE(WriteFileBytes(target, "previous"));
    struct Case {
        int signal;
        char const* step;  // the step of the write both signals come at
    };
    Case const cases[] = {
        {SIGTERM, "write"}, {SIGTERM, "sync"}, {SIGINT, "close"}, {SIGHUP, "rename"}, {SIGHUP, "write"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " at " + c.step);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallQuitSignalHandlers();
            sSignalToSend = c.signal;
            sStepToSignalAt = c.step;
            SetAtomicFileFaultHook([](char const* step) {
                if (std::string(step) != sStepToSignalAt) return true;
                raise(sSignalToSend);
                // The first is only noted: the program goes on to quit in its own time.
                if (GetQuitSignal() != sSignalToSend) _exit(4);
                raise(sSignalToSend);  // the second ends the process here
                _exit(5);
            });
            WriteFileAtomically(target.c_str(), "replacement", 11);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(ReadFileBytes(target), "previous");
        EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(target.c_str()).text)) << "a temporary file was left";
    }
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
