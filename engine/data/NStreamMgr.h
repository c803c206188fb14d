#pragma once
// The stream sources: an ordered list of opened packages and folders through which the engine reads its
// data files. A name is looked up in the sources in the order they were added and the first source that
// holds it serves it, so loose files in an earlier folder stand in for packed ones and later packages add
// files without replacing earlier ones.
//
// Lookup flags: 1 packages, 2 folders (callers pass 3), 4 (OpenFile only) open the name as a plain path
// when no source holds it.
//
// Names in packages match without regard to case. Folder sources match the exact name first; when it is
// missing, each part of the name is matched against the folder's entries without regard to case, so data
// named for a case-insensitive file system is found on a case-sensitive one. Folder paths are built in
// growable strings: a long folder and name are never cut short into another file's name.
//
// One manager per program, created on first use; it serves NStream's reads while it exists. It takes no
// lock: use it from the main thread.

#include <cstdint>
#include <cstdio>

#include "NString.h"
#include "NUtilVector.h"

class NPackFile;
class NStream;

class NStreamMgr {
public:
    static constexpr int kLookInPackages = 1;
    static constexpr int kLookInFolders = 2;
    static constexpr int kOpenPlainPath = 4;
    static constexpr int kLookInSources = kLookInPackages | kLookInFolders;  // what the engine's callers pass

    struct StreamSource {
        NPackFile* package;  // the opened package (owned), or null for a folder source
        NString folder;      // a folder source's prefix: empty (the working folder) or ending in "/"

        StreamSource() : package(nullptr) {}
        bool IsPackage() const { return package != nullptr; }
    };

    static NStreamMgr* GetInstance();  // creates the manager, with no sources, on first use
    static void DestroyInstance();     // closes every package and forgets the manager; a later use starts empty

    // Opens the package for reading and appends it. Nothing is added (false) for a null or empty path, a
    // missing file, or a package that cannot be read.
    bool AddPackage(char const* path);
    // Appends a folder source: the text as passed, with "/" appended unless empty or already ending in "/".
    // Null adds nothing. The folder need not exist.
    void AddFolder(char const* folder);
    void RemovePackage(char const* path);    // every package source whose path is exactly the text
    void RemoveFolder(char const* folder);   // every folder source whose stored text (with its "/") is exactly the text
    void RemoveAllSources();                 // closes and deletes every package, empties the list

    int GetSourceCount() const;
    StreamSource const* GetSource(int index) const;  // null when out of range

    int FindSource(char const* name, int flags) const;  // index of the first source holding the name, or -1
    bool FileExists(char const* name, int flags) const;
    int GetFileSize(char const* name, int flags) const;  // bytes, or -1 when absent, unreadable or beyond an int
    // The whole file in a new buffer (delete[]) and its size. A package's buffer always has a zero byte after
    // the data; a folder's only with addTerminator. False with a null buffer and size -1 when absent or unreadable.
    bool ReadFile(char const* name, char** buffer, int* size, int flags, bool addTerminator) const;
    // A new stdio stream (the caller closes it) at the file's first byte; a stream into a package runs on
    // past the entry, so read no more than GetFileSize. Returns 0, 2 when absent (without flag 4), or the
    // system's error number; *file is null on failure.
    int OpenFile(FILE** file, char const* name, int flags) const;
    // Opens the stream for reading through the sources (all flags), bounded to the file; 0 or an error number.
    int OpenStream(NStream& stream, char const* name) const;
    // Where the file's bytes lie: a package gives the entry's size, its offset in the package file and the
    // package's own path (valid while the package is a source); a folder gives the size and offset 0 and
    // leaves *containerPath alone. False with size and offset -1 when absent.
    bool GetFileLocation(char const* name, int* size, int* offset, char** containerPath, int flags) const;
    // Appends the matching names of every source in list order: a package's entries ("*ext" matches names
    // ending in ext in any case; other patterns match all), a folder's glob matches relative to the folder.
    // A name in several sources appears once per source.
    void ListFiles(NUtilVector<NString>& out, char const* pattern, bool recursive) const;

private:
    NStreamMgr();
    ~NStreamMgr();
    NStreamMgr(NStreamMgr const&) = delete;
    NStreamMgr& operator=(NStreamMgr const&) = delete;

    // FindSource that also gives, for a folder source, the path of the file found there.
    int FindSourceAndPath(char const* name, int flags, NString& path) const;
    // Opens a file for NStream (all flags) with the bytes that belong to it (-1: up to the stream's end).
    int OpenFileSized(FILE** file, int64_t* size, char const* name, int flags) const;
    static int OpenForStream(FILE** file, int64_t* size, char const* path);

    NUtilVector<StreamSource> sources;  // in the order of addition

    static NStreamMgr* instance;
};
