/*
 * Checks the manager that finds files by name in an ordered list of sources, which are plain
 * folders or package files. The tests write real files and packages into a temporary folder, add
 * them as sources and compare what searching, reading, opening, locating and listing give back. A
 * source's place in the list is both the index that FindSource returns and its rank, so the first
 * source holding a name serves it, within the kinds that the flags allow. The manager is a
 * singleton that also hooks itself into NStream, so the fixture rebuilds it around its tests.
 */
#include "NStreamMgr.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NPackFile.h"
#include "NStream.h"
#include "support/TestFiles.h"

namespace {

constexpr int kPackages = NStreamMgr::kLookInPackages;
constexpr int kFolders = NStreamMgr::kLookInFolders;
constexpr int kBoth = NStreamMgr::kLookInSources;

// A package holding the files, built the way the tool builds them.
void WritePackage(std::string const& path, std::vector<std::pair<std::string, std::string>> const& files)
{
    NPackFile package;
    // A failed ASSERT leaves this function but not the test that called it: the test is marked as
    // failed and runs on, so later errors there may merely follow from this one.
    ASSERT_TRUE(package.Create(path.c_str()));
    for (auto const& file : files) {
        char name[NPackFileContent::kNameSize] = {};  // the whole name field is taken from the buffer
        // Copying at most one byte less than the buffer keeps its last byte zero, so the name
        // stays terminated; a longer name would be cut.
        std::strncpy(name, file.first.c_str(), sizeof(name) - 1);
        ASSERT_TRUE(package.AddData(name, file.second.data(), static_cast<int>(file.second.size())));
    }
    ASSERT_TRUE(package.Close());
}

// Reads the whole file through the manager, or "<absent>".
std::string Read(char const* name, int flags = kBoth)
{
    char* buffer = nullptr;
    int size = 0;
    if (!NStreamMgr::GetInstance()->ReadFile(name, &buffer, &size, flags, true))
        return "<absent>";
    // The text is built from the reported size, not up to the first zero byte, so content with
    // zero bytes inside comes back whole.
    std::string const text(buffer, static_cast<size_t>(size));
    // ReadFile allocates the buffer and passes it to the caller, who must release it with
    // delete[].
    delete[] buffer;
    return text;
}

// Gives a test its own folder on disk and a manager without sources. The working folder is part of
// the state it looks after, because relative source paths depend on it and one test changes it.
class NStreamMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        root = temp.Path();
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        // Remembered before the test body runs, so that TearDown can go back even after a test has
        // moved into the temporary folder.
        oldCwd = cwd;
        NStreamMgr::DestroyInstance();
        mgr = NStreamMgr::GetInstance();
    }

    void TearDown() override
    {
        NStreamMgr::DestroyInstance();
        // The members are destroyed after TearDown, so the process has left the temporary folder
        // before temp goes away.
        EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    }

    std::string At(std::string const& relative) const { return temp.Join(relative); }

    // This must stay declared before userDir, whose initialiser calls temp.Join: members are
    // initialised in the order of their declaration.
    TempFolder temp{"vork_streammgr"};
    ScopedEnvVar userDir{"VORK_USER_DIR", temp.Join("user").c_str()};  // the log, should anything log, stays inside
    std::string root;
    std::string oldCwd;
    NStreamMgr* mgr = nullptr;
};

TEST_F(NStreamMgrTest, OrderOfAdditionDecidesWhichCopyIsServed)
{
    // The start-up's order: the working folder, the engine package, then the game's package.
    ASSERT_EQ(chdir(root.c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(At("Shared.txt"), "loose"));
    // The names the two packages share differ in case on purpose: they must still count as the
    // same file when the order decides.
    WritePackage(At("Engine.npk"), {{"shared.txt", "engine"}, {"Both.txt", "engine both"}, {"OnlyEngine.txt", "e"}});
    WritePackage(At("Quenor.npk"), {{"SHARED.TXT", "game"}, {"both.txt", "game both"}, {"OnlyGame.txt", "g"}});
    mgr->AddFolder("");
    ASSERT_TRUE(mgr->AddPackage("Engine.npk"));
    ASSERT_TRUE(mgr->AddPackage("Quenor.npk"));
    ASSERT_EQ(mgr->GetSourceCount(), 3);

    struct Case { char const* name; int source; char const* content; };
    Case const cases[] = {
        {"Shared.txt", 0, "loose"},           // the loose file stands in for both packed copies
        {"Both.txt", 1, "engine both"},       // the earlier package wins over the later one
        {"OnlyEngine.txt", 1, "e"},
        {"onlygame.TXT", 2, "g"},             // later packages add files; names in packages ignore case
        {"Missing.txt", -1, "<absent>"},
    };
    for (Case const& c : cases) {
        // The expected number is the source's position in the order of adding: 0 for the folder, 1
        // for the engine package, 2 for the game's package.
        EXPECT_EQ(mgr->FindSource(c.name, kBoth), c.source) << c.name;
        EXPECT_EQ(Read(c.name), c.content) << c.name;
    }

    // The same files with the game's package first: it now serves every name it holds.
    mgr->RemoveAllSources();
    EXPECT_EQ(mgr->GetSourceCount(), 0);
    ASSERT_TRUE(mgr->AddPackage("Quenor.npk"));
    mgr->AddFolder("");
    ASSERT_TRUE(mgr->AddPackage("Engine.npk"));
    // The order is now game, folder, engine. The packed copy beats the loose one, so neither kind
    // of source has a built-in priority; position alone decides.
    EXPECT_EQ(Read("Shared.txt"), "game");
    EXPECT_EQ(Read("Both.txt"), "game both");
    EXPECT_EQ(Read("OnlyEngine.txt"), "e");
}

TEST_F(NStreamMgrTest, FlagsChooseWhichKindOfSourceIsSearched)
{
    ASSERT_TRUE(WriteFileBytes(At("data/Loose.txt"), "loose"));
    WritePackage(At("P.npk"), {{"Packed.txt", "packed"}});
    mgr->AddFolder(At("data").c_str());
    ASSERT_TRUE(mgr->AddPackage(At("P.npk").c_str()));

    EXPECT_EQ(mgr->FindSource("Loose.txt", kPackages), -1);
    EXPECT_EQ(mgr->FindSource("Loose.txt", kFolders), 0);
    EXPECT_EQ(mgr->FindSource("Packed.txt", kFolders), -1);
    // The flags hide sources but do not renumber them: the package keeps index 1 although the
    // folder before it is not searched.
    EXPECT_EQ(mgr->FindSource("Packed.txt", kPackages), 1);
    // With neither kind selected no source is looked at, so even an existing name is not found.
    EXPECT_EQ(mgr->FindSource("Packed.txt", 0), -1);
    EXPECT_FALSE(mgr->FileExists("Packed.txt", kFolders));
    EXPECT_EQ(Read("Loose.txt", kPackages), "<absent>");
    EXPECT_EQ(mgr->GetFileSize("Packed.txt", kFolders), -1);
    EXPECT_EQ(mgr->GetFileSize("Packed.txt", kBoth), 6);
    EXPECT_EQ(mgr->GetFileSize("Loose.txt", kBoth), 5);
}

TEST_F(NStreamMgrTest, FolderTextGetsOneTrailingSlash)
{
    mgr->AddFolder("data");
    mgr->AddFolder("data/");
    mgr->AddFolder("");
    mgr->AddFolder(nullptr);
    // Four calls give three sources: null adds nothing, while empty text is a valid source, and
    // adding the same folder twice keeps both.
    ASSERT_EQ(mgr->GetSourceCount(), 3);
    EXPECT_STREQ(mgr->GetSource(0)->folder.text, "data/");
    EXPECT_STREQ(mgr->GetSource(1)->folder.text, "data/");
    // Empty text gets no slash, since "/" would turn a path relative to the working folder into
    // one from the root of the file system.
    EXPECT_STREQ(mgr->GetSource(2)->folder.text, "");
    // An index outside the list, on either side, gives null, so callers can probe without checking
    // the count first.
    EXPECT_EQ(mgr->GetSource(3), nullptr);
    EXPECT_EQ(mgr->GetSource(-1), nullptr);

    mgr->RemoveFolder("data");  // the stored text carries the "/": this matches neither
    EXPECT_EQ(mgr->GetSourceCount(), 3);
    mgr->RemoveFolder("data/");  // every match goes
    ASSERT_EQ(mgr->GetSourceCount(), 1);
    EXPECT_STREQ(mgr->GetSource(0)->folder.text, "");
}

TEST_F(NStreamMgrTest, TerminatorOnlyWhenAskedForFolderFilesAlwaysForPackedFiles)
{
    // The length is passed explicitly because the content has a zero byte in the middle, at which
    // a plain C string would end.
    ASSERT_TRUE(WriteFileBytes(At("f/Data.bin"), std::string("ab\0cd", 5)));
    WritePackage(At("P.npk"), {{"Packed.bin", "xyz"}});
    mgr->AddFolder(At("f").c_str());
    ASSERT_TRUE(mgr->AddPackage(At("P.npk").c_str()));

    char* buffer = nullptr;
    int size = 0;
    // Without the terminator the buffer is exactly the file: the sanitizer would report a read of buffer[size].
    ASSERT_TRUE(mgr->ReadFile("Data.bin", &buffer, &size, kBoth, false));
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(buffer, "ab\0cd", 5), 0);
    delete[] buffer;
    ASSERT_TRUE(mgr->ReadFile("Data.bin", &buffer, &size, kBoth, true));
    EXPECT_EQ(size, 5);
    // The terminator lies just past the content and is not counted in size, which stays 5 as in
    // the read without it.
    EXPECT_EQ(buffer[5], '\0');
    delete[] buffer;
    // No terminator is requested here, yet a file from a package has one after its third byte.
    // Code that relies on this breaks as soon as a loose file of the same name is served instead.
    ASSERT_TRUE(mgr->ReadFile("Packed.bin", &buffer, &size, kBoth, false));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    EXPECT_EQ(buffer[3], '\0');
    delete[] buffer;
}

TEST_F(NStreamMgrTest, AbsentNamesGiveNeutralResults)
{
    WritePackage(At("P.npk"), {{"Packed.txt", "packed"}});
    ASSERT_TRUE(WriteFileBytes(At("plain/Outside.txt"), "outside"));
    ASSERT_TRUE(mgr->AddPackage(At("P.npk").c_str()));
    mgr->AddFolder(At("nowhere").c_str());  // a folder source need not exist

    char const* const absent[] = {"Missing.txt", "", nullptr};
    for (char const* name : absent) {
        SCOPED_TRACE(name != nullptr ? name : "(null)");
        EXPECT_EQ(mgr->FindSource(name, kBoth), -1);
        EXPECT_FALSE(mgr->FileExists(name, kBoth));
        EXPECT_EQ(mgr->GetFileSize(name, kBoth), -1);
        // The output starts as a non-null junk pointer, so the null check below passes only if the
        // failing call really overwrites it. The FILE pointer further down is treated the same
        // way.
        char* buffer = reinterpret_cast<char*>(1);
        int size = 0;
        EXPECT_FALSE(mgr->ReadFile(name, &buffer, &size, kBoth, true));
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(size, -1);
        FILE* file = reinterpret_cast<FILE*>(1);
        // OpenFile returns 0 on success and an error number otherwise, so its result must not be
        // read as a boolean. A name that no source holds gives 2.
        EXPECT_EQ(mgr->OpenFile(&file, name, kBoth), 2);
        EXPECT_EQ(file, nullptr);
        int offset = 0;
        char* container = nullptr;
        EXPECT_FALSE(mgr->GetFileLocation(name, &size, &offset, &container, kBoth));
        // Size and offset are both -1 on failure. Offset cannot be told from its success value by
        // testing for 0, since a loose file has offset 0.
        EXPECT_EQ(size, -1);
        EXPECT_EQ(offset, -1);
    }

    // Flag 4 falls back to the plain path for a name that no source holds.
    std::string const plain = At("plain/Outside.txt");
    FILE* file = nullptr;
    EXPECT_EQ(mgr->OpenFile(&file, plain.c_str(), kBoth), 2);
    ASSERT_EQ(mgr->OpenFile(&file, plain.c_str(), kBoth | NStreamMgr::kOpenPlainPath), 0);
    // Eight zeroed bytes hold the seven that are read plus a terminator for the string comparison.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 7, file), 7u);
    EXPECT_STREQ(text, "outside");
    std::fclose(file);
    EXPECT_NE(mgr->OpenFile(&file, At("plain/None.txt").c_str(), kBoth | NStreamMgr::kOpenPlainPath), 0);
    // The variable still held the stream closed just above; a failed open sets it to null, so the
    // old pointer cannot be used by mistake.
    EXPECT_EQ(file, nullptr);
}

TEST_F(NStreamMgrTest, AddPackageAddsOnlyReadablePackages)
{
    ASSERT_TRUE(WriteFileBytes(At("Garbage.npk"), "not a package"));
    ASSERT_TRUE(WriteFileBytes(At("Empty.npk"), ""));
    // A folder with a package's name covers the case in which the path exists and may even open,
    // but holds no data to read as a package.
    std::filesystem::create_directories(At("Folder.npk"));
    char const* const refused[] = {nullptr, "", "Missing.npk"};
    for (char const* path : refused)
        EXPECT_FALSE(mgr->AddPackage(path));
    EXPECT_FALSE(mgr->AddPackage(At("Missing.npk").c_str()));
    EXPECT_FALSE(mgr->AddPackage(At("Garbage.npk").c_str()));
    EXPECT_FALSE(mgr->AddPackage(At("Empty.npk").c_str()));
    EXPECT_FALSE(mgr->AddPackage(At("Folder.npk").c_str()));
    // A refused package leaves no entry behind, so the indexes of sources added later do not
    // shift.
    EXPECT_EQ(mgr->GetSourceCount(), 0);
}

TEST_F(NStreamMgrTest, RemovePackageMatchesThePathExactly)
{
    WritePackage(At("A.npk"), {{"a.txt", "a"}});
    WritePackage(At("B.npk"), {{"b.txt", "b"}});
    std::string const a = At("A.npk");
    ASSERT_TRUE(mgr->AddPackage(a.c_str()));
    ASSERT_TRUE(mgr->AddPackage(At("B.npk").c_str()));
    // The same package may be added twice and then takes two places, which gives the removal below
    // more than one match to find.
    ASSERT_TRUE(mgr->AddPackage(a.c_str()));
    mgr->AddFolder(a.c_str());

    // Paths of packages are compared exactly, unlike the names of files inside them, for which
    // case does not matter.
    mgr->RemovePackage(At("a.npk").c_str());  // another case is another path
    EXPECT_EQ(mgr->GetSourceCount(), 4);
    mgr->RemovePackage(a.c_str());  // both copies of A; the folder source of the same text stays
    // The list was A, B, A, folder. Removing both A entries closes the gaps and keeps the order,
    // so B is now 0 and the folder 1.
    ASSERT_EQ(mgr->GetSourceCount(), 2);
    EXPECT_TRUE(mgr->GetSource(0)->IsPackage());
    EXPECT_FALSE(mgr->GetSource(1)->IsPackage());
    EXPECT_FALSE(mgr->FileExists("a.txt", kPackages));
    EXPECT_TRUE(mgr->FileExists("b.txt", kPackages));
}

TEST_F(NStreamMgrTest, FileLocationAndOpenedStreamPointIntoThePackage)
{
    WritePackage(At("P.npk"), {{"First.txt", "first"}, {"Second.txt", "second"}});
    ASSERT_TRUE(WriteFileBytes(At("f/Loose.txt"), "loose!"));
    std::string const package = At("P.npk");
    ASSERT_TRUE(mgr->AddPackage(package.c_str()));
    mgr->AddFolder(At("f").c_str());

    int size = 0;
    int offset = 0;
    char* container = nullptr;
    ASSERT_TRUE(mgr->GetFileLocation("second.txt", &size, &offset, &container, kBoth));
    EXPECT_EQ(size, 6);
    // The files lie one after another behind a 16-byte header, in the order in which they were
    // added: "first" takes bytes 16 to 20, so "second" starts at 21.
    EXPECT_EQ(offset, 16 + 5);  // after the header and the first file
    ASSERT_NE(container, nullptr);
    // Comparing pointers shows that the caller receives the package's own path and not a copy, so
    // it must not free it.
    EXPECT_EQ(container, mgr->GetSource(0)->package->path);  // the package's own text
    EXPECT_STREQ(container, package.c_str());

    char callerText[] = "unchanged";
    container = callerText;
    ASSERT_TRUE(mgr->GetFileLocation("Loose.txt", &size, &offset, &container, kBoth));
    EXPECT_EQ(size, 6);
    EXPECT_EQ(offset, 0);
    // For a loose file the container is left as it was. A caller that wants to tell loose from
    // packed by this pointer has to set it to null before the call.
    EXPECT_EQ(container, callerText);

    FILE* file = nullptr;
    ASSERT_EQ(mgr->OpenFile(&file, "Second.txt", kBoth), 0);
    char text[7] = {};
    // The returned stream already stands at the entry's first byte, so reading needs no seek to
    // the offset.
    EXPECT_EQ(std::fread(text, 1, 6, file), 6u);
    EXPECT_STREQ(text, "second");
    std::fclose(file);
}

TEST_F(NStreamMgrTest, StreamsReadThroughTheSourcesAndStopAtTheEntry)
{
    WritePackage(At("P.npk"), {{"First.txt", "first"}, {"Second.txt", "second"}});
    ASSERT_TRUE(mgr->AddPackage(At("P.npk").c_str()));

    NStream stream;
    ASSERT_EQ(mgr->OpenStream(stream, "first.txt"), 0);
    char bytes[16] = {};
    // Sixteen bytes are asked for and five come back, although the package goes on with "second"
    // right after them. The zeroed array then ends the text for the comparison.
    EXPECT_EQ(stream.ReadBytes(bytes, sizeof(bytes)), 5);  // never into the next entry
    EXPECT_STREQ(bytes, "first");

    NStream direct("Second.txt", NStream::kModeRead);  // NStream opens through the manager too
    ASSERT_TRUE(direct.IsOpen());
    // The count covers the entry alone, not the remainder of the package file.
    EXPECT_EQ(direct.GetBytesLeft(), 6);
    NStream missing;
    EXPECT_NE(mgr->OpenStream(missing, "Missing.txt"), 0);
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(NStreamMgrTest, ListFilesSourceBySourceWithoutMerging)
{
    ASSERT_TRUE(WriteFileBytes(At("f/One.txt"), "1"));
    ASSERT_TRUE(WriteFileBytes(At("f/Two.dat"), "2"));
    // The folder's own name fits the pattern *.txt. It must not be listed as a file; just the file
    // inside it appears, and only when subfolders are included.
    ASSERT_TRUE(WriteFileBytes(At("f/sub.txt/Three.txt"), "3"));
    // Four.TXT shows that patterns ignore case, and Five.txtx that a pattern must fit the whole
    // name and not just its beginning.
    WritePackage(At("P.npk"), {{"One.txt", "1"}, {"Four.TXT", "4"}, {"Five.txtx", "5"}});
    mgr->AddFolder(At("f").c_str());
    ASSERT_TRUE(mgr->AddPackage(At("P.npk").c_str()));

    NUtilVector<NString> names;
    mgr->ListFiles(names, "*.txt", false);
    std::vector<std::string> listed;
    for (uint32_t i = 0; i < names.count; ++i)
        listed.push_back(names[i].text);
    // The folder's files come before the package's because it was added first. One.txt appears
    // twice, once for each source, so a caller who wants unique names must remove duplicates
    // itself.
    EXPECT_EQ(listed, (std::vector<std::string>{"One.txt", "One.txt", "Four.TXT"}));

    NUtilVector<NString> deep;
    mgr->ListFiles(deep, "*.txt", true);
    listed.clear();
    for (uint32_t i = 0; i < deep.count; ++i)
        listed.push_back(deep[i].text);
    // A file found in a subfolder is listed with its path relative to the source, a form that can
    // be passed back to the manager as a name.
    EXPECT_EQ(listed, (std::vector<std::string>{"One.txt", "sub.txt/Three.txt", "One.txt", "Four.TXT"}));
}

TEST_F(NStreamMgrTest, FolderNamesMatchWithoutRegardToCase)
{
    ASSERT_TRUE(WriteFileBytes(At("data/Defs/Player.ndd"), "player"));
    // Named like a data file, this folder checks that a match by name is not enough: the entry
    // must also be a file.
    std::filesystem::create_directories(At("data/Defs/Folder.ndd"));
    mgr->AddFolder(At("data").c_str());

    struct Case { char const* name; char const* content; };
    Case const cases[] = {
        {"Defs/Player.ndd", "player"},   // as written
        {"defs/player.NDD", "player"},   // every part matched without regard to case
        {"DEFS/./PLAYER.ndd", "player"},
        {"Defs/Player.ndd/", "<absent>"},
        {"Defs/Other.ndd", "<absent>"},
        {"Defs", "<absent>"},            // folders are not files, though fopen opens them
        {"defs/folder.ndd", "<absent>"},
        {"Defs/Player.ndd2", "<absent>"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Read(c.name), c.content) << c.name;
    EXPECT_EQ(mgr->GetFileSize("DEFS/player.ndd", kBoth), 6);
    FILE* file = nullptr;
    ASSERT_EQ(mgr->OpenFile(&file, "defs/PLAYER.NDD", kBoth), 0);
    std::fclose(file);

    // Two entries that differ only in case: the exact one first, else the first in byte order.
    ASSERT_TRUE(WriteFileBytes(At("data/Defs/twin.txt"), "lower"));
    // This needs a file system that distinguishes case. On one that does not, the second write
    // would replace the first and the checks below would fail.
    ASSERT_TRUE(WriteFileBytes(At("data/Defs/TWIN.txt"), "upper"));
    EXPECT_EQ(Read("Defs/twin.txt"), "lower");
    EXPECT_EQ(Read("Defs/TWIN.txt"), "upper");
    // No entry is spelled this way, so byte order decides: capital T (84) comes before small t
    // (116), and TWIN.txt is served.
    EXPECT_EQ(Read("Defs/Twin.txt"), "upper");
}

// A folder untouched for a while has its listing kept between look-ups; a change to its entries is still
// seen by the next look-up, however soon it comes.
TEST_F(NStreamMgrTest, NamesMatchedWithoutCaseFollowChangesToASettledFolder)
{
    ASSERT_TRUE(WriteFileBytes(At("data/Keep.txt"), "keep"));
    mgr->AddFolder(At("data").c_str());
    // Sets the folder's times an hour back, because the files were written moments ago and the
    // folder would otherwise not count as untouched.
    auto settle = [&] {
        timespec const hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, At("data").c_str(), hourAgo, 0), 0);
    };
    settle();
    EXPECT_EQ(Read("keep.TXT"), "keep");
    EXPECT_EQ(Read("keep.TXT"), "keep");  // from the kept listing
    // Looked up while the folder is settled, so a kept listing has no new.txt when the first step
    // adds it.
    EXPECT_EQ(Read("new.txt"), "<absent>");

    struct Step { char const* what; std::function<void()> change; char const* name; char const* content; };
    // The steps build on one another and must stay in this order: NEW.txt is added, becomes
    // Other.txt, is found under that name in another case without a further change, and is then
    // removed.
    Step const steps[] = {
        {"added", [&] { ASSERT_TRUE(WriteFileBytes(At("data/NEW.txt"), "new")); }, "new.txt", "new"},
        {"renamed", [&] { std::filesystem::rename(At("data/NEW.txt"), At("data/Other.txt")); }, "new.txt", "<absent>"},
        {"found renamed", [] {}, "OTHER.txt", "new"},
        {"removed", [&] { std::filesystem::remove(At("data/Other.txt")); }, "other.txt", "<absent>"},
    };
    for (Step const& step : steps) {
        step.change();
        EXPECT_EQ(Read(step.name), step.content) << step.what;
        // Setting the time back can give the folder the same modification time it had before the
        // change. The second read checks that an older listing is not taken for the current one on
        // that account.
        settle();
        EXPECT_EQ(Read(step.name), step.content) << step.what << ", settled";
    }
}

TEST_F(NStreamMgrTest, LongPathsAreServedWholeAndNeverCutShort)
{
    // The folder and the name together run far past 255 characters.
    std::string const folder = At(std::string(120, 'f'));
    std::string const name = std::string(100, 'n') + "/" + std::string(100, 'm') + ".txt";
    std::string const joined = folder + "/" + name;
    ASSERT_GT(joined.size(), 255u);
    ASSERT_TRUE(WriteFileBytes(joined, "long"));
    mgr->AddFolder(folder.c_str());
    EXPECT_EQ(Read(name.c_str()), "long");

    // A file named by the first 255 characters of a longer, absent path is not served in its place.
    std::string const longer = name.substr(0, name.size() - 4) + std::string(40, 'x') + ".txt";
    // With a folder path of 151 characters, for example, the cut falls 103 characters into the
    // name: 100 times n, the slash and two of the m's. That file exists after the next line, so a
    // look-up through a 255-character buffer would find it and return "cut short".
    std::string const cut = (folder + "/" + longer).substr(0, 255);
    ASSERT_TRUE(WriteFileBytes(cut, "cut short"));
    EXPECT_EQ(mgr->FindSource(longer.c_str(), kBoth), -1);
    EXPECT_EQ(Read(longer.c_str()), "<absent>");
}

TEST_F(NStreamMgrTest, DestroyInstanceStartsAgainEmpty)
{
    WritePackage(At("P.npk"), {{"Packed.txt", "packed"}});
    ASSERT_TRUE(mgr->AddPackage(At("P.npk").c_str()));
    mgr->AddFolder("data");
    NStreamMgr::DestroyInstance();
    // The manager installs itself as the opener of NStream and takes the hook out again when
    // destroyed, so streams do not call into a manager that is gone.
    EXPECT_EQ(NStream::GetSourceOpener(), nullptr);  // streams read plain paths again

    NStreamMgr* const fresh = NStreamMgr::GetInstance();
    EXPECT_EQ(fresh->GetSourceCount(), 0);
    EXPECT_FALSE(fresh->FileExists("Packed.txt", kBoth));
    EXPECT_NE(NStream::GetSourceOpener(), nullptr);
    // The old pointer refers to the destroyed manager, so the fixture's member is moved to the new
    // one.
    mgr = fresh;
}

}  // namespace
