#pragma once
// The running test started again as a process of its own, for what only a fresh program shows (one process
// cannot start the game twice, and keeps the clocks and statics of its first start): the child finds the
// variable set and takes the second run's way through the test.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/TestFiles.h"

extern char** environ;

namespace test_support {

// The test program again, filtered to the running test, with the variable set to the value; the child's
// failures show in its own output. Its exit status, or -1 when it could not be started or did not end.
inline int RunThisTestAgain(char const* variable, std::string const& value) {
    ScopedEnvVar const marker{variable, value.c_str()};
    ::testing::UnitTest* const unit = ::testing::UnitTest::GetInstance();
    std::string const filter = std::string("--gtest_filter=") + unit->current_test_suite()->name() + "." + unit->current_test_info()->name();
    char exe[] = "/proc/self/exe";
    char* const argv[] = {exe, const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, exe, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
