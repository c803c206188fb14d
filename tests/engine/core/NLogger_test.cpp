/*
 * Checks the logger against real files in a throwaway user folder, with time supplied by a counter
 * the tests drive, so the expected stamps are exact. The fixture installs that counter in gTimer
 * and destroys the logger singleton before and after a test, so the instance a test gets is
 * created under its own folder. A test then moves the clock, logs, and compares the whole of
 * Log.txt byte for byte. The order matters: a change of folder or environment has to come before
 * the GetInstance call that should see it.
 */
#include "NLogger.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "NCore.h"
#include "NStringMgr.h"
#include "NTimer.h"
#include "support/TestFiles.h"

namespace {

// Counts ticks, and Milliseconds declares 1000 ticks per second, so 3500 here is 3.5 seconds.
uint64_t sNow = 0;
uint64_t DrivenCounter() { return sNow; }
uint64_t Milliseconds() { return 1000; }

// A fresh user folder (VORK_USER_DIR), a driven gTimer reset at zero and no logger yet.
class NLoggerRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test logs into a folder that
        // was not set up.
        ASSERT_TRUE(user.IsValid());
        userDir = user.Path();
        NLogger::DestroyInstance();
        sNow = 0;
        NTimer::SetCounterSource(&DrivenCounter, &Milliseconds);
        // The reset follows the change of source, so the timer restarts from the driven counter
        // and not from the one before it.
        gTimer.Reset();
        logsFolder = userDir + "/Halvane/VORK Core/Logs/";  // the plain core's publisher, product and logs folder
    }
    void TearDown() override {
        NLogger::DestroyInstance();
        NTimer::SetCounterSource(nullptr, nullptr);
        gTimer.Reset();
    }
    void AdvanceTo(uint64_t milliseconds) {
        // Moving sNow alone is not enough: log lines carry the time gTimer took at its last
        // Update.
        sNow = milliseconds;
        gTimer.Update();
    }

    // Belongs to the fixture object, so it outlives TearDown, where the logger is destroyed.
    ScopedUserDir user{"vork_logger"};
    std::string userDir, logsFolder;
};

}  // namespace

TEST_F(NLoggerRun, CreatingTheLoggerMakesThePrivateLogsFolder) {
    NLogger::GetInstance();
    struct stat info;
    ASSERT_EQ(0, stat(logsFolder.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    ASSERT_EQ(0, stat((userDir + "/Halvane").c_str(), &info));
    // The mask drops the file type bits; 0700 leaves access to the owner alone.
    EXPECT_EQ(0700u, info.st_mode & 0777u);
    EXPECT_EQ(logsFolder + "Log.txt", std::string(NLogger::GetInstance()->GetLogFilePath().text));
}

TEST_F(NLoggerRun, FirstLineOfARunTruncatesAndLaterLinesAppend) {
    NLogger* logger = NLogger::GetInstance();
    std::string const logPath = logsFolder + "Log.txt";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the logger opens the file. Binary mode keeps the \r\n as written.
    std::ofstream(logPath, std::ios::binary) << "an older run's lines\r\n";

    AdvanceTo(3500);
    EXPECT_TRUE(logger->LogToFile("first"));
    AdvanceTo(12345);
    EXPECT_TRUE(logger->LogToFile("100% %s %d, no format"));
    EXPECT_EQ("00003.5000: first\r\n00012.3450: 100% %s %d, no format\r\n", ReadFileBytes(logPath));

    // A new logger instance is a new run: its first line replaces the file.
    NLogger::DestroyInstance();
    AdvanceTo(20000);
    EXPECT_TRUE(NLogger::GetInstance()->LogToFile("next run"));
    EXPECT_EQ("00020.0000: next run\r\n", ReadFileBytes(logPath));
}

TEST_F(NLoggerRun, ConsoleCopyHasThePrefixAndPrintsPercentSigns) {
    AdvanceTo(3500);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(NLogger::GetInstance()->LogToConsole("50% of %d"));
    EXPECT_EQ("00003.5000: 50% of %d\r\n", testing::internal::GetCapturedStdout());
}

TEST_F(NLoggerRun, AnUnopenableFileLosesTheLineButNotTheRun) {
    NLogger* logger = NLogger::GetInstance();
    std::string const logPath = logsFolder + "Log.txt";
    ASSERT_EQ(0, mkdir(logPath.c_str(), 0700));  // a folder where the file belongs: fopen fails
    // A true result does not prove that the line was written. Since wroteThisRun stays false, the
    // next successful open still truncates.
    EXPECT_TRUE(logger->LogToFile("lost"));
    EXPECT_FALSE(logger->wroteThisRun);
    ASSERT_EQ(0, rmdir(logPath.c_str()));
    std::ofstream(logPath, std::ios::binary) << "an older run's lines\r\n";
    // The run's first line that reaches the file still truncates the older run's log.
    EXPECT_TRUE(logger->LogToFile("kept"));
    EXPECT_EQ("00000.0000: kept\r\n", ReadFileBytes(logPath));
}

TEST_F(NLoggerRun, LinesFromSeveralThreadsNeverInterleave) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 50;
    NLogger* logger = NLogger::GetInstance();
    std::string const line(200, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kLinesEach; ++i) logger->LogToFile(line.c_str());
        });
    }
    // Joining comes before the read and also keeps the locals captured by reference alive. The
    // clock never moves, so the 4 * 50 lines are identical and their order across threads does not
    // matter; only a torn or missing line can change the bytes.
    for (std::thread& thread : threads) thread.join();
    std::string const expectedLine = "00000.0000: " + line + "\r\n";
    std::string expected;
    for (int i = 0; i < kThreads * kLinesEach; ++i) expected += expectedLine;
    EXPECT_EQ(expected, ReadFileBytes(logsFolder + "Log.txt"));
}

TEST(NLogger, TimePrefix) {
    struct Case {
        double seconds;
        char const* prefix;
    };
    Case const cases[] = {
        {0.0, "00000.0000: "},
        {12.3456, "00012.3456: "},
        {3.5, "00003.5000: "},
        {123456.5, "123456.5000: "},  // wider than ten characters: grows, never cut
    };
    for (Case const& c : cases) EXPECT_EQ(std::string(c.prefix), NLogger::FormatTimePrefix(c.seconds).text);
    // FLT_MAX has 39 digits before the point, so the text runs to 46 characters; checking its end
    // shows that nothing was cut.
    std::string const huge = NLogger::FormatTimePrefix(FLT_MAX).text;
    EXPECT_EQ(": ", huge.substr(huge.size() - 2));
    EXPECT_EQ(".0000: ", huge.substr(huge.size() - 7));
}

TEST(NLogger, WithoutAUserFolderNothingIsWrittenToTheWorkingFolder) {
    ScopedEnvVar const user("VORK_USER_DIR", nullptr), xdg("XDG_DATA_HOME", nullptr), home("HOME", nullptr);
    // The previous instance goes only after the three variables are overridden, so the next
    // GetInstance works out its path without them.
    NLogger::DestroyInstance();
    EXPECT_EQ(0, NLogger::GetInstance()->GetLogFilePath().length);
    EXPECT_TRUE(NLogger::GetInstance()->LogToFile("nowhere"));
    // An empty folder joined to the file name would give this relative path.
    EXPECT_FALSE(std::filesystem::exists("Log.txt"));
    NLogger::DestroyInstance();
}

TEST_F(NLoggerRun, AWorkerThreadStampsWithTheTimePublishedAtTheLastUpdate) {
    NLogger* logger = NLogger::GetInstance();
    NStringMgr::GetInstance();  // the test thread is the main thread
    AdvanceTo(2000);
    sNow = 9000;  // the clock moves on, but gTimer is not updated again
    std::thread worker([logger] { logger->LogToFile("from a worker"); });
    worker.join();
    // The stamp is 2 seconds and not 9: logging from the worker neither reads the counter afresh
    // nor updates the timer.
    EXPECT_EQ("00002.0000: from a worker\r\n", ReadFileBytes(logsFolder + "Log.txt"));
}
