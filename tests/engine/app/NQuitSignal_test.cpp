// The quit signals in a process of their own (forked): the first asks to quit, a second one ends the process
// at once, even in the middle of writing a file, and then leaves no temporary file behind.

#include "NQuitSignal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "NAtomicFile.h"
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

}  // namespace
