#include "NAtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vork_atomic_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        target = folder + "/Config.ini";
    }
    void TearDown() override {
        SetAtomicFileFaultHook(nullptr);
        std::string const cmd = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string folder;
    std::string target;
};

char const* sFailingStep = nullptr;
bool FailNamedStep(char const* step) { return std::string(step) != sFailingStep; }

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNoTemporary) {
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "old contents", 12));
    ASSERT_TRUE(WriteFileAtomically(NString(target.c_str()), NString("new")));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(Exists(GetAtomicTempPath(target.c_str()).text));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, WritesBytesWithZerosAndEmptyFiles) {
    char const bytes[] = {'a', '\0', 'b', '\0'};
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), bytes, sizeof(bytes)));
    EXPECT_EQ(ReadAll(target), std::string(bytes, sizeof(bytes)));
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), nullptr, 0));
    EXPECT_EQ(ReadAll(target), "");
}

TEST_F(AtomicFileTest, AFailedStepKeepsThePreviousFileAndRemovesTheTemporary) {
    for (char const* step : {"open", "write", "sync", "close", "rename"}) {
        SCOPED_TRACE(step);
        SetAtomicFileFaultHook(nullptr);
        ASSERT_TRUE(WriteFileAtomically(target.c_str(), "previous", 8));
        sFailingStep = step;
        SetAtomicFileFaultHook(FailNamedStep);
        EXPECT_FALSE(WriteFileAtomically(target.c_str(), "replacement", 11));
        EXPECT_EQ(ReadAll(target), "previous");
        EXPECT_FALSE(Exists(GetAtomicTempPath(target.c_str()).text));
    }
}

TEST_F(AtomicFileTest, AFolderFlushFailureStillCountsTheWrite) {
    sFailingStep = "syncfolder";
    SetAtomicFileFaultHook(FailNamedStep);
    EXPECT_TRUE(WriteFileAtomically(target.c_str(), "done", 4));
    EXPECT_EQ(ReadAll(target), "done");
}

TEST_F(AtomicFileTest, RefusesAMissingFolderAndBadArguments) {
    std::string const missing = folder + "/no/such/folder/file.txt";
    EXPECT_FALSE(WriteFileAtomically(missing.c_str(), "x", 1));
    EXPECT_FALSE(Exists(missing));
    EXPECT_FALSE(WriteFileAtomically(nullptr, "x", 1));
    EXPECT_FALSE(WriteFileAtomically("", "x", 1));
    EXPECT_FALSE(WriteFileAtomically(target.c_str(), nullptr, 5));
}

// A process killed halfway through a write: the target holds the previous contents, whole.
TEST_F(AtomicFileTest, AProcessKilledMidWriteLeavesThePreviousFileWhole) {
    std::string const previous(100000, 'p');
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), previous.data(), previous.size()));
    for (char const* stopAt : {"write", "sync", "rename"}) {
        SCOPED_TRACE(stopAt);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sFailingStep = stopAt;
            SetAtomicFileFaultHook([](char const* step) {
                if (std::string(step) == sFailingStep) _exit(3);
                return true;
            });
            std::string const replacement(200000, 'n');
            WriteFileAtomically(target.c_str(), replacement.data(), replacement.size());
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(ReadAll(target), previous);
    }
}

}  // namespace
