#pragma once
// The save-data store: the saved state of entities, held as packages by GUID inside named data sets,
// and the save files ("packages.nsd") it is written to and read from, kept by player profile and saved
// game under the user-data folder.
//
// The set under the default name holds the state of the running game; other sets are named copies the
// game takes and puts back (CopyDataSet). Each set also keeps the counter from which AllocateGUID draws
// GUIDs for entities that have none of their own: 0xC0000000 up to 0xFFFFFFFE, wrapping round.
//
// Save files (".nsd", written as version 1.7; 1.0 to 1.6 are read too) are outside data: a reader checks
// every count, length and record size against the bytes of the file and refuses a damaged file as a
// whole, with a log line, leaving the store cleared; it never loads half a file. Every save is written
// through WriteFileAtomically, so the previous file stays whole until the new one is in place, and a
// saved game whose file is missing or damaged is read from its backup copy when there is one.
//
// The store is used from the main thread only and takes no lock.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NHashedString.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialDataPackage.h"
#include "NSerialDataSet.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NSerialFileSink;
struct NSerialFileHeader;

// The changelists a reader reports: those stored in the file (0 for a file older than 1.3) and those of
// the running program. Differing changelists are not an error; the caller decides what they mean.
struct NSerialChangelists {
    uint32_t fileEngineChangelist;
    uint32_t fileProjectChangelist;
    uint32_t runningEngineChangelist;
    uint32_t runningProjectChangelist;
};

class NSerialResource {
public:
    // The file name of every save, in its saved game's folder (or backup folder).
    static constexpr char const* kSaveFileName = "packages.nsd";
    static constexpr char const* kDamagedSuffix = ".damaged";  // a damaged save is kept under its name plus this when replaced
    // A path buffer that fits the save files of usual user folders; a longer path is refused, never cut short.
    static constexpr size_t kSaveFilePathBufferSize = 272;
    // The GUID of the package CheckSavedGame looks for: a save that holds it is one the game can resume.
    static constexpr unsigned int kSaveCheckGUID = 0x80000007u;

    // The running program's engine and project changelists, written into every save's header and reported
    // beside a file's own. Installed by the application; while none is installed both are 0.
    typedef void (*ChangelistQuery)(uint32_t* engineChangelist, uint32_t* projectChangelist);
    // Called for each package of the default set that a whole-file load brings in, after the load is in
    // the store; the entity layer passes it to the live entity of that GUID, when there is one.
    typedef void (*EntityDataLoadedHook)(unsigned int guid, NSerialDataPackage const& package);

    NUtilMap<NSerialDataSet, NHashedString> dataSets;                // the sets by name
    NUtilMap<NUtilVector<NSavedGame>, NPlayerProfile> profiles;     // saved games known for each profile
    // What refused the last Save (an errno value: ENOSPC, EROFS, ENOENT...), for the player's notice; 0 after a
    // save that went through, or one that no system call refused (no user folder, something not a file there).
    int lastSaveError = 0;

    static NSerialResource* GetInstance();  // created on first use, holding the empty default set
    static void DestroyInstance();          // deletes the store; the next use creates a fresh one

    static void SetChangelistQuery(ChangelistQuery query);          // null: both running changelists 0
    static void SetEntityDataLoadedHook(EntityDataLoadedHook hook);  // null: loads inform nobody
    static void GetRunningChangelists(uint32_t* engineChangelist, uint32_t* projectChangelist);

    virtual ~NSerialResource();

    // --- Saved games (the store as a whole, by profile and saved game) ---
    // Clear, then reads the saved game's file; when it is missing or damaged and a backup copy exists,
    // reads that instead (logged). False when nothing could be read (the store is then cleared).
    virtual bool Load(NPlayerProfile const& profile, NSavedGame const& savedGame);
    // Writes the whole store as the saved game's file. The previous file is copied to the backup folder
    // first and the copy removed once the new file is in place; false (backup kept, previous file intact)
    // when the new file could not be written.
    virtual bool Save(NPlayerProfile const& profile, NSavedGame const& savedGame);
    // Deletes the save file and its backup copy (the folders stay); true when a save file was deleted.
    virtual bool DeleteSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame);

    // --- The store ---
    virtual void Clear();  // removes every set, then makes the empty default set; the profiles stay
    // When the set exists, removes each of its packages whose GUID is not in the list.
    virtual void KeepOnlyPackages(NUtilVector<unsigned int> const& guids, NHashedString const& setName);
    virtual void ClearAllPackages();  // removes every package of every set; the sets and their counters stay

    // --- Profiles and saved games ---
    // EnsureDefaultProfiles, then appends every known profile to out (kept) and sorts it with NPlayerProfile::Compare.
    virtual void GetProfiles(NUtilVector<NPlayerProfile>& out);
    virtual void GetSavedGames(NPlayerProfile const& profile, NUtilVector<NSavedGame>& out);  // scans, then out = the list
    // Scans; returns the listed saved game of that name, or adds one to the list and creates its folder.
    virtual NSavedGame CreateSavedGame(NPlayerProfile const& profile, NHashedString const& savedGameName);
    virtual bool HasSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame);  // scans first
    // The header's time of writing (seconds since 1970); 0 when there is no readable file or it is older than 1.5.
    virtual uint32_t GetSaveTime(NPlayerProfile const& profile, NSavedGame const& savedGame);
    // HasSavedGame, and the named set of the file holds the package kSaveCheckGUID (which is then thrown away).
    virtual bool CheckSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame, NHashedString const& setName, NSerialChangelists* changelists);
    // Reads one package from a saved game's file without changing the store: true, with out a copy of the
    // last record of that GUID in that set, when found. Out and changelists are written only then
    // (changelists whenever a whole file was read).
    virtual bool ReadPackageFromSave(NSerialDataPackage& out, unsigned int guid, NPlayerProfile const& profile, NSavedGame const& savedGame, NHashedString const& setName, NSerialChangelists* changelists);
    // Clear, then, when the stream sources hold the path, reads that whole file; false when missing or damaged.
    virtual bool LoadFromStreamSource(NString const& path, NSerialChangelists* changelists);
    virtual void DeleteAllSavedGames(NPlayerProfile const& profile);  // scans, then deletes each listed saved game

    // Absolute folder paths ending in "/", every folder along them created; empty when there is no user folder.
    virtual NString GetProfileFolder(NPlayerProfile const& profile);
    virtual NString GetSavedGameFolder(NPlayerProfile const& profile, NSavedGame const& savedGame, bool backup);
    // The folder of GetSavedGameFolder followed by "packages.nsd"; empty when there is no user folder.
    virtual NString GetSaveFilePath(NPlayerProfile const& profile, NSavedGame const& savedGame, bool backup);
    // The same into a caller's buffer; false, with an empty buffer, when the path does not fit (never cut short).
    bool GetSaveFilePath(char* out, size_t outSize, NPlayerProfile const& profile, NSavedGame const& savedGame, bool backup);

    // Clear, then, when a file exists at the path, reads the whole file into the store. True when a file
    // was read; false when it is missing or damaged (logged), and then the store stays cleared.
    virtual bool LoadFromFile(char const* path, NSerialChangelists* changelists);
    // Writes the whole store (atomically); false, file untouched, on failure. error, when given, is set to what
    // refused the write (an errno value), or 0 when none did: the store could not be encoded (a package too
    // large for the format) and nothing was written, or no system call refused it.
    virtual bool SaveToFile(char const* path, int* error = nullptr);
    // When no profile is known: adds "slot1", "slot2", "slot3" and "etc", then creates every profile's folder.
    virtual void EnsureDefaultProfiles();
    virtual void ScanSavedGames(NPlayerProfile const& profile);  // rebuilds the profile's list from the disk

    // --- Sets and packages (each name names a set) ---
    bool HasPackage(unsigned int guid, NHashedString const& setName);  // the lookup makes the set when it is missing
    // The stored package (found true), or the shared empty package (found false). found may be null.
    NSerialDataPackage const& GetPackage(unsigned int guid, bool* found, NHashedString const& setName) const;
    void SetPackage(unsigned int guid, NSerialDataPackage const& package, NHashedString const& setName);  // stores a copy; makes the set
    // The stored package itself, made empty (with its set) when missing, for a writer that updates it in
    // place. The reference stays valid until that package or its set is removed.
    NSerialDataPackage& EditPackage(unsigned int guid, NHashedString const& setName);
    // Into an existing set: each child of package replaces the stored package's first child of that name
    // (appended when it has none); the stored keys, strings and other children stay. Else SetPackage.
    void MergePackage(unsigned int guid, NSerialDataPackage const& package, NHashedString const& setName);
    void RemovePackage(unsigned int guid, NHashedString const& setName);
    unsigned int AllocateGUID(NHashedString const& setName);  // a GUID no package of the set uses; makes the set
    void ReleaseGUID(unsigned int guid, NHashedString const& setName);  // removes its package; the counter restarts there
    void CopyDataSet(NHashedString const& from, NHashedString const& to);  // to becomes a copy of from (made when needed)
    void RemoveDataSet(NHashedString const& setName);
    // The set; for a missing one, a shared static set (next GUID 0xFFFFFFFF, emptied on every such call).
    NSerialDataSet& GetDataSet(NHashedString const& setName);
    NSerialDataSet GetDataSetCopy(NHashedString const& setName) const;  // a copy, or a new empty set (none is made)

    // Appends the bytes SaveToFile writes for the store as it is now; false when a package is too large
    // for the format's 32-bit record size.
    bool WriteSaveData(std::vector<uint8_t>& out) const;

protected:
    NSerialResource();  // holds the empty default set

private:
    NSerialResource(NSerialResource const&) = delete;
    NSerialResource& operator=(NSerialResource const&) = delete;

    // Reads a saved game's file into the sink; when it is missing or damaged, its backup copy (logged).
    // False when neither could be read whole.
    bool ReadSavedGame(NPlayerProfile const& profile, NSavedGame const& savedGame, NSerialFileSink& sink);
    // Reads a whole file from memory into the (cleared) store; label names it in the log line when damaged.
    bool LoadFromBytes(uint8_t const* bytes, size_t size, char const* label, NSerialChangelists* changelists);

    static NSerialResource* instance;
    static ChangelistQuery changelistQuery;
    static EntityDataLoadedHook entityDataLoadedHook;
};
