/*
 * Tests the file helpers on real files in a temporary folder: checksums, length-prefixed strings,
 * whole-file reads, copying, renaming, deleting and globbing. Most tests write known bytes, call a
 * helper, then compare both its result and what is left on disk or in the output arguments.
 * Outputs are often preset to a value no correct call would leave, so an argument that was never
 * written shows up as a failure. The last tests cover the check that lets only regular files
 * through, which opening, reading, copying and checksums have in common.
 */
#include "NFileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace {

// Gives the lists a type that can be compared and printed whole, so the order of the names is
// checked along with the names.
std::vector<std::string> ToStrings(NUtilVector<NString> const& names) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < names.count; ++i) out.push_back(names[i].text);
    return out;
}

class NFileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.IsValid()); }
    std::string At(char const* name) const { return temp.Join(name); }

    TempFolder temp{"vork_fileutils"};
};

// Each four bytes form one word, lowest byte first, and a short tail is filled up with zeros.
// "abcabc" gives 0x61636261 for "abca" and 0x6362 for "bc", which combine to 0x61630103.
TEST_F(NFileUtilsTest, ChecksumIsTheXorOfLittleEndianWords) {
    struct Case {
        char const* content;
        size_t size;
        unsigned int expected;
    };
    Case const cases[] = {
        {"abc", 3, 0x636261u},
        {"abcabc", 6, 0x61636261u ^ 0x00006362u},
        {"", 0, 0u},
        {"\xFF\x00\x00\x80\x01", 5, 0x800000FFu ^ 0x1u},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(WriteFileBytes(At("sum"), std::string(c.content, c.size)));
        // Preset so that the empty file has to have its 0 written, not merely left alone.
        unsigned int checksum = 77;
        EXPECT_TRUE(GetFileChecksum(At("sum").c_str(), &checksum));
        EXPECT_EQ(checksum, c.expected);
    }
    unsigned int checksum = 77;
    EXPECT_FALSE(GetFileChecksum(At("missing").c_str(), &checksum));
    // A failed call clears the result as well as returning false.
    EXPECT_EQ(checksum, 0u);
}

TEST_F(NFileUtilsTest, PrefixedStringsCarryAFourByteLength) {
    FILE* file = std::fopen(At("prefixed").c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    std::string const longText(3000, 'q');  // beyond the 1,023 characters a fixed buffer would hold
    EXPECT_TRUE(WritePrefixedString(file, NString("abc")));
    EXPECT_TRUE(WritePrefixedHashedString(file, NHashedString("Section")));
    EXPECT_TRUE(WritePrefixedString(file, NString(longText.c_str())));
    EXPECT_TRUE(WritePrefixedData(file, "xy", 2));
    EXPECT_TRUE(WritePrefixedString(file, NString("")));
    // The records have no index, so they must be read back in exactly the order they were written.
    std::rewind(file);

    bool ok = false;
    EXPECT_EQ(ReadPrefixedString(file, &ok), NString("abc"));
    EXPECT_TRUE(ok);
    // Hashed names compare without regard to case, so the upper-case spelling matches "Section".
    EXPECT_EQ(ReadPrefixedHashedString(file, false, &ok), NHashedString("SECTION"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadPrefixedString(file, &ok).length, 3000);
    EXPECT_TRUE(ok);
    char buffer[8];
    // Raw data has the same layout as a string. The return value counts the characters, and the
    // terminator is added in the buffer.
    EXPECT_EQ(ReadPrefixedText(file, buffer, sizeof(buffer)), 2);
    EXPECT_STREQ(buffer, "xy");
    EXPECT_EQ(ReadPrefixedString(file, &ok), NString(""));
    EXPECT_TRUE(ok);
    std::fclose(file);

    // The length is stored lowest byte first and counts only the characters: 3 for "abc", with the
    // text right behind it.
    EXPECT_EQ(ReadFileBytes(At("prefixed")).substr(0, 7), std::string("\x03\0\0\0abc", 7));
}

TEST_F(NFileUtilsTest, ADamagedLengthReadsNothingAndReportsIt) {
    struct Case {
        char const* label;
        std::string bytes;
    };
    // Each prefix promises something the file cannot deliver: a count below zero, 5 bytes where 4
    // remain, a count near the top of the int range, or a prefix that is itself incomplete. The
    // literals are split before "abcd" because a hex escape would otherwise swallow the letters as
    // further digits.
    Case const cases[] = {
        {"negative", std::string("\xFF\xFF\xFF\xFF" "abcd", 8)},
        {"beyond the file", std::string("\x05\0\0\0abcd", 8)},
        {"huge", std::string("\xFF\xFF\xFF\x7F" "abcd", 8)},
        {"length cut short", std::string("\x02\0", 2)},
        {"empty file", std::string()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(WriteFileBytes(At("bad"), c.bytes));
        FILE* file = std::fopen(At("bad").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // Starts as true, so a reader that forgets to report the failure is caught.
        bool ok = true;
        EXPECT_EQ(ReadPrefixedString(file, &ok), NString(""));
        EXPECT_FALSE(ok);
        std::rewind(file);
        ok = true;
        EXPECT_EQ(ReadPrefixedHashedString(file, true, &ok), NHashedString());
        EXPECT_FALSE(ok);
        std::rewind(file);
        char buffer[64];
        // Filled with a letter so that the empty string checked below can only come from a
        // terminator the call wrote.
        std::memset(buffer, 'z', sizeof(buffer));
        // -1 keeps a failure apart from a valid empty string, whose length is 0.
        EXPECT_EQ(ReadPrefixedText(file, buffer, sizeof(buffer)), -1);
        EXPECT_STREQ(buffer, "");
        std::fclose(file);
    }
}

TEST_F(NFileUtilsTest, PrefixedTextRefusesALengthThatDoesNotFitTheBuffer) {
    ASSERT_TRUE(WriteFileBytes(At("text"), std::string("\x04\0\0\0abcd", 8)));
    FILE* file = std::fopen(At("text").c_str(), "rb");
    char buffer[4];  // four characters and the terminator need five
    EXPECT_EQ(ReadPrefixedText(file, buffer, sizeof(buffer)), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(std::ftell(file), 4);  // nothing after the length was consumed
    char bigger[5];
    std::rewind(file);
    EXPECT_EQ(ReadPrefixedText(file, bigger, sizeof(bigger)), 4);
    EXPECT_STREQ(bigger, "abcd");
    std::fclose(file);
}

TEST_F(NFileUtilsTest, WholeFileReadsAndSizes) {
    ASSERT_TRUE(WriteFileBytes(At("whole"), "hello"));
    FILE* file = std::fopen(At("whole").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Moves away from the start to show that the size covers the whole file, not what remains, and
    // that the position ends up at 0.
    std::fseek(file, 3, SEEK_SET);
    EXPECT_EQ(GetOpenFileSize(file), 5);
    EXPECT_EQ(std::ftell(file), 0);
    char* buffer = nullptr;
    EXPECT_EQ(ReadOpenFile(file, &buffer, false), 5);
    EXPECT_STREQ(buffer, "hello");
    // The buffer is allocated by the reader and belongs to the caller, who frees it with delete[].
    delete[] buffer;
    // The file now stands at its end, so getting all 5 bytes again means the reader goes back to
    // the start itself.
    EXPECT_EQ(ReadOpenFile(file, &buffer, true), 5);
    // Compared by count, so nothing here relies on a terminator when the last argument is true.
    EXPECT_EQ(std::string(buffer, 5), "hello");
    delete[] buffer;
    std::fclose(file);
    EXPECT_EQ(GetOpenFileSize(nullptr), -1);
    EXPECT_EQ(ReadOpenFile(nullptr, &buffer, false), -1);
    // The pointer still held the freed buffer, so the failing call must have set it to null.
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(NFileUtilsTest, ExistenceCopyingRenamingAndDeleting) {
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(At("a").c_str()));
    std::string big;
    // Since 7 is odd, the low byte of i * 7 takes all 256 values before it repeats, zero and
    // newline among them; a copy that treated the data as text would show.
    for (int i = 0; i < 20000; ++i) big.push_back(static_cast<char>(i * 7));  // several copy blocks and a partial one
    ASSERT_TRUE(WriteFileBytes(At("a"), big));
    EXPECT_TRUE(FileExists(At("a").c_str()));

    EXPECT_FALSE(CopyFile(At("a").c_str(), ""));
    EXPECT_FALSE(CopyFile(nullptr, At("b").c_str()));
    EXPECT_FALSE(CopyFile(At("missing").c_str(), At("b").c_str()));
    // The failed copy from a missing source must not leave an empty target behind.
    EXPECT_FALSE(FileExists(At("b").c_str()));
    EXPECT_TRUE(CopyFile(At("a").c_str(), At("b").c_str()));
    EXPECT_EQ(ReadFileBytes(At("b")), big);

    ASSERT_TRUE(WriteFileBytes(At("c"), "old"));
    // The flag decides only whether an existing target may be replaced. A refusal leaves that
    // target as it was, and permission does not help when the source is missing.
    EXPECT_FALSE(CopyFileIfAllowed(At("a").c_str(), At("c").c_str(), false));
    EXPECT_EQ(ReadFileBytes(At("c")), "old");
    EXPECT_TRUE(CopyFileIfAllowed(At("a").c_str(), At("c").c_str(), true));
    EXPECT_EQ(ReadFileBytes(At("c")), big);
    EXPECT_FALSE(CopyFileIfAllowed(At("missing").c_str(), At("d").c_str(), true));

    ASSERT_TRUE(WriteFileBytes(At("from"), "from"));
    ASSERT_TRUE(WriteFileBytes(At("to"), "to"));
    EXPECT_FALSE(RenameFile(At("from").c_str(), At("to").c_str(), false));
    // A refused rename touches neither file.
    EXPECT_EQ(ReadFileBytes(At("from")), "from");
    EXPECT_EQ(ReadFileBytes(At("to")), "to");
    EXPECT_TRUE(MoveFile(At("from").c_str(), At("to").c_str(), true));
    EXPECT_FALSE(FileExists(At("from").c_str()));
    EXPECT_EQ(ReadFileBytes(At("to")), "from");
    // Without permission to overwrite, a rename still succeeds as long as the new name is free.
    EXPECT_TRUE(RenameFile(At("to").c_str(), At("fresh").c_str(), false));
    EXPECT_EQ(ReadFileBytes(At("fresh")), "from");

    EXPECT_TRUE(DeleteFile(At("fresh").c_str()));
    EXPECT_FALSE(FileExists(At("fresh").c_str()));
    EXPECT_FALSE(DeleteFile(At("fresh").c_str()));
}

TEST(NFileUtils, VersionAgainstTheLowestSupported) {
    struct Case {
        int major, minor, wantedMajor, wantedMinor;
        bool expected;
    };
    // The minor number counts only when the major ones are equal: 2.0 passes against 1.7, while
    // 1.9 fails against 2.0.
    Case const cases[] = {
        {1, 7, 1, 7, true}, {1, 8, 1, 7, true}, {1, 6, 1, 7, false},
        {2, 0, 1, 7, true}, {1, 9, 2, 0, false}, {0, 0, 0, 0, true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(IsVersionAtLeast(c.major, c.minor, c.wantedMajor, c.wantedMinor), c.expected)
            << c.major << "." << c.minor << " against " << c.wantedMajor << "." << c.wantedMinor;
    }
}

TEST_F(NFileUtilsTest, GlobListsRelativeNamesAndEntersOnlyMatchingFolders) {
    // The test makes no folders itself, so the helper has to create "dir" and the ones below it on
    // the way.
    ASSERT_TRUE(WriteFileBytes(At("dir/x.txt"), ""));
    ASSERT_TRUE(WriteFileBytes(At("dir/y.bin"), ""));
    ASSERT_TRUE(WriteFileBytes(At("dir/.hidden.txt"), ""));
    ASSERT_TRUE(WriteFileBytes(At("dir/sub/z.txt"), ""));     // the folder "sub" does not match "*.txt": not entered
    ASSERT_TRUE(WriteFileBytes(At("dir/m.txt/w.txt"), ""));   // the folder "m.txt" matches: entered
    ASSERT_TRUE(WriteFileBytes(At("dir/m.txt/v.bin"), ""));
    std::string const folder = At("dir/");

    NUtilVector<NString> files;
    GlobFiles(folder.c_str(), "*.txt", &files, false, nullptr);
    // The hidden file is skipped although its name ends in ".txt", and the folder "m.txt" is not
    // listed as a file although it matches.
    EXPECT_EQ(ToStrings(files), (std::vector<std::string>{"x.txt"}));

    NUtilVector<NString> recursive;
    GlobFiles(folder.c_str(), "*.txt", &recursive, true, nullptr);
    // Names from inside a folder carry its path relative to the start, and the files of a folder
    // come before those further down.
    EXPECT_EQ(ToStrings(recursive), (std::vector<std::string>{"x.txt", "m.txt/w.txt"}));

    NUtilVector<NString> folders;
    GlobDirectories(folder.c_str(), "*", &folders, true, nullptr);
    // "m.txt" comes first although "sub" was created before it, so the result does not follow the
    // order of creation.
    EXPECT_EQ(ToStrings(folders), (std::vector<std::string>{"m.txt", "sub"}));

    NUtilVector<NString> inSub;
    // The last argument is a path below the folder: the search starts there, and the same text is
    // put in front of each name found.
    GlobFiles(folder.c_str(), "*", &inSub, false, "sub/");
    EXPECT_EQ(ToStrings(inSub), (std::vector<std::string>{"sub/z.txt"}));

    NUtilVector<NString> none;
    GlobFiles(folder.c_str(), "*.none", &none, true, nullptr);
    EXPECT_EQ(none.count, 0u);
}

}  // namespace

namespace {

// The refusals read after "is" in the warnings ("File \"x\" is unreadable; it is not read").
TEST(NFileUtilsRefusals, EachRefusalReadsAfterIs) {
    struct Case {
        NFileRefusal refusal;
        char const* words;
    };
    Case const cases[] = {{kFileMissing, "missing"}, {kFileNotRegular, "not a regular file"}, {kFileTooLarge, "too large"}, {kFileUnreadable, "unreadable"}};
    // kFileOpened is left out of the table because it is not a refusal.
    for (Case const& c : cases) EXPECT_STREQ(DescribeFileRefusal(c.refusal), c.words);
}

// Every kind of thing a path may name; only regular files (and links to them) are files to read.
TEST_F(NFileUtilsTest, OnlyRegularFilesOpenAndNothingElseBlocksOrIsRead) {
    ASSERT_TRUE(WriteFileBytes(At("plain"), "12345"));
    ASSERT_TRUE(WriteFileBytes(At("big"), std::string(100, 'x')));
    ASSERT_EQ(mkdir(At("folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);  // no writer: an ordinary open for reading would wait for ever
    // Links are judged by what they lead to, so one link to each kind of target is made.
    ASSERT_EQ(symlink(At("plain").c_str(), At("to-plain").c_str()), 0);
    ASSERT_EQ(symlink(At("fifo").c_str(), At("to-fifo").c_str()), 0);
    ASSERT_EQ(symlink(At("folder").c_str(), At("to-folder").c_str()), 0);
    struct Case {
        std::string path;
        NFileRefusal refusal;
        long size;
    };
    // The limit passed below is 99 bytes, so the 100-byte file is refused by a single byte.
    // "plain/below" uses a file as if it were a folder, which counts as missing.
    Case const cases[] = {
        {At("plain"), kFileOpened, 5},         {At("to-plain"), kFileOpened, 5},  {At("missing"), kFileMissing, -1},
        {At("plain/below"), kFileMissing, -1}, {At("folder"), kFileNotRegular, -1}, {At("fifo"), kFileNotRegular, -1},
        {At("to-fifo"), kFileNotRegular, -1},  {At("to-folder"), kFileNotRegular, -1}, {"/dev/null", kFileNotRegular, -1},
        {At("big"), kFileTooLarge, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        // No case expects this value, so the call must store its own verdict whether it succeeds
        // or not.
        NFileRefusal refusal = kFileUnreadable;
        long size = 77;
        FILE* const file = OpenRegularFile(c.path.c_str(), 99, &size, &refusal);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(file != nullptr, c.refusal == kFileOpened);
        if (file != nullptr) {
            char bytes[8] = {};
            // Eight bytes are asked for and five arrive, so the file is handed over positioned at
            // its start.
            EXPECT_EQ(std::fread(bytes, 1, sizeof(bytes), file), 5u);  // a blocking read again once checked
            std::fclose(file);
        }
        // Existence has no size limit: the file too large to be read here still exists.
        EXPECT_EQ(FileExists(c.path.c_str()), c.refusal == kFileOpened || c.refusal == kFileTooLarge);
        // A marker that is not null, so a refused read has to clear the pointer itself.
        char* buffer = reinterpret_cast<char*>(1);
        int const read = ReadRegularFile(c.path.c_str(), 99, &buffer, false);
        EXPECT_EQ(read, c.refusal == kFileOpened ? 5 : -1);
        EXPECT_EQ(buffer == nullptr, read < 0);
        // Deleting null does nothing, so refused and successful cases share this line.
        delete[] buffer;
    }
    // Copying and checksums go through the same gate.
    unsigned int checksum = 0;
    // With no writer at the other end, an ordinary open would hang the test here instead of
    // failing it.
    EXPECT_FALSE(GetFileChecksum(At("fifo").c_str(), &checksum));
    EXPECT_FALSE(CopyFile(At("fifo").c_str(), At("copy").c_str()));
    EXPECT_FALSE(CopyFile(At("plain").c_str(), At("fifo").c_str()));  // nor written into
    EXPECT_TRUE(CopyFile(At("plain").c_str(), At("copy").c_str()));
    EXPECT_EQ(ReadFileBytes(At("copy")), "12345");
}

}  // namespace
