/*
 * Checks a package format that stores files back to back after a header, with a directory of
 * 256-byte entries at the end. Some tests write packages through NPackFile and compare the raw
 * bytes; others build the bytes by hand and let NPackFile read them, so an error shared by its
 * writer and reader cannot hide. Directory offset, entry offsets and sizes must agree after
 * additions, removals and packing. The remaining tests cover lookup rules, open states, refusal of
 * damaged input and the log line a refusal leaves.
 */
#include "NPackFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "NCore.h"
#include "NLogger.h"
#include "NMersenne.h"
#include "support/TestFiles.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Low byte first whatever the host's byte order: 2 becomes the bytes 02 00.
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Low byte first as well: 24 becomes 18 00 00 00 in hex.
std::string U32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// The inverse of U32; four bytes must exist from the given position on. The cast through unsigned
// char matters where char is signed, as a byte of 0xFF would otherwise widen to 0xFFFFFFFF and
// spoil the higher bytes.
uint32_t GetU32(std::string const& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// A 256-byte directory entry as the format describes it: the name padded to 248 bytes, offset, size.
std::string Entry(std::string const& name, uint32_t offset, uint32_t size, char padding = '\0') {
    std::string field = name;
    // The terminator goes in before the padding. A name of 247 characters just fits; a longer one
    // would lose its terminator in the resize.
    field.push_back('\0');
    field.resize(248, padding);
    return field + U32(offset) + U32(size);
}

// A package written byte by byte from the format's description, independent of NPackFile: the current
// layout (".npk", version, reserved) or the older one ("npk." with the directory fields at 4).
std::string HandMadePackage(Files const& files, bool olderLayout = false) {
    // The current header is 4 bytes of magic, 2 of version, 2 reserved and two 4-byte directory
    // fields, 16 in all. The older one lacks version and reserved, which leaves 12.
    size_t const headerSize = olderLayout ? 12 : 16;
    std::string data;
    std::string directory;
    for (auto const& file : files) {
        // Offsets count from the start of the file, so the entry must be built before its data is
        // appended. Files of 5 and 3 bytes under the current header get offsets 16 and 21, and the
        // directory follows at 24.
        directory += Entry(file.first, static_cast<uint32_t>(headerSize + data.size()), static_cast<uint32_t>(file.second.size()));
        data += file.second;
    }
    uint32_t const directoryOffset = static_cast<uint32_t>(headerSize + data.size());
    std::string header = olderLayout ? std::string("npk.") : std::string(".npk") + U16(2) + U16(0);
    header += U32(directoryOffset) + U32(static_cast<uint32_t>(directory.size()));
    return header + data + directory;
}

// The buffer passes to the caller, who frees it with delete[]. One zero byte must follow the
// content without being counted in the size. The result is built from the size, so content holding
// zero bytes is compared in full.
std::string ReadEntry(NPackFile& package, char const* name) {
    char* buffer = nullptr;
    int size = 0;
    if (!package.ReadFile(name, &buffer, &size)) return "<absent>";
    EXPECT_EQ(buffer[size], '\0');
    std::string const bytes(buffer, static_cast<size_t>(size));
    delete[] buffer;
    return bytes;
}

// The first entry whose name matches without regard to case, by walking the directory.
int LinearFind(NPackFile const& package, char const* name) {
    for (int i = 0; i < package.GetEntryCount(); ++i) {
        if (strcasecmp(package.GetEntry(i)->name, name) == 0) return i;
    }
    return -1;
}

class NPackFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.IsValid()); }
    std::string At(char const* name) const { return temp.Join(name); }

    // It returns void because the fatal assertions need that. Such a failure leaves only this
    // helper, and the calling test goes on.
    void MakePackage(std::string const& path, Files const& files) {
        NPackFile package;
        ASSERT_TRUE(package.Create(path.c_str()));
        for (auto const& file : files) {
            ASSERT_TRUE(package.AddData(file.first.c_str(), file.second.data(), static_cast<int>(file.second.size())));
        }
        ASSERT_TRUE(package.Close());
    }

    TempFolder temp{"vork_packfile"};
};

TEST_F(NPackFileTest, CreatedPackageHasTheDocumentedLayout) {
    MakePackage(At("two.npk"), {{"first.txt", "12345"}, {"dir/second.bin", "abc"}});
    std::string const bytes = ReadFileBytes(At("two.npk"));
    // Header, 5 and 3 bytes of data, and two directory entries of 256 bytes: 536 in all, with the
    // directory at 16 + 5 + 3 = 24.
    ASSERT_EQ(bytes.size(), 16u + 5u + 3u + 512u);  // ends right after the directory
    EXPECT_EQ(bytes.substr(0, 4), ".npk");
    EXPECT_EQ(bytes.substr(4, 4), U16(2) + U16(0));
    EXPECT_EQ(GetU32(bytes, 8), 24u);
    EXPECT_EQ(GetU32(bytes, 12), 512u);
    EXPECT_EQ(bytes.substr(16, 8), "12345abc");
    // The names are copied and zero-filled, never whatever followed them in the caller's memory.
    EXPECT_EQ(bytes.substr(24, 256), Entry("first.txt", 16, 5));
    // The second entry begins at 24 + 256, and its data at 16 + 5 = 21.
    EXPECT_EQ(bytes.substr(280, 256), Entry("dir/second.bin", 21, 3));
}

TEST_F(NPackFileTest, ReadsAPackageWrittenFromTheFormatDescription) {
    // The cases include an empty file and data that begins with a zero byte, which needs the
    // explicit length of 4.
    Files const files = {{"Shaders/Sprite_VS.glsl", "void main() {}"}, {"empty.txt", ""}, {"Data/level.bin", std::string("\0\1\2\3", 4)}};
    WriteFileBytes(At("hand.npk"), HandMadePackage(files));
    NPackFile package;
    ASSERT_TRUE(package.OpenForReading(At("hand.npk").c_str())) << package.GetLastError();
    EXPECT_EQ(package.header.version, 2);
    ASSERT_EQ(package.GetEntryCount(), 3);
    for (auto const& file : files) {
        EXPECT_EQ(ReadEntry(package, file.first.c_str()), file.second) << file.first;
        EXPECT_EQ(package.GetFileSize(file.first.c_str()), static_cast<int>(file.second.size()));
    }
    int size = 0;
    int offset = 0;
    char* where = nullptr;
    ASSERT_TRUE(package.GetFileLocation("data/LEVEL.bin", &size, &offset, &where));
    EXPECT_EQ(size, 4);
    // The header plus the 14 bytes of the shader; the empty file between them takes no room.
    EXPECT_EQ(offset, 16 + 14);
    EXPECT_STREQ(where, At("hand.npk").c_str());

    FILE* at = nullptr;
    // Zero means success, and the stream already stands at the entry's first byte. The caller
    // closes it. For an unknown name the result is 2 and the pointer is set to null, even though
    // it still held the closed stream.
    ASSERT_EQ(package.OpenFileAt(&at, "Shaders/Sprite_VS.glsl"), 0);
    char head[4];
    ASSERT_EQ(std::fread(head, 1, 4, at), 4u);
    EXPECT_EQ(std::string(head, 4), "void");
    std::fclose(at);
    EXPECT_EQ(package.OpenFileAt(&at, "missing"), 2);
    EXPECT_EQ(at, nullptr);
    EXPECT_TRUE(package.Close());
}

TEST_F(NPackFileTest, OlderLayoutKeepsItsDirectoryFieldsAtByteFour) {
    WriteFileBytes(At("old.npk"), HandMadePackage({{"a.txt", "old data"}, {"b.txt", "more"}}, true));
    NPackFile package;
    ASSERT_TRUE(package.OpenForReading(At("old.npk").c_str())) << package.GetLastError();
    // This layout has no version field, so the version is reported as 0.
    EXPECT_EQ(package.header.version, 0);
    EXPECT_EQ(std::string(package.header.magic, 4), "npk.");
    EXPECT_EQ(ReadEntry(package, "a.txt"), "old data");
    EXPECT_EQ(ReadEntry(package, "B.TXT"), "more");
}

TEST_F(NPackFileTest, NamesMatchInAnyCaseButOtherwiseExactly) {
    MakePackage(At("names.npk"), {{"Data/File.txt", "x"}});
    NPackFile package;
    ASSERT_TRUE(package.OpenForReading(At("names.npk").c_str()));
    // Only letter case is ignored. Slashes are not converted, "./" and leading folders are not
    // stripped, and a trailing blank counts.
    struct Case {
        char const* name;
        bool found;
    };
    Case const cases[] = {
        {"Data/File.txt", true}, {"data/file.txt", true}, {"DATA/FILE.TXT", true}, {"dAtA/fIlE.TxT", true},
        {"Data\\File.txt", false}, {"./Data/File.txt", false}, {"x/Data/File.txt", false},
        {"Data/File.tx", false}, {"Data/File.txt ", false}, {"", false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(package.Contains(c.name), c.found) << c.name;
        // The package holds one entry, so a hit must give index 0.
        EXPECT_EQ(package.FindEntry(c.name), c.found ? 0 : -1) << c.name;
    }
    EXPECT_FALSE(package.Contains(nullptr));
}

TEST_F(NPackFileTest, HashedLookupGivesTheSameAnswersAsAScanInDirectoryOrder) {
    NPackFile package;
    ASSERT_TRUE(package.Create(At("many.npk").c_str()));
    // The fixed seed repeats the same number sequence on each run, so a failure can be reproduced.
    NMersenne random(1234);
    std::vector<std::string> names;
    for (int i = 0; i < 1500; ++i) {
        // 40 folders times 700 numbers give 28000 possible names, few enough that repeats are
        // likely among 1500 draws.
        std::string name = "dir" + std::to_string(random.GetUInt32() % 40) + "/File" + std::to_string(random.GetUInt32() % 700) + ".Dat";
        // Some names come again in another case: the first entry must keep winning.
        for (char& ch : name) {
            if (random.GetUInt32() % 4 == 0) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        names.push_back(name);
        ASSERT_TRUE(package.AddData(name.c_str(), name.data(), static_cast<int>(name.size())));
        // This holds for i = 0, 97 and so on up to 1455, sixteen times, so the lookup must stay
        // right when removals fall between additions.
        if (i % 97 == 0) {
            ASSERT_TRUE(package.RemoveFile(names[static_cast<size_t>(random.GetUInt32() % names.size())].c_str()));
        }
    }
    // The plain scan serves as the reference answer, including which of several equal names wins.
    // The names end in ".dat" once lowered, so one with an added "x" can match no entry. It runs
    // on the package still being written and again after reopening, when the lookup has only the
    // stored directory to go by.
    auto check = [&](NPackFile const& p) {
        for (auto const& name : names) {
            std::string lower = name;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            ASSERT_EQ(p.FindEntry(lower.c_str()), LinearFind(p, lower.c_str())) << name;
            ASSERT_EQ(p.FindEntry((lower + "x").c_str()), -1);
        }
    };
    check(package);
    ASSERT_TRUE(package.Close());
    NPackFile reread;
    ASSERT_TRUE(reread.OpenForReading(At("many.npk").c_str()));
    check(reread);
}

TEST_F(NPackFileTest, ListFilesByEnding) {
    MakePackage(At("list.npk"), {{"a.TXT", ""}, {"b.txt", ""}, {"c.txt.bak", ""}, {"txt", ""}, {"d.png", ""}});
    NPackFile package;
    ASSERT_TRUE(package.OpenForReading(At("list.npk").c_str()));
    struct Case {
        char const* pattern;
        std::vector<std::string> expected;
    };
    std::vector<std::string> const all = {"a.TXT", "b.txt", "c.txt.bak", "txt", "d.png"};
    // After a leading "*" the rest is compared with the end of the name, ignoring case. So "*txt"
    // also takes the entry named just "txt", while "*.txt" needs the dot and passes over
    // "c.txt.bak". An ending longer than a name simply does not match. The results keep directory
    // order.
    Case const cases[] = {
        {"*.txt", {"a.TXT", "b.txt"}},
        {"*.Png", {"d.png"}},
        {"*txt", {"a.TXT", "b.txt", "txt"}},
        {"*", all},
        {"", all},
        {nullptr, all},
        {"a.TXT", all},  // a pattern that does not begin with "*" matches every entry
        {"*.longer-than-every-name", {}},
    };
    for (Case const& c : cases) {
        NUtilVector<NString> out;
        package.ListFiles(out, c.pattern);
        std::vector<std::string> got;
        for (uint32_t i = 0; i < out.count; ++i) got.push_back(out[i].text);
        EXPECT_EQ(got, c.expected) << (c.pattern ? c.pattern : "null");
    }
}

TEST_F(NPackFileTest, ReadingByIndexReturnsTheNextIndexAndZeroAfterTheLast) {
    MakePackage(At("one.npk"), {{"only", "value"}});
    NPackFile package;
    ASSERT_TRUE(package.OpenForReading(At("one.npk").c_str()));
    char* buffer = nullptr;
    int size = 0;
    // The return value is 0 after the last entry and also for an index out of range. Buffer and
    // size tell these apart: a bad index gives null and -1.
    EXPECT_EQ(package.ReadFileByIndex(0, &buffer, &size), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), "value");
    delete[] buffer;
    EXPECT_EQ(package.ReadFileByIndex(1, &buffer, &size), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(package.ReadFileByIndex(-1, &buffer, &size), 0);

    char* name = nullptr;
    EXPECT_EQ(package.GetNameByIndex(0, &name, &size), 0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "only");
    // The size of a name counts its terminator, unlike the size of file content: "only" gives 4 +
    // 1.
    EXPECT_EQ(size, 5);
    delete[] name;
    EXPECT_EQ(package.GetNameByIndex(3, &name, &size), 0);
    EXPECT_EQ(name, nullptr);

    MakePackage(At("three.npk"), {{"a", "1"}, {"b", "22"}, {"c", "333"}});
    NPackFile three;
    ASSERT_TRUE(three.OpenForReading(At("three.npk").c_str()));
    std::string all;
    int next = 0;
    // Zero is both the first index and the end mark, so the test comes after the read. The loop
    // relies on the package having at least one entry.
    do {
        next = three.ReadFileByIndex(next, &buffer, &size);
        all += std::string(buffer, static_cast<size_t>(size));
        delete[] buffer;
    } while (next != 0);
    EXPECT_EQ(all, "122333");
}

TEST_F(NPackFileTest, RemovingTheFirstOfThreeClosesTheGap) {
    MakePackage(At("pack.npk"), {{"one", "1111"}, {"two", "22"}, {"three", "333"}});
    NPackFile package;
    ASSERT_TRUE(package.OpenForModifying(At("pack.npk").c_str()));
    // Removal ignores case like lookup does, and the second attempt fails because no entry of that
    // name is left.
    ASSERT_TRUE(package.RemoveFile("ONE"));
    EXPECT_FALSE(package.RemoveFile("one"));
    ASSERT_TRUE(package.Close());

    std::string const bytes = ReadFileBytes(At("pack.npk"));
    // The four data bytes and the 256-byte entry of "one" are gone, so the file shrinks from 793
    // to 533 bytes.
    ASSERT_EQ(bytes.size(), 16u + 2u + 3u + 512u);
    EXPECT_EQ(bytes.substr(16, 5), "22333");
    EXPECT_EQ(GetU32(bytes, 8), 21u);
    // The data behind the gap moved down by 4, so "two" goes from 20 to 16 and "three" from 22 to
    // 18. The directory now starts at 21 and its second entry at 277.
    EXPECT_EQ(bytes.substr(21, 256), Entry("two", 16, 2));
    EXPECT_EQ(bytes.substr(277, 256), Entry("three", 18, 3));
}

TEST_F(NPackFileTest, PackingKeepsEveryFileAfterManyGaps) {
    Files files;
    // The sizes run 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 0, and each file is filled with its own
    // letter, so data moved to the wrong place would show.
    for (int i = 0; i < 12; ++i) files.push_back({"f" + std::to_string(i), std::string(static_cast<size_t>(i * 37 % 11), static_cast<char>('a' + i))});
    MakePackage(At("gaps.npk"), files);
    NPackFile package;
    ASSERT_TRUE(package.OpenForModifying(At("gaps.npk").c_str()));
    // This covers the first and last files, both empty, two neighbours that leave one joined gap,
    // and a single file in the middle.
    for (char const* name : {"f0", "f3", "f4", "f7", "f11"}) ASSERT_TRUE(package.RemoveFile(name));
    ASSERT_TRUE(package.AddData("late", "LATE", 4));
    ASSERT_TRUE(package.Close());

    NPackFile reread;
    ASSERT_TRUE(reread.OpenForReading(At("gaps.npk").c_str())) << reread.GetLastError();
    // It starts with the 4 bytes of "late" and gains the 43 bytes of the kept files. The directory
    // therefore belongs at 16 + 47 = 63, followed by 12 - 5 + 1 = 8 entries.
    size_t expectedData = 4;
    for (auto const& file : files) {
        bool const removed = file.first == "f0" || file.first == "f3" || file.first == "f4" || file.first == "f7" || file.first == "f11";
        EXPECT_EQ(ReadEntry(reread, file.first.c_str()), removed ? "<absent>" : file.second) << file.first;
        if (!removed) expectedData += file.second.size();
    }
    EXPECT_EQ(ReadEntry(reread, "late"), "LATE");
    EXPECT_EQ(reread.header.directoryOffset, 16u + expectedData);
    EXPECT_EQ(ReadFileBytes(At("gaps.npk")).size(), 16u + expectedData + 256u * 8u);
}

TEST_F(NPackFileTest, ASecondEntryOfTheSameNameIsFoundOnceTheFirstIsRemoved) {
    NPackFile package;
    ASSERT_TRUE(package.Create(At("dup.npk").c_str()));
    ASSERT_TRUE(package.AddData("same", "first", 5));
    // Adding does not reject a name already present, even in another case. Both entries are stored
    // and the earlier one answers lookups until it is removed.
    ASSERT_TRUE(package.AddData("SAME", "second", 6));
    EXPECT_EQ(package.GetEntryCount(), 2);
    EXPECT_EQ(ReadEntry(package, "same"), "first");
    ASSERT_TRUE(package.RemoveFile("same"));
    EXPECT_EQ(ReadEntry(package, "same"), "second");
    ASSERT_TRUE(package.Close());
}

TEST_F(NPackFileTest, NamesAreCopiedUpToTheirTerminatorAndLongOnesRefused) {
    NPackFile package;
    ASSERT_TRUE(package.Create(At("long.npk").c_str()));
    // Exactly-sized heap copies: reading past the terminator would be caught by the address sanitizer.
    std::string const fits(247, 'n');
    char* shortName = new char[2];
    std::memcpy(shortName, "s", 2);
    char* longest = new char[248];
    std::memcpy(longest, fits.c_str(), 248);
    EXPECT_TRUE(package.AddData(shortName, "1", 1));
    EXPECT_TRUE(package.AddData(longest, "2", 1));
    EXPECT_FALSE(package.AddData((fits + "n").c_str(), "3", 1));
    EXPECT_FALSE(package.AddData(nullptr, "4", 1));
    // A negative size and null data with a positive size are refused as well, and no refusal may
    // leave an entry behind.
    EXPECT_FALSE(package.AddData("negative", "5", -1));
    EXPECT_FALSE(package.AddData("no data", nullptr, 3));
    EXPECT_EQ(package.GetEntryCount(), 2);
    ASSERT_TRUE(package.Close());
    delete[] shortName;
    delete[] longest;

    std::string const bytes = ReadFileBytes(At("long.npk"));
    // The directory begins at 18, after the header and the two accepted bytes, which shows that
    // the refused additions wrote no data either.
    EXPECT_EQ(bytes.substr(18, 256), Entry("s", 16, 1));
    NPackFile reread;
    ASSERT_TRUE(reread.OpenForReading(At("long.npk").c_str()));
    EXPECT_EQ(ReadEntry(reread, fits.c_str()), "2");
}

TEST_F(NPackFileTest, AddFileStoresTheWholeDiskFile) {
    std::string content;
    // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two block
    // sizes and a chunk copied twice or out of place would change the result. It also includes
    // zero bytes.
    for (int i = 0; i < 200000; ++i) content.push_back(static_cast<char>(i % 251));
    WriteFileBytes(At("disk.bin"), content);
    NPackFile package;
    ASSERT_TRUE(package.Create(At("disk.npk").c_str()));
    EXPECT_TRUE(package.AddFile(At("disk.bin").c_str(), "stored/disk.bin"));
    EXPECT_FALSE(package.AddFile(At("missing.bin").c_str(), "missing"));
    EXPECT_EQ(package.GetEntryCount(), 1);
    ASSERT_TRUE(package.Close());
    NPackFile reread;
    ASSERT_TRUE(reread.OpenForReading(At("disk.npk").c_str()));
    EXPECT_EQ(ReadEntry(reread, "stored/disk.bin"), content);
}

TEST_F(NPackFileTest, StatesGuardEveryOperation) {
    MakePackage(At("state.npk"), {{"a", "1"}});
    NPackFile package;
    // On an object never opened, Close reports failure and lookups answer as they do for an
    // unknown name, with -1 or 2.
    EXPECT_FALSE(package.Close());
    EXPECT_EQ(package.GetFileSize("a"), -1);
    EXPECT_EQ(package.FindEntry("a"), -1);
    FILE* at = nullptr;
    EXPECT_EQ(package.OpenFileAt(&at, "a"), 2);
    EXPECT_FALSE(package.OpenForReading(At("missing.npk").c_str()));
    EXPECT_FALSE(package.open);

    ASSERT_TRUE(package.OpenForReading(At("state.npk").c_str()));
    EXPECT_FALSE(package.AddData("b", "2", 1));  // not writable
    EXPECT_FALSE(package.RemoveFile("a"));
    // A second open is refused without disturbing the first, so the size lookup below still
    // answers.
    EXPECT_FALSE(package.OpenForReading(At("state.npk").c_str()));  // already open: stays open
    EXPECT_TRUE(package.open);
    EXPECT_EQ(package.GetFileSize("A"), 1);
    EXPECT_TRUE(package.Close());
    EXPECT_FALSE(package.open);
    EXPECT_EQ(package.GetFileSize("a"), -1);
}

TEST_F(NPackFileTest, SaveAsWritesTheModifiedPackageToTheNewPath) {
    MakePackage(At("source.npk"), {{"a", "AAA"}, {"b", "BB"}});
    NPackFile package;
    ASSERT_TRUE(package.OpenForModifying(At("source.npk").c_str()));
    ASSERT_TRUE(package.RemoveFile("a"));
    ASSERT_TRUE(package.AddData("c", "C", 1));
    ASSERT_TRUE(package.SaveAs(At("copy.npk").c_str()));
    NPackFile copy;
    ASSERT_TRUE(copy.OpenForReading(At("copy.npk").c_str())) << copy.GetLastError();
    // Only "b" and "c" remain: the copy must reflect the removal and the addition made since
    // opening, not the source file as it was on disk.
    EXPECT_EQ(copy.GetEntryCount(), 2);
    EXPECT_EQ(ReadEntry(copy, "b"), "BB");
    EXPECT_EQ(ReadEntry(copy, "c"), "C");
    EXPECT_EQ(ReadEntry(copy, "a"), "<absent>");
}

TEST_F(NPackFileTest, DestroyingAWritablePackageFinishesIt) {
    {
        NPackFile package;
        ASSERT_TRUE(package.Create(At("left.npk").c_str()));
        ASSERT_TRUE(package.AddData("kept", "yes", 3));
    }
    NPackFile reread;
    ASSERT_TRUE(reread.OpenForReading(At("left.npk").c_str()));
    EXPECT_EQ(ReadEntry(reread, "kept"), "yes");
}

TEST_F(NPackFileTest, DamagedPackagesAreRefusedAsAWhole) {
    std::string const good = HandMadePackage({{"a.txt", "hello"}, {"b.txt", "world!"}});
    // "hello" and "world!" take 5 + 6 bytes after the header, which puts the directory at 27.
    uint32_t const directoryOffset = 16 + 11;
    // Swaps only the second directory entry and leaves the header, data and first entry sound, so
    // one bad entry must be enough to refuse the package.
    auto withEntry = [&](std::string const& entry) {
        std::string bytes = good;
        bytes.replace(directoryOffset + 256, 256, entry);
        return bytes;
    };
    struct Case {
        char const* label;
        std::string bytes;
    };
    // Each case breaks one rule. The sound second entry has offset 21 and size 6 and ends at 27,
    // just where the directory starts; with size 7 it would reach 28. A size of 0xFFFFFFFF added
    // to 21 wraps to 20 in 32 bits, so a plain sum would look in range. The offset 0x7FFFFFF0
    // comes with size 0 to show that an empty entry must lie inside the file too. The older header
    // has 8 of its 12 bytes.
    Case const cases[] = {
        {"empty file", ""},
        {"cut inside the magic", ".np"},
        {"cut inside the header", good.substr(0, 10)},
        {"cut inside the directory", good.substr(0, good.size() - 1)},
        {"older header cut short", std::string("npk.") + U32(12)},
        {"directory past the end", good.substr(0, 8) + U32(directoryOffset + 1) + good.substr(12)},
        {"directory size past the end", good.substr(0, 12) + U32(0xFFFFFF00u) + good.substr(16)},
        {"directory over the header", good.substr(0, 8) + U32(4) + good.substr(12)},
        {"size of 0xFFFFFFFF", withEntry(Entry("b.txt", 21, 0xFFFFFFFFu))},
        {"entry over the directory", withEntry(Entry("b.txt", 21, 7))},
        {"entry inside the header", withEntry(Entry("b.txt", 8, 6))},
        {"offset past the file", withEntry(Entry("b.txt", 0x7FFFFFF0u, 0))},
        {"offset beyond an int", withEntry(Entry("b.txt", 0x80000000u, 6))},
        {"name without terminator", withEntry(std::string(248, 'x') + U32(21) + U32(6))},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(At("bad.npk"), c.bytes);
        // One object goes through both refusals and then the good package. Had a refusal left it
        // open, the last open would fail, and had the old error text stayed, the final check
        // would.
        NPackFile package;
        EXPECT_FALSE(package.OpenForReading(At("bad.npk").c_str()));
        EXPECT_FALSE(package.open);
        EXPECT_EQ(package.GetEntryCount(), 0);
        EXPECT_NE(std::string(package.GetLastError()).find("refused"), std::string::npos);
        EXPECT_FALSE(package.OpenForModifying(At("bad.npk").c_str()));
        // The same object opens a sound package afterwards.
        WriteFileBytes(At("good.npk"), good);
        EXPECT_TRUE(package.OpenForReading(At("good.npk").c_str()));
        EXPECT_EQ(ReadEntry(package, "b.txt"), "world!");
        EXPECT_STREQ(package.GetLastError(), "");
    }
}

TEST_F(NPackFileTest, TrailingBytesAndAnyMagicAreAccepted) {
    // The format is never refused for its magic: anything else is read as the older layout.
    std::string older = HandMadePackage({{"x", "data"}}, true);
    older.replace(0, 4, "ABCD");
    // The extra bytes lie after the directory, where no offset or size refers to them.
    WriteFileBytes(At("magic.npk"), older + "trailing");
    NPackFile package;
    ASSERT_TRUE(package.OpenForReading(At("magic.npk").c_str())) << package.GetLastError();
    EXPECT_EQ(ReadEntry(package, "x"), "data");
}

TEST_F(NPackFileTest, AnOlderPackageWhoseDataStartsInsideTheNewHeaderIsNotModified) {
    // The current header takes 16 bytes, but this data starts at 12, so writing that header in
    // place would overwrite "0123". Opening for modification must fail before it touches the file,
    // which the byte comparison confirms.
    WriteFileBytes(At("old.npk"), HandMadePackage({{"a", "0123456789"}}, true));  // data at 12
    std::string const before = ReadFileBytes(At("old.npk"));
    NPackFile package;
    EXPECT_FALSE(package.OpenForModifying(At("old.npk").c_str()));
    EXPECT_EQ(ReadFileBytes(At("old.npk")), before);
}

// A core that logs, so that the refusal's log line can be seen in the log file.
class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

TEST_F(NPackFileTest, ARefusalWritesALogLine) {
    // The user folder is redirected before a logger is created, so the log lands in the test's own
    // folder.
    ScopedEnvVar const userDir("VORK_USER_DIR", At("user").c_str());
    // The replacement core lives on this function's stack, so the previous one must be put back
    // before returning. The check on opening is therefore EXPECT: a fatal one would return early
    // and leave a dangling instance.
    NCore* const previous = NCore::PeekInstance();
    LoggingCore core;
    NCore::SetInstance(&core);
    // Drops a logger left from earlier, so the next use creates one under the new core and folder.
    NLogger::DestroyInstance();
    WriteFileBytes(At("cut.npk"), ".npk");
    NPackFile package;
    EXPECT_FALSE(package.OpenForReading(At("cut.npk").c_str()));
    // The path is fetched while the logger still exists. The logger is then destroyed before the
    // log is read and before the previous core returns, so later tests do not inherit it.
    NString const logPath = NLogger::GetInstance()->GetLogFilePath();
    NLogger::DestroyInstance();
    NCore::SetInstance(previous);
    std::string const log = ReadFileBytes(logPath.text);
    EXPECT_NE(log.find("cut.npk\" refused: it is shorter than a header"), std::string::npos) << log;
}

}  // namespace
