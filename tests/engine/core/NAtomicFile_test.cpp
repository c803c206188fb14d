#include "NAtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "NLogger.h"
#include "support/TestFiles.h"

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        folder = temp.Path();
        target = temp.Join("Config.ini");
    }
    void TearDown() override { SetAtomicFileFaultHook(nullptr); }
    TempFolder temp{"vork_atomic"};
    std::string folder;
    std::string target;
};

char const* sFailingStep = nullptr;
bool FailNamedStep(char const* step) { return std::string(step) != sFailingStep; }

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNoTemporary) {
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "old contents", 12));
    ASSERT_TRUE(WriteFileAtomically(NString(target.c_str()), NString("new")));
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(target.c_str()).text));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, WritesBytesWithZerosAndEmptyFiles) {
    char const bytes[] = {'a', '\0', 'b', '\0'};
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), bytes, sizeof(bytes)));
    EXPECT_EQ(ReadFileBytes(target), std::string(bytes, sizeof(bytes)));
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), nullptr, 0));
    EXPECT_EQ(ReadFileBytes(target), "");
}

TEST_F(AtomicFileTest, AFailedStepKeepsThePreviousFileAndRemovesTheTemporary) {
    for (char const* step : {"open", "write", "sync", "close", "rename"}) {
        SCOPED_TRACE(step);
        SetAtomicFileFaultHook(nullptr);
        ASSERT_TRUE(WriteFileAtomically(target.c_str(), "previous", 8));
        sFailingStep = step;
        SetAtomicFileFaultHook(FailNamedStep);
        EXPECT_FALSE(WriteFileAtomically(target.c_str(), "replacement", 11));
        EXPECT_EQ(ReadFileBytes(target), "previous");
        EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(target.c_str()).text));
    }
}

TEST_F(AtomicFileTest, AFolderFlushFailureStillCountsTheWrite) {
    sFailingStep = "syncfolder";
    SetAtomicFileFaultHook(FailNamedStep);
    EXPECT_TRUE(WriteFileAtomically(target.c_str(), "done", 4));
    EXPECT_EQ(ReadFileBytes(target), "done");
}

TEST_F(AtomicFileTest, RefusesAMissingFolderAndBadArguments) {
    std::string const missing = folder + "/no/such/folder/file.txt";
    EXPECT_FALSE(WriteFileAtomically(missing.c_str(), "x", 1));
    EXPECT_FALSE(PathExists(missing));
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
        EXPECT_EQ(ReadFileBytes(target), previous);
    }
}

// A folder, FIFO or device where the file should be is no file of the player's: it stays, and the
// failure is counted for the exit status.
TEST_F(AtomicFileTest, NeverReplacesSomethingThatIsNotARegularFile) {
    ResetLoggedFailureCount();
    ASSERT_EQ(mkdir((folder + "/dir").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    for (std::string const name : {"dir", "fifo"}) {
        SCOPED_TRACE(name);
        std::string const path = folder + "/" + name;
        EXPECT_FALSE(WriteFileAtomically(path.c_str(), "x", 1));
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(name == "dir" ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode));
        EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(path.c_str()).text));
    }
    EXPECT_EQ(GetLoggedFailureCount(), 2);
    ResetLoggedFailureCount();
}

// A link is judged by what it leads to: one to a device (/dev/zero), a FIFO, a folder or to nothing stays
// as it is, the failure counted; one to a regular file stays a link, and the file it leads to takes the
// new bytes, whole, with no temporary file left on either side.
TEST_F(AtomicFileTest, ALinkStaysAndOnlyARegularFileItLeadsToIsReplaced) {
    ResetLoggedFailureCount();
    ASSERT_EQ(mkdir((folder + "/dir").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    struct Case {
        char const* name;
        std::string leadsTo;
    };
    Case const refused[] = {{"to_zero", "/dev/zero"}, {"to_fifo", folder + "/fifo"}, {"to_dir", folder + "/dir"}, {"to_nothing", folder + "/missing"}};
    for (Case const& c : refused) {
        SCOPED_TRACE(c.name);
        std::string const link = folder + "/" + c.name;
        ASSERT_EQ(symlink(c.leadsTo.c_str(), link.c_str()), 0);
        EXPECT_FALSE(WriteFileAtomically(link.c_str(), "x", 1));
        char buffer[256] = {};
        ASSERT_GT(readlink(link.c_str(), buffer, sizeof(buffer) - 1), 0) << "the link is still a link";
        EXPECT_EQ(std::string(buffer), c.leadsTo);
        EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(link.c_str()).text));
    }
    EXPECT_EQ(GetLoggedFailureCount(), 4);
    struct stat st;
    EXPECT_NE(stat((folder + "/missing").c_str(), &st), 0) << "a link to nothing made nothing";

    TempFolder elsewhere{"vork_atomic_elsewhere"};
    std::string const kept = elsewhere.Join("kept.ini");
    ASSERT_TRUE(WriteFileAtomically(kept.c_str(), "old", 3));
    ASSERT_EQ(symlink(kept.c_str(), target.c_str()), 0);
    EXPECT_TRUE(WriteFileAtomically(target.c_str(), "new contents", 12));
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFileBytes(kept), "new contents");
    EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(target.c_str()).text));
    EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(kept.c_str()).text));
    EXPECT_EQ(GetLoggedFailureCount(), 4);
    ResetLoggedFailureCount();
}

// Two running copies writing the same file at once: each write has a temporary file of its own, so a
// reader only ever finds one writer's whole contents, never an empty or mixed file.
TEST_F(AtomicFileTest, ConcurrentWritersNeverShowAReaderAPartialFile) {
    std::string const a(65536, 'a');
    std::string const b(65536, 'b');
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), a.data(), a.size()));
    constexpr int kWrites = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            std::string const& mine = w == 0 ? a : b;
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) ok = WriteFileAtomically(target.c_str(), mine.data(), mine.size()) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    int bad = 0;
    int reads = 0;
    for (;;) {
        std::string const seen = ReadFileBytes(target);
        ++reads;
        if (seen != a && seen != b) ++bad;
        for (pid_t& writer : writers) {
            int status = 0;
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                writer = -1;
            }
        }
        if (writers[0] < 0 && writers[1] < 0) break;
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(target.c_str()).text));
}

// A run killed in the middle of a write leaves the temporary file; the next start removes those, and only
// those: files of the writer's naming, in the folder and the folders below it to the depth given, never
// a link, a folder, or a file of another name that merely looks alike.
TEST_F(AtomicFileTest, TheStrayTemporaryFilesOfAnEarlierRunAreRemovedAndNothingElse) {
    struct Entry {
        char const* path;
        bool removed;
    };
    Entry const files[] = {
        {"ControlBindings.bnd.tmp-Ab12Cd", true},
        {"Config.ini.tmp-000000", true},
        {"Saves/temp/slot1/backup/packages.nsd.tmp-zZ9yY8", true},  // four folders down
        {"Saves/temp/slot1/backup/deeper/packages.nsd.tmp-zZ9yY8", false},  // past the depth
        {"ControlBindings.bnd", false},
        {"notes.tmp-12345", false},     // five characters: not mkstemp's
        {"notes.tmp-1234567", false},   // seven
        {"notes.tmp-12_456", false},    // not a letter or digit
        {".tmp-ABCDEF", false},         // no name before the mark
        {"notes.tmp-ABCDEF.txt", false},
        {"notes.TMP-ABCDEF", false},
    };
    for (Entry const& e : files) ASSERT_TRUE(WriteFileBytes(temp.Join(e.path), "partial"));
    std::string const linkName = temp.Join("Linked.ini.tmp-LINK00");
    ASSERT_EQ(symlink(temp.Join("ControlBindings.bnd").c_str(), linkName.c_str()), 0);
    std::string const folderName = temp.Join("Folder.tmp-FOLDER");
    ASSERT_EQ(mkdir(folderName.c_str(), 0700), 0);

    EXPECT_EQ(RemoveStrayAtomicTempFiles(folder.c_str(), 4), 3);
    for (Entry const& e : files) EXPECT_EQ(PathExists(temp.Join(e.path)), !e.removed) << e.path;
    struct stat st;
    EXPECT_EQ(lstat(linkName.c_str(), &st), 0) << "a link is never removed";
    EXPECT_TRUE(PathExists(folderName));
    EXPECT_EQ(RemoveStrayAtomicTempFiles((folder + "/no such folder").c_str(), 4), 0);
    EXPECT_EQ(RemoveStrayAtomicTempFiles(nullptr, 4), 0);
}

// A file kept aside (a refused configuration, bindings or save) never replaces one kept before, in any run:
// each one later gets the next free numbered name, whatever holds the earlier names.
TEST_F(AtomicFileTest, AFileKeptAsideTakesTheFirstFreeNameAndNeverReplacesAnEarlierOne) {
    struct Case {
        char const* what;
        std::vector<std::string> there;  // names already taken (a folder for a name ending in "/")
        char const* expected;            // the name the file gets
    };
    Case const cases[] = {
        {"nothing kept before", {}, "Config.ini.damaged"},
        {"one kept before", {"Config.ini.damaged"}, "Config.ini.damaged.2"},
        {"a gap in the numbers", {"Config.ini.damaged", "Config.ini.damaged.2", "Config.ini.damaged.4"}, "Config.ini.damaged.3"},
        {"a folder of that name", {"Config.ini.damaged/"}, "Config.ini.damaged.2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder here("vork_kept_aside");
        std::string const path = here.Join("Config.ini");
        for (std::string const& name : c.there) {
            if (name.back() == '/') ASSERT_EQ(mkdir(here.Join(name.substr(0, name.size() - 1)).c_str(), 0700), 0);
            else ASSERT_TRUE(WriteFileBytes(here.Join(name), "kept before: " + name));
        }
        ASSERT_TRUE(WriteFileBytes(path, "refused now"));
        NString kept;
        int error = -1;
        ASSERT_TRUE(KeepFileAside(path.c_str(), ".damaged", &kept, &error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(std::string(kept.text), here.Join(c.expected));
        EXPECT_EQ(ReadFileBytes(here.Join(c.expected)), "refused now");
        EXPECT_FALSE(PathExists(path));
        for (std::string const& name : c.there) {
            if (name.back() != '/') EXPECT_EQ(ReadFileBytes(here.Join(name)), "kept before: " + name);
        }
    }
    // What the system refuses is said, and the file stays where it was.
    NString kept;
    int error = 0;
    EXPECT_FALSE(KeepFileAside(temp.Join("missing").c_str(), ".damaged", &kept, &error));
    EXPECT_EQ(error, ENOENT);
}

// A refused write says what refused it: the error of the system call, or one a test's hook gives.
TEST_F(AtomicFileTest, AFailedWriteLeavesTheSystemsErrorForTheCaller) {
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "old", 3));
    EXPECT_EQ(GetLastAtomicWriteError(), 0);
    struct Case {
        char const* step;
        int given;     // what the hook leaves in errno (0: nothing)
        int expected;  // what the writer reports
    };
    Case const cases[] = {{"open", EROFS, EROFS}, {"write", ENOSPC, ENOSPC}, {"rename", 0, EIO}, {"open", 0, EACCES}};
    static Case const* sCase = nullptr;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + strerror(c.expected));
        sCase = &c;
        SetAtomicFileFaultHook([](char const* step) {
            if (std::string(step) != sCase->step) return true;
            errno = sCase->given;
            return false;
        });
        testing::internal::CaptureStderr();
        EXPECT_FALSE(WriteFileAtomically(target.c_str(), "new", 3));
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GetLastAtomicWriteError(), c.expected);
        EXPECT_NE(said.find(strerror(c.expected)), std::string::npos) << said;
        EXPECT_EQ(ReadFileBytes(target), "old");
    }
    SetAtomicFileFaultHook(nullptr);
    // A folder that is not there: the system's own ENOENT.
    EXPECT_FALSE(WriteFileAtomically(temp.Join("gone/Config.ini").c_str(), "new", 3));
    EXPECT_EQ(GetLastAtomicWriteError(), ENOENT);
    EXPECT_TRUE(WriteFileAtomically(target.c_str(), "new", 3));
    EXPECT_EQ(GetLastAtomicWriteError(), 0);
}

}  // namespace
