// Player profiles and saved games: the folder layout, scanning, and saves that survive failed writes,
// crashes and damaged files through the backup copy.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "NAtomicFile.h"
#include "NCore.h"
#include "NLogger.h"
#include "NPath.h"
#include "NSerialResource.h"
#include "support/TestFiles.h"

namespace {

NHashedString const kDefaultSet;

bool IsFolder(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsEmptyFolder(std::string const& folder) {
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored) && std::filesystem::is_empty(folder, ignored);
}

class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

// Fault seam: counts the atomic writer's steps; fails, or ends the process at, the chosen one.
std::vector<std::string> sSteps;
int sFailAt = -1;  // index into the steps, or -1
bool CountSteps(char const* step) {
    sSteps.push_back(step);
    return true;
}
bool FailStep(char const* step) {
    sSteps.push_back(step);
    return static_cast<int>(sSteps.size()) - 1 != sFailAt;
}

class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        folder = userDir.Path();
        NSerialResource::DestroyInstance();
        store = NSerialResource::GetInstance();
        saves = GetUserDataFilePath(NString("Saves"), kPathTrailingSlash).text;
        ASSERT_EQ(saves.compare(0, folder.size(), folder), 0);
        sSteps.clear();
        sFailAt = -1;
    }
    void TearDown() override {
        SetAtomicFileFaultHook(nullptr);
        NSerialResource::DestroyInstance();
    }

    // The store holds one package whose only string says which save it is.
    void MarkStore(char const* marker) {
        store->Clear();
        NSerialDataPackage package;
        package.strings.push(NString(marker));
        package.GetChildForOutput(NHashedString("Progress")).SetKeyValueText(NHashedString("level"), marker);
        store->SetPackage(1, package, kDefaultSet);
    }
    std::string Marker() const {
        bool found = false;
        NSerialDataPackage const& package = store->GetPackage(1, &found, kDefaultSet);
        if (!found || package.strings.count != 1) return "(none)";
        std::string const text = package.strings[0].text;
        // A whole save has both halves of the marker.
        if (text != package.GetChildByName(NHashedString("Progress"))->GetKeyValue(NHashedString("level")).text) return "(torn)";
        return text;
    }
    std::string SavePath(NPlayerProfile const& p, NSavedGame const& g, bool backup) { return store->GetSaveFilePath(p, g, backup).text; }

    ScopedUserDir userDir{"vork_saves"};
    std::string folder;
    std::string saves;
    NSerialResource* store = nullptr;
    NPlayerProfile const slot1{NHashedString("slot1")};
    NSavedGame const quick{NHashedString("quicksave")};
};

}  // namespace

TEST_F(SavedGameTest, ANewInstallationOffersFourProfilesWithTheirFolders) {
    NUtilVector<NPlayerProfile> profiles;
    store->GetProfiles(profiles);
    ASSERT_EQ(profiles.count, 4u);
    char const* const expected[] = {"etc", "slot1", "slot2", "slot3"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(profiles[i].name.GetString(), expected[i]);
        EXPECT_TRUE(IsFolder(saves + expected[i])) << expected[i];
    }

    // Entries already in the list stay and are sorted with the rest.
    NUtilVector<NPlayerProfile> mixed;
    mixed.push(NPlayerProfile(NHashedString("zeta")));
    mixed.push(NPlayerProfile(NHashedString("alpha")));
    store->GetProfiles(mixed);
    ASSERT_EQ(mixed.count, 6u);
    EXPECT_STREQ(mixed[0].name.GetString(), "alpha");
    EXPECT_STREQ(mixed[1].name.GetString(), "etc");
    EXPECT_STREQ(mixed[5].name.GetString(), "zeta");
}

TEST_F(SavedGameTest, AProfileKnownBeforeTheFirstListingKeepsTheDefaultsAway) {
    store->HasSavedGame(NPlayerProfile(NHashedString("custom")), quick);
    NUtilVector<NPlayerProfile> profiles;
    store->GetProfiles(profiles);
    ASSERT_EQ(profiles.count, 1u);
    EXPECT_STREQ(profiles[0].name.GetString(), "custom");
}

TEST_F(SavedGameTest, SaveFilesLieInLowerCaseFoldersUnderSaves) {
    NSavedGame const mixedCase(NHashedString("QuickSave"));
    NPlayerProfile const upper(NHashedString("MyProfile"));
    EXPECT_EQ(SavePath(slot1, mixedCase, false), saves + "slot1/quicksave/packages.nsd");
    EXPECT_EQ(SavePath(upper, mixedCase, true), saves + "myprofile/quicksave/backup/packages.nsd");
    EXPECT_EQ(SavePath(NPlayerProfile(), mixedCase, false), saves + "temp/quicksave/packages.nsd");
    EXPECT_EQ(SavePath(slot1, NSavedGame(), false), saves + "slot1/packages.nsd");
    EXPECT_EQ(std::string(store->GetProfileFolder(upper).text), saves + "myprofile/");
    EXPECT_TRUE(IsFolder(saves + "myprofile/quicksave/backup"));

    char buffer[NSerialResource::kSaveFilePathBufferSize];
    ASSERT_TRUE(store->GetSaveFilePath(buffer, sizeof(buffer), slot1, mixedCase, false));
    EXPECT_EQ(std::string(buffer), saves + "slot1/quicksave/packages.nsd");
    char small[16] = "untouched";
    EXPECT_FALSE(store->GetSaveFilePath(small, sizeof(small), slot1, mixedCase, false));  // never cut short
    EXPECT_STREQ(small, "");
}

TEST_F(SavedGameTest, ScanningListsFoldersThatHoldASaveFile) {
    NSavedGame const created = store->CreateSavedGame(slot1, NHashedString("QuickSave"));
    EXPECT_EQ(created, quick);  // names are hashed without regard to case
    EXPECT_TRUE(IsFolder(saves + "slot1/quicksave"));
    EXPECT_FALSE(store->HasSavedGame(slot1, quick));  // a folder without a file is no saved game

    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    store->CreateSavedGame(slot1, NHashedString("Other"));
    NUtilVector<NSavedGame> games;
    store->GetSavedGames(slot1, games);
    ASSERT_EQ(games.count, 1u);
    EXPECT_EQ(games[0], quick);
    EXPECT_TRUE(store->HasSavedGame(slot1, NSavedGame(NHashedString("QUICKSAVE"))));
    EXPECT_EQ(store->CreateSavedGame(slot1, NHashedString("quicksave")), quick);
}

TEST_F(SavedGameTest, SavingKeepsNoBackupOnceTheNewFileIsInPlace) {
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    std::string const backupFolder = saves + "slot1/quicksave/backup";
    EXPECT_TRUE(IsEmptyFolder(backupFolder));
    MarkStore("B");
    ASSERT_TRUE(store->Save(slot1, quick));
    EXPECT_TRUE(IsEmptyFolder(backupFolder));

    store->Clear();
    ASSERT_TRUE(store->Load(slot1, quick));
    EXPECT_EQ(Marker(), "B");

    NPlayerProfile const temp;
    ASSERT_TRUE(store->Save(temp, quick));
    EXPECT_TRUE(PathExists(saves + "temp/quicksave/packages.nsd"));
}

TEST_F(SavedGameTest, ASavedGameNeverSavedHasNoTimeNoPackageAndIsNotListed) {
    MarkStore("A");
    NSavedGame const never(NHashedString("never"));
    EXPECT_EQ(store->GetSaveTime(slot1, never), 0u);
    NSerialDataPackage out;
    out.strings.push(NString("untouched"));
    NSerialChangelists changelists;
    memset(&changelists, 0xAB, sizeof(changelists));
    EXPECT_FALSE(store->ReadPackageFromSave(out, 1, slot1, never, kDefaultSet, &changelists));
    EXPECT_STREQ(out.strings[0].text, "untouched");
    EXPECT_EQ(changelists.fileEngineChangelist, 0xABABABABu);
    EXPECT_FALSE(std::filesystem::exists(saves + "slot1/never"));  // nothing made for it, not even its folder
    EXPECT_FALSE(store->HasSavedGame(slot1, never));

    EXPECT_FALSE(store->Load(slot1, never));
    EXPECT_EQ(store->dataSets.count, 1u);
    EXPECT_EQ(store->GetDataSet(kDefaultSet).packages.count, 0u);
}

TEST_F(SavedGameTest, SaveTimeAndSinglePackagesComeFromTheFile) {
    MarkStore("A");
    store->SetPackage(NSerialResource::kSaveCheckGUID, store->GetPackage(1, nullptr, kDefaultSet), kDefaultSet);
    uint32_t const before = static_cast<uint32_t>(time(nullptr));
    ASSERT_TRUE(store->Save(slot1, quick));
    uint32_t const after = static_cast<uint32_t>(time(nullptr));
    MarkStore("changed in memory");

    uint32_t const saved = store->GetSaveTime(slot1, quick);
    EXPECT_GE(saved, before);
    EXPECT_LE(saved, after);

    NSerialDataPackage out;
    ASSERT_TRUE(store->ReadPackageFromSave(out, 1, slot1, quick, kDefaultSet, nullptr));
    EXPECT_STREQ(out.strings[0].text, "A");
    EXPECT_FALSE(store->ReadPackageFromSave(out, 2, slot1, quick, kDefaultSet, nullptr));
    EXPECT_FALSE(store->ReadPackageFromSave(out, 1, slot1, quick, NHashedString("Other"), nullptr));
    EXPECT_EQ(Marker(), "changed in memory");  // the store is not touched

    EXPECT_TRUE(store->CheckSavedGame(slot1, quick, kDefaultSet, nullptr));
    EXPECT_FALSE(store->CheckSavedGame(slot1, quick, NHashedString("Other"), nullptr));
    EXPECT_FALSE(store->CheckSavedGame(slot1, NSavedGame(NHashedString("never")), kDefaultSet, nullptr));
}

TEST_F(SavedGameTest, OlderFilesHaveNoSaveTimeAndALaterRecordWins) {
    std::string const path = SavePath(slot1, quick, false);
    // 1.4: no time; one set of two records for GUID 3, each a package with one string.
    std::vector<uint8_t> file = {'.', 'n', 's', 'd', 1, 0, 4, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0xC0, 2, 0, 0, 0};
    for (char letter : {'x', 'y'}) {
        std::vector<uint8_t> const record = {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(letter)};
        file.insert(file.end(), record.begin(), record.end());
    }
    WriteFileBytes(path, std::string(file.begin(), file.end()));
    EXPECT_EQ(store->GetSaveTime(slot1, quick), 0u);
    NSerialDataPackage out;
    NSerialChangelists changelists;
    ASSERT_TRUE(store->ReadPackageFromSave(out, 3, slot1, quick, kDefaultSet, &changelists));
    EXPECT_STREQ(out.strings[0].text, "y");
    EXPECT_EQ(changelists.fileEngineChangelist, 7u);
    EXPECT_EQ(changelists.fileProjectChangelist, 8u);
}

TEST_F(SavedGameTest, DeletingASavedGameRemovesItsFileAndBackup) {
    NSavedGame const second(NHashedString("second"));
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    ASSERT_TRUE(store->Save(slot1, second));
    std::string const backup = SavePath(slot1, quick, true);
    WriteFileBytes(backup, ReadFileBytes(SavePath(slot1, quick, false)));  // left over from an interrupted save

    EXPECT_TRUE(store->DeleteSavedGame(slot1, quick));
    EXPECT_FALSE(PathExists(SavePath(slot1, quick, false)));
    EXPECT_FALSE(PathExists(backup));  // else a load would bring the deleted save back
    EXPECT_TRUE(IsFolder(saves + "slot1/quicksave"));
    EXPECT_FALSE(store->Load(slot1, quick));
    EXPECT_FALSE(store->DeleteSavedGame(slot1, quick));

    store->DeleteAllSavedGames(slot1);
    EXPECT_FALSE(store->HasSavedGame(slot1, second));
}

TEST_F(SavedGameTest, ADamagedOrMissingSaveFileIsReadFromItsBackupAndLogged) {
    NCore* const previous = NCore::PeekInstance();
    LoggingCore core;
    NCore::SetInstance(&core);

    MarkStore("A");
    store->SetPackage(NSerialResource::kSaveCheckGUID, NSerialDataPackage(), kDefaultSet);
    ASSERT_TRUE(store->Save(slot1, quick));
    std::string const path = SavePath(slot1, quick, false);
    std::string const backup = SavePath(slot1, quick, true);
    std::string const good = ReadFileBytes(path);
    uint32_t const savedTime = store->GetSaveTime(slot1, quick);

    // Half a file, as an interrupted in-place write would leave it, beside a whole backup.
    WriteFileBytes(backup, good);
    WriteFileBytes(path, good.substr(0, good.size() / 2));
    MarkStore("in memory");
    ASSERT_TRUE(store->Load(slot1, quick));
    EXPECT_EQ(Marker(), "A");
    EXPECT_EQ(store->GetSaveTime(slot1, quick), savedTime);
    NSerialDataPackage out;
    EXPECT_TRUE(store->ReadPackageFromSave(out, 1, slot1, quick, kDefaultSet, nullptr));
    EXPECT_STREQ(out.strings[0].text, "A");

    // No save file at all.
    ASSERT_EQ(unlink(path.c_str()), 0);
    MarkStore("in memory");
    ASSERT_TRUE(store->Load(slot1, quick));
    EXPECT_EQ(Marker(), "A");

    // Both damaged: nothing half-loaded.
    WriteFileBytes(path, good.substr(0, good.size() - 1));
    WriteFileBytes(backup, good.substr(0, 30));
    MarkStore("in memory");
    EXPECT_FALSE(store->Load(slot1, quick));
    EXPECT_EQ(Marker(), "(none)");
    EXPECT_EQ(store->GetSaveTime(slot1, quick), 0u);

    NString const logPath = NLogger::GetInstance()->GetLogFilePath();
    NLogger::DestroyInstance();
    NCore::SetInstance(previous);
    std::string const log = ReadFileBytes(logPath.text);
    EXPECT_NE(log.find("quicksave/packages.nsd is damaged ("), std::string::npos) << log;
    EXPECT_NE(log.find("quicksave/packages.nsd is damaged; reading its backup copy"), std::string::npos) << log;
    EXPECT_NE(log.find("quicksave/packages.nsd is missing; reading its backup copy"), std::string::npos) << log;
}

// A saved game whose folder was taken away is missing to every reader, and stays gone: before, each look
// made its folder again, and a player who had removed a save found an empty folder of it back.
TEST_F(SavedGameTest, ASavedGameWhoseFolderWasRemovedStaysGoneWhenLookedFor) {
    NSavedGame const gone(NHashedString("Gone"));
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, gone));
    MarkStore("in memory");
    ASSERT_TRUE(store->Load(slot1, gone));
    EXPECT_EQ(Marker(), "A") << "read where it was written";
    std::error_code error;
    std::filesystem::remove_all(saves + "slot1/gone", error);
    ASSERT_FALSE(error) << error.message();
    NSerialDataPackage out;
    EXPECT_FALSE(store->ReadPackageFromSave(out, 1, slot1, gone, kDefaultSet, nullptr));
    EXPECT_FALSE(store->CheckSavedGame(slot1, gone, kDefaultSet, nullptr));
    EXPECT_EQ(store->GetSaveTime(slot1, gone), 0u);
    EXPECT_FALSE(store->Load(slot1, gone));
    EXPECT_FALSE(std::filesystem::exists(saves + "slot1/gone")) << "the removed save's folder came back";
}

TEST_F(SavedGameTest, AFailedWriteKeepsThePreviousSaveAndItsBackup) {
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));

    // Find the steps of a whole save, then fail each step of the new file's write in turn.
    MarkStore("B");
    SetAtomicFileFaultHook(CountSteps);
    ASSERT_TRUE(store->Save(slot1, quick));
    SetAtomicFileFaultHook(nullptr);
    std::vector<std::string> const steps = sSteps;
    ASSERT_EQ(steps.size(), 12u);  // the backup copy, then the save file: open, write, sync, close, rename, syncfolder each
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    // Taken from this save: the file holds its time, which a slow run may see change between two saves.
    std::string const saveA = ReadFileBytes(SavePath(slot1, quick, false));

    for (int failing = 6; failing < 11; ++failing) {
        SCOPED_TRACE("failing " + steps[static_cast<size_t>(failing)]);
        MarkStore("B");
        sSteps.clear();
        sFailAt = failing;
        SetAtomicFileFaultHook(FailStep);
        EXPECT_FALSE(store->Save(slot1, quick));
        SetAtomicFileFaultHook(nullptr);
        EXPECT_EQ(ReadFileBytes(SavePath(slot1, quick, false)), saveA);
        EXPECT_EQ(ReadFileBytes(SavePath(slot1, quick, true)), saveA);
        ASSERT_TRUE(store->Load(slot1, quick));
        EXPECT_EQ(Marker(), "A");
    }

    // A backup that cannot be written does not stop the save.
    MarkStore("B");
    sSteps.clear();
    sFailAt = 1;
    SetAtomicFileFaultHook(FailStep);
    EXPECT_TRUE(store->Save(slot1, quick));
    SetAtomicFileFaultHook(nullptr);
    ASSERT_TRUE(store->Load(slot1, quick));
    EXPECT_EQ(Marker(), "B");
    EXPECT_FALSE(PathExists(SavePath(slot1, quick, true)));
}

// The store as a package too large for the format leaves it: its whole-file write is refused before
// anything is written, by no system call.
class UnencodableStore : public NSerialResource {
public:
    bool SaveToFile(char const*, int*) override { return false; }
};

// A save refused before its file is written gives no system's cause, not the cause an earlier write of the
// thread failed with (here the save's own backup copy, refused for want of space): the player would be
// told to free space that would not help. The previous save stays.
TEST_F(SavedGameTest, ASaveRefusedBeforeItsWriteGivesNoCauseOfAnEarlierWrite) {
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    std::string const path = SavePath(slot1, quick, false);
    std::string const saveA = ReadFileBytes(path);
    UnencodableStore unencodable;
    SetAtomicFileFaultHook([](char const* step) {
        if (std::string(step) != "write") return true;
        errno = ENOSPC;
        return false;
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(unencodable.Save(slot1, quick));
    std::string const logged = testing::internal::GetCapturedStderr();
    SetAtomicFileFaultHook(nullptr);
    ASSERT_EQ(GetLastAtomicWriteError(), ENOSPC) << "the backup copy's write was refused for want of space:\n" << logged;
    EXPECT_EQ(unencodable.lastSaveError, 0) << strerror(unencodable.lastSaveError);
    EXPECT_NE(logged.find("Save file " + path + " could not be written; the previous save is kept"), std::string::npos) << logged;
    EXPECT_EQ(ReadFileBytes(path), saveA);
}

TEST_F(SavedGameTest, ADamagedSaveNeverReplacesASoundBackup) {
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    std::string const path = SavePath(slot1, quick, false);
    std::string const good = ReadFileBytes(path);
    WriteFileBytes(SavePath(slot1, quick, true), good);
    WriteFileBytes(path, good.substr(0, 10));

    // The new save's write fails: the sound backup must still be there to load.
    MarkStore("B");
    sFailAt = 1;  // the save file's "write" (no backup copy is taken of a damaged file)
    SetAtomicFileFaultHook(FailStep);
    EXPECT_FALSE(store->Save(slot1, quick));
    SetAtomicFileFaultHook(nullptr);
    EXPECT_EQ(ReadFileBytes(SavePath(slot1, quick, true)), good);
    ASSERT_TRUE(store->Load(slot1, quick));
    EXPECT_EQ(Marker(), "A");
}

// A save that cannot be read is the player's all the same: a new save over it (a start over the slot) keeps
// it beside as "packages.nsd.damaged" (or the next free numbered name), byte for byte, as a refused
// configuration or bindings file is kept.
TEST_F(SavedGameTest, ADamagedSaveIsKeptBesideWhenANewSaveReplacesIt) {
    std::string const path = SavePath(slot1, quick, false);
    std::string const kept = path + NSerialResource::kDamagedSuffix;
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    std::string const good = ReadFileBytes(path);
    char const garbage[] = "garbage\0\xff not a save";
    std::string const damaged[] = {good.substr(0, good.size() / 2), std::string(garbage, sizeof(garbage) - 1), std::string()};
    // Each damaged save is kept beside those kept before it: the first as ".damaged", later ones under the
    // next numbered names, none replaced.
    auto const keptName = [&kept](size_t k) { return k == 0 ? kept : kept + "." + std::to_string(k + 1); };
    for (size_t k = 0; k < std::size(damaged); ++k) {
        std::string const& bytes = damaged[k];
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        MarkStore("B");
        EXPECT_TRUE(store->Save(slot1, quick));
        EXPECT_TRUE(PathExists(keptName(k)));
        for (size_t earlier = 0; earlier <= k; ++earlier) EXPECT_EQ(ReadFileBytes(keptName(earlier)), damaged[earlier]);
        EXPECT_FALSE(PathExists(SavePath(slot1, quick, true))) << "a damaged save is no backup";
        ASSERT_TRUE(store->Load(slot1, quick));
        EXPECT_EQ(Marker(), "B");
        // A sound save replaced later is backed up as always and leaves the kept copy alone.
        MarkStore("C");
        EXPECT_TRUE(store->Save(slot1, quick));
        EXPECT_EQ(ReadFileBytes(keptName(k)), bytes);
    }
    // The kept copy is no save of its own: the profile still lists the one saved game.
    NUtilVector<NSavedGame> games;
    store->GetSavedGames(slot1, games);
    EXPECT_EQ(games.count, 1u);
}

TEST_F(SavedGameTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewSaveWhole) {
    MarkStore("A");
    ASSERT_TRUE(store->Save(slot1, quick));
    MarkStore("B");
    SetAtomicFileFaultHook(CountSteps);
    ASSERT_TRUE(store->Save(slot1, quick));
    SetAtomicFileFaultHook(nullptr);
    std::vector<std::string> const steps = sSteps;
    size_t lastRename = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == "rename") lastRename = i;
    }

    for (size_t kill = 0; kill <= steps.size(); ++kill) {
        SCOPED_TRACE("killed before step " + std::to_string(kill));
        MarkStore("A");
        ASSERT_TRUE(store->Save(slot1, quick));
        MarkStore("B");
        sSteps.clear();
        sFailAt = static_cast<int>(kill);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetAtomicFileFaultHook([](char const* step) {
                sSteps.push_back(step);
                if (static_cast<int>(sSteps.size()) - 1 == sFailAt) _exit(3);
                return true;
            });
            store->Save(slot1, quick);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kill < steps.size() ? 3 : 0);

        // The rename is the moment the new save takes the old one's place.
        char const* const expected = kill > lastRename ? "B" : "A";
        ASSERT_TRUE(store->Load(slot1, quick));
        EXPECT_EQ(Marker(), expected);
        EXPECT_TRUE(store->HasSavedGame(slot1, quick));
        std::string const backup = SavePath(slot1, quick, true);
        if (PathExists(backup)) {
            ASSERT_TRUE(store->LoadFromFile(backup.c_str(), nullptr));
            EXPECT_EQ(Marker(), "A");
        }
    }
}

// A save the player keeps elsewhere and links in is listed, loaded and saved where it is: the link stays.
TEST_F(SavedGameTest, ASaveKeptElsewhereBehindALinkIsListedLoadedAndSavedWhereItIs) {
    store->CreateSavedGame(slot1, NHashedString("quicksave"));
    std::string const path = SavePath(slot1, quick, false);
    std::string const elsewhere = folder + "/elsewhere.nsd";
    MarkStore("A");
    ASSERT_TRUE(store->SaveToFile(elsewhere.c_str()));
    ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
    EXPECT_TRUE(store->HasSavedGame(slot1, quick));
    MarkStore("B");
    ASSERT_TRUE(store->Load(slot1, quick));
    EXPECT_EQ(Marker(), "A");
    MarkStore("C");
    ASSERT_TRUE(store->Save(slot1, quick));
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_TRUE(store->LoadFromFile(elsewhere.c_str(), nullptr));
    EXPECT_EQ(Marker(), "C");
}

// A link is judged by what it leads to: one to a device (reading /dev/zero would never end) is no save, as a
// folder or FIFO is not, and stays where it is.
TEST_F(SavedGameTest, AFolderFIFOOrLinkToADeviceNamedLikeASaveIsNeitherListedNorReadNorReplaced) {
    enum Kind { kFolder, kFIFO, kLinkToDevice };
    struct Case {
        char const* label;
        Kind kind;
    };
    Case const cases[] = {{"folder", kFolder}, {"FIFO", kFIFO}, {"link to /dev/zero", kLinkToDevice}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        store->DeleteSavedGame(slot1, quick);
        store->CreateSavedGame(slot1, NHashedString("quicksave"));
        std::string const path = SavePath(slot1, quick, false);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        if (c.kind == kFIFO) ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else if (c.kind == kFolder) ASSERT_TRUE(std::filesystem::create_directory(path));
        else ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);

        EXPECT_FALSE(store->HasSavedGame(slot1, quick));
        MarkStore("A");
        EXPECT_FALSE(store->Load(slot1, quick));  // neither blocks nor reads the size of a folder
        MarkStore("A");
        EXPECT_FALSE(store->Save(slot1, quick));  // a failure, and the thing there stays as it was
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        bool const unchanged = c.kind == kFIFO ? S_ISFIFO(info.st_mode) : c.kind == kFolder ? S_ISDIR(info.st_mode) : S_ISLNK(info.st_mode);
        EXPECT_TRUE(unchanged);
        std::filesystem::remove_all(path, ignored);
    }
    ResetLoggedFailureCount();
}
