// Player profiles and saved games of the save-data store: where their files lie under the user-data
// folder, scanning for them, and saving with a backup copy.
//
//   Saves/<profile>/<saved game>/packages.nsd          the save (names lower-cased; the default profile
//   Saves/<profile>/<saved game>/backup/packages.nsd   is "temp", the default saved game has no folder)
//
// The backup copy exists only while a save is being written, or after a save that failed: it is what the
// readers fall back on when the save file is missing or damaged.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "NAtomicFile.h"
#include "NCore.h"
#include "NFileUtils.h"
#include "NLogger.h"
#include "NPath.h"
#include "NSerialFileReader.h"
#include "NSerialResource.h"
#include "NStringMgr.h"

namespace {

constexpr char const* kSavesFolder = "Saves\\";
constexpr char const* kDefaultProfileFolder = "temp";
constexpr char const* kBackupFolder = "backup\\";
// The profiles every installation offers.
constexpr char const* kDefaultProfileNames[] = {"slot1", "slot2", "slot3", "etc"};

// A name as a folder part: its text lower-cased.
NString FolderPart(NHashedString const& name) {
    return NString::FromText(name.GetString()).ToLower();
}

NString ProfileRelativeFolder(NPlayerProfile const& profile) {
    NString folder(kSavesFolder);
    folder += profile.name == NHashedString() ? NString(kDefaultProfileFolder) : FolderPart(profile.name);
    folder += "\\";
    return folder;
}

NString SavedGameRelativeFolder(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    NString folder = ProfileRelativeFolder(profile);
    if (savedGame.name != NHashedString()) {
        folder += FolderPart(savedGame.name);
        folder += "\\";
    }
    return folder;
}

// The save file's path as GetSaveFilePath gives it, worked out without making any folder on the way:
// readers only look, and a look at a saved game that is not there leaves no empty folder of it behind.
NString FoundSaveFilePath(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr) return NString();
    NString const base = FindUserDataPath(core->GetLocalAppDataPathName(), "");
    if (base.length == 0) return base;
    return CombinePaths(base, SavedGameRelativeFolder(profile, savedGame) + NSerialResource::kSaveFileName, kPathNoTrailingSlash, false);
}

// The backup copy beside a save file's path, worked out without creating its folder (readers only look).
NString BackupPathBeside(NString const& savePath) {
    int const nameLength = static_cast<int>(strlen(NSerialResource::kSaveFileName));
    return savePath.Left(savePath.length - nameLength) + "backup/" + NSerialResource::kSaveFileName;
}

// Keeps the header of a file and the package asked for (the last record of it wins).
class PackageSink : public NSerialFileSink {
public:
    PackageSink(unsigned int wantedGUID, NHashedString const& wantedSet) : guid(wantedGUID), setName(wantedSet), found(false) {
        memset(&header, 0, sizeof(header));
    }
    void OnHeader(NSerialFileHeader const& h) override {
        header = h;
        found = false;
    }
    void OnPackage(NHashedString const& set, unsigned int packageGUID, NSerialDataPackage& read) override {
        if (packageGUID != guid || set != setName) return;
        package.Swap(read);
        found = true;
    }

    unsigned int guid;
    NHashedString setName;
    bool found;
    NSerialDataPackage package;
    NSerialFileHeader header;
};

class HeaderSink : public NSerialFileSink {
public:
    HeaderSink() { memset(&header, 0, sizeof(header)); }
    void OnHeader(NSerialFileHeader const& h) override { header = h; }
    NSerialFileHeader header;
};

// Why a save file's folder was not there for its write: what the system says when asked to make it and
// the folders above it (a read-only disk says so), or ENOENT when it can be made now (it was removed while
// the save was being written). The folders are made as the save would have made them.
int FolderRefusal(NString const& savePath) {
    for (int i = 1; i < savePath.length; ++i) {
        if (savePath.text[i] != '/') continue;
        NString const folder = savePath.Left(i);
        if (IsDirectory(folder.text)) continue;
        if (MakeDirectory(folder.text) != 0 && errno != EEXIST) return errno;
    }
    return ENOENT;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Folders and paths

NString NSerialResource::GetProfileFolder(NPlayerProfile const& profile) {
    return GetUserDataFilePath(ProfileRelativeFolder(profile), kPathTrailingSlash);
}

NString NSerialResource::GetSavedGameFolder(NPlayerProfile const& profile, NSavedGame const& savedGame, bool backup) {
    NString folder = SavedGameRelativeFolder(profile, savedGame);
    if (backup) folder += kBackupFolder;
    return GetUserDataFilePath(folder, kPathTrailingSlash);
}

NString NSerialResource::GetSaveFilePath(NPlayerProfile const& profile, NSavedGame const& savedGame, bool backup) {
    NString const folder = GetSavedGameFolder(profile, savedGame, backup);
    // Without a user folder there is nowhere to keep saves: never fall back to the working folder.
    if (folder.length == 0) return folder;
    return folder + kSaveFileName;
}

bool NSerialResource::GetSaveFilePath(char* out, size_t outSize, NPlayerProfile const& profile, NSavedGame const& savedGame, bool backup) {
    if (out == nullptr || outSize == 0) return false;
    out[0] = '\0';
    NString const path = GetSaveFilePath(profile, savedGame, backup);
    if (path.length == 0 || static_cast<size_t>(path.length) + 1 > outSize) return false;
    memcpy(out, path.text, static_cast<size_t>(path.length) + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Profiles and scanning

void NSerialResource::EnsureDefaultProfiles() {
    if (profiles.count > 0) return;
    for (char const* name : kDefaultProfileNames) profiles[NPlayerProfile(NHashedString(name, false))];
    for (NUtilMapIter<NUtilVector<NSavedGame>, NPlayerProfile> it(profiles); it.valid(); it.next()) GetProfileFolder(it.node->key);
}

void NSerialResource::GetProfiles(NUtilVector<NPlayerProfile>& out) {
    EnsureDefaultProfiles();
    for (NUtilMapIter<NUtilVector<NSavedGame>, NPlayerProfile> it(profiles); it.valid(); it.next()) out.push(it.node->key);
    out.sort(NPlayerProfile::Compare, nullptr, false);
}

void NSerialResource::ScanSavedGames(NPlayerProfile const& profile) {
    NUtilVector<NSavedGame>& list = profiles[profile];
    list.setSize(0);
    NString const folder = GetProfileFolder(profile);
    if (folder.length == 0) return;
    NUtilVector<NString> found;
    GlobDirectories(folder.text, "*", &found, false, "");
    for (uint32_t i = 0; i < found.count; ++i) {
        NUtilVector<NString> parts = SplitPath(found[i]);
        CollapsePath(parts);
        if (parts.count == 0) continue;
        NSavedGame const savedGame(NHashedString(parts[parts.count - 1].text, false));
        if (FileExists(GetSaveFilePath(profile, savedGame, false).text)) list.push(savedGame);
    }
}

void NSerialResource::GetSavedGames(NPlayerProfile const& profile, NUtilVector<NSavedGame>& out) {
    ScanSavedGames(profile);
    out = profiles[profile];
}

bool NSerialResource::HasSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    ScanSavedGames(profile);
    return profiles[profile].contains(savedGame);
}

NSavedGame NSerialResource::CreateSavedGame(NPlayerProfile const& profile, NHashedString const& savedGameName) {
    ScanSavedGames(profile);
    NSavedGame const savedGame(savedGameName);
    NUtilVector<NSavedGame>& list = profiles[profile];
    if (list.contains(savedGame)) return savedGame;
    list.push(savedGame);
    GetSavedGameFolder(profile, savedGame, false);
    return savedGame;
}

// ---------------------------------------------------------------------------------------------------
// Reading and writing saved games

bool NSerialResource::ReadSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame, NSerialFileSink& sink) {
    NString const path = FoundSaveFilePath(profile, savedGame);
    if (path.length == 0) return false;
    bool missing = true;
    if (NSerialFileReader::ReadFile(path.text, sink, &missing)) return true;
    NString const backup = BackupPathBeside(path);
    if (!FileExists(backup.text)) return false;
    LogWarning(FormatString("Save file %s is %s; reading its backup copy %s", path.text, missing ? "missing" : "damaged", backup.text));
    return NSerialFileReader::ReadFile(backup.text, sink, nullptr);
}

bool NSerialResource::Save(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    lastSaveError = 0;
    NString const path = GetSaveFilePath(profile, savedGame, false);
    NString const backup = GetSaveFilePath(profile, savedGame, true);
    if (path.length == 0 || backup.length == 0) {
        LogFailure("Saving is not possible: there is no user-data folder");
        return false;
    }
    // Keep the previous save as the backup until the new file is in place. A previous file that is itself
    // damaged must not replace an older backup that may be sound; it is the player's all the same, and is
    // kept beside as "<name>.damaged" (as a refused configuration is) before the new save replaces it.
    std::vector<uint8_t> previous;
    NString keptDamaged;
    if (FileExists(path.text)) {
        NSerialFileSink check;
        NString why("it cannot be read whole");
        if (NSerialFileReader::ReadFileBytes(path.text, previous) && NSerialFileReader::Read(previous.data(), previous.size(), check, &why)) {
            if (!WriteFileAtomically(backup.text, previous.data(), previous.size())) {
                LogWarning(FormatString("Save file %s: the backup copy could not be written; saving without it", path.text));
            }
        } else {
            int error = 0;
            if (!KeepFileAside(path.text, kDamagedSuffix, &keptDamaged, &error)) {
                lastSaveError = error;
                LogFailure(FormatString("Save file %s is damaged (%s) and could not be kept aside (%s); it is not replaced", path.text, why.text,
                                        error != 0 ? strerror(error) : "every name for it is taken"));
                return false;
            }
            LogWarning(FormatString("Save file %s is damaged (%s); it is kept as %s and a new save takes its place", path.text, why.text, keptDamaged.text));
        }
    }
    // The cause is the failed write's own: the store may be refused before anything is written, and the
    // thread's last atomic write (the backup's, above) may have failed for a cause of its own.
    int error = 0;
    if (!SaveToFile(path.text, &error)) {
        // Said as it is: what the system gave as the cause, and what the slot holds now.
        lastSaveError = error;
        // A missing folder is only what the write met: the folder could not be made, or was taken away.
        if (lastSaveError == ENOENT) lastSaveError = FolderRefusal(path);
        NString const cause = lastSaveError != 0 ? FormatString(" (%s)", strerror(lastSaveError)) : NString();
        NString holds("nothing was saved there");
        struct stat there;
        if (stat(path.text, &there) == 0 && S_ISREG(there.st_mode)) holds = NString("the previous save is kept");
        else if (keptDamaged.length > 0) holds = FormatString("nothing was saved there; the damaged save is kept as %s", keptDamaged.text);
        LogFailure(FormatString("Save file %s could not be written%s; %s", path.text, cause.text, holds.text));
        return false;
    }
    DeleteFile(backup.text);
    return true;
}

bool NSerialResource::DeleteSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    NString const path = GetSaveFilePath(profile, savedGame, false);
    if (path.length == 0) return false;
    // The backup goes too, or the readers would bring the deleted save back from it.
    DeleteFile(BackupPathBeside(path).text);
    return DeleteFile(path.text);
}

void NSerialResource::DeleteAllSavedGames(NPlayerProfile const& profile) {
    ScanSavedGames(profile);
    NUtilVector<NSavedGame> const list = profiles[profile];
    for (uint32_t i = 0; i < list.count; ++i) DeleteSavedGame(profile, list[i]);
}

uint32_t NSerialResource::GetSaveTime(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    HeaderSink sink;
    if (!ReadSavedGame(profile, savedGame, sink)) return 0;
    return sink.header.Has(5) ? sink.header.time : 0;
}

bool NSerialResource::ReadPackageFromSave(NSerialDataPackage& out, unsigned int guid, NPlayerProfile const& profile, NSavedGame const& savedGame, NHashedString const& setName, NSerialChangelists* changelists) {
    PackageSink sink(guid, setName);
    if (!ReadSavedGame(profile, savedGame, sink)) return false;
    if (changelists != nullptr) {
        changelists->fileEngineChangelist = sink.header.engineChangelist;
        changelists->fileProjectChangelist = sink.header.projectChangelist;
        GetRunningChangelists(&changelists->runningEngineChangelist, &changelists->runningProjectChangelist);
    }
    if (!sink.found) return false;
    out.Swap(sink.package);
    return true;
}

bool NSerialResource::CheckSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame, NHashedString const& setName, NSerialChangelists* changelists) {
    if (!HasSavedGame(profile, savedGame)) return false;
    NSerialDataPackage discarded;
    return ReadPackageFromSave(discarded, kSaveCheckGUID, profile, savedGame, setName, changelists);
}
