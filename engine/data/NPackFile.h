#pragma once
// A package: one file holding many data files. Layout (little-endian):
//   0  magic ".npk"   4  version (2)   6  reserved (0)   8  directory offset   12  directory size
//   16 the stored files' bytes, each one contiguous run
//   directory offset: 256-byte entries (248-byte zero-terminated name, 32-bit offset, 32-bit size);
//   the file ends right after the directory.
// The older layout starts "npk." (or anything else) with the directory offset at 4 and size at 8.
//
// Names are matched without regard to case ('A'-'Z'); when two entries share a name the first in
// directory order wins. Look-ups go through a hash index over the directory, with the same answers as
// a scan of the directory in order.
//
// Reading checks every entry against the file: a directory or an entry that lies outside the file, an
// entry that overlaps the directory or the header, a size that the int-based interface cannot carry, or
// a name without its terminator makes the whole package refused with a log line (GetLastError says why).

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "NString.h"
#include "NUtilVector.h"

// One directory entry, exactly as stored in the file.
struct NPackFileContent {
    static constexpr int kNameSize = 248;  // name field, terminator included
    static constexpr int kMaxNameLength = kNameSize - 1;
    static constexpr int kStoredSize = 256;  // bytes per entry in the file

    char name[kNameSize];  // zero-terminated; the bytes after the terminator are zero in packages written here
    uint32_t offset;       // first byte of the stored file in the package
    uint32_t size;         // bytes of the stored file
};
static_assert(sizeof(NPackFileContent) == NPackFileContent::kStoredSize, "a directory entry is 256 bytes");
static_assert(offsetof(NPackFileContent, offset) == NPackFileContent::kNameSize, "the offset follows the name field");

// The 16 header bytes as in the file.
struct NPackFileHeader {
    char magic[4];             // ".npk" (or the older "npk.")
    uint16_t version;          // 2 when written here; 0 for the older layout
    uint16_t reserved;         // written as 0
    uint32_t directoryOffset;  // first directory entry
    uint32_t directorySize;    // 256 times the number of entries
};
static_assert(sizeof(NPackFileHeader) == 16, "the header is 16 bytes");

class NPackFile {
public:
    static constexpr uint32_t kHeaderSize = 16;       // also where the stored files start
    static constexpr uint32_t kOldHeaderSize = 12;    // older layout: magic, directory offset, directory size
    static constexpr uint16_t kVersion = 2;           // the version this engine writes

    uint8_t open;       // 1 while a file is open
    uint8_t writable;   // 1 while opened for writing and not yet closed
    FILE* file;         // the open package file
    char* path;         // owned copy of the package file's path
    NPackFileHeader header;
    NUtilVector<NPackFileContent> directory;  // entries in directory order

    NPackFile();   // closed, header ".npk" version 2, empty directory
    ~NPackFile();  // closes a package left open (a writable one is written out as by Close)

    // Opening and closing. Each open stores a copy of the path first, then fails when already open.
    bool OpenForReading(char const* path);    // "rb"; reads and checks header and directory
    bool Create(char const* path);            // "w+b"; open and writable
    bool OpenForModifying(char const* path);  // "r+b"; open and writable; reads and checks header and directory
    bool Close();                             // a writable package is packed and its directory written first; false when not open or the close fails
    bool SaveAs(char const* path);            // stores the path, then Close: a writable package is written to the new path

    // Reading; every operation needs the package open.
    bool Contains(char const* name) const;
    int GetFileSize(char const* name) const;  // the entry's size, or -1
    // A new buffer (delete[]) of size + 1 bytes: the file, then a zero byte; false with null and -1 when absent.
    bool ReadFile(char const* name, char** buffer, int* size);
    // The entry's size and offset and a pointer to this package's path; false with -1, -1, null when absent.
    bool GetFileLocation(char const* name, int* size, int* offset, char** path) const;
    // Opens the package again ("rb"; the caller closes it) at the entry's first byte; returns 0, 2 when no
    // entry has the name (or the package is not open), or the system's error number.
    int OpenFileAt(FILE** file, char const* name) const;
    int FindEntry(char const* name) const;  // index of the first entry with the name, or -1
    // Like ReadFile for the entry at the index; returns index + 1, or 0 after the last entry or when out
    // of range (then null and -1).
    int ReadFileByIndex(int index, char** buffer, int* size);
    // A new 248-byte buffer (delete[]) holding the entry's name field, and its size; returns as ReadFileByIndex.
    int GetNameByIndex(int index, char** name, int* size) const;
    // Appends matching names in directory order: "*ext" (two characters or more) matches names ending in
    // "ext" in any case; any other pattern (or null) matches every entry.
    void ListFiles(NUtilVector<NString>& out, char const* pattern) const;

    // Writing; each needs the package open and writable, else false and nothing changes. Names longer
    // than 247 characters, null names and data that would not fit the 32-bit offsets are refused.
    bool AddFile(char const* diskPath, char const* name);  // the whole disk file
    bool AddData(char const* name, void const* data, int size);
    bool RemoveFile(char const* name);  // the first entry with the name; its bytes go at Close

    int GetEntryCount() const;                         // entries in the directory
    NPackFileContent const* GetEntry(int index) const; // null when out of range
    char const* GetLastError() const;                  // why the last open was refused; empty when it was not

    // Steps of opening and closing, exposed for the tests of their algorithms.
    bool ReadHeader();      // reads and checks header and directory from file; false (with a log line) when damaged
    bool Pack();            // closes the gaps that removed files left; false when moving bytes fails
    bool WriteDirectory();  // writes header and directory at the end of the data and cuts the file there

private:
    // Open-addressed index from case-folded name hash to the first entry with that name.
    NUtilVector<int32_t> index;  // entry index per slot, -1 when empty; size a power of two or 0
    NString lastError;

    bool OpenAs(char const* path, char const* fileMode, bool readDirectory, bool makeWritable);
    void Fail(char const* reason);  // records and logs why the package is refused
    void RebuildIndex();
    void IndexEntry(int entry);     // adds the entry unless an earlier one has its name
    bool AppendData(char const* name, FILE* source, void const* data, uint32_t size);
    uint32_t GetWritePosition() const;
    void ClearDirectory();
    void AbandonOpen();  // closes the file of a refused opening: not open, not writable, no directory
};
