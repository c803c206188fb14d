#pragma once
// Free functions on files and folders: sizes, whole-file reads, existence, copying, a word-wise checksum,
// listings, renaming and deleting, and strings with a 4-byte length prefix (NStream uses 8 bytes; the two
// are not interchangeable).
//
// The prefixed-string readers check every stored length against the bytes left in the file: a damaged
// length reads nothing, leaves the text empty and reports the failure (so the caller refuses the file as a
// whole). They keep no shared buffers and may be used from any thread.

#include <cstdint>
#include <cstdio>

#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

long GetOpenFileSize(FILE* file);  // the file's size (seek to the end); the stream is left at its start; -1 for null or a failing seek
// Reads the whole file from its start into a new buffer (delete[]) of its size, plus a zero byte unless
// noTerminator is set; returns the bytes read, or -1 with a null buffer when the file cannot be read.
int ReadOpenFile(FILE* file, char** buffer, bool noTerminator);

// Why OpenRegularFile gave no file.
enum NFileRefusal { kFileOpened = 0, kFileMissing, kFileNotRegular, kFileTooLarge, kFileUnreadable };
char const* DescribeFileRefusal(NFileRefusal refusal);  // "missing", "not a regular file", "too large", "unreadable": reads after "is"

// Whether path names a regular file (a link to one counts). Never opens the path, so a FIFO or a device
// there cannot block; folders, FIFOs, sockets and devices are not files.
bool IsRegularFile(char const* path);
// IsRegularFile, with a warning naming the path when something else (a folder, a FIFO, a device) is there.
bool CheckRegularFile(char const* path);
// Opens path for reading in binary only when it is a regular file of at most maxSize bytes (negative: no
// bound), without blocking: the path is opened non-blocking and checked on the opened file, so nothing can
// be swapped in between. The size goes to *size when given. Returns null with the reason in *refusal when
// given; every reason but a missing file is also logged as a warning naming the path.
FILE* OpenRegularFile(char const* path, long maxSize, long* size = nullptr, NFileRefusal* refusal = nullptr);
// OpenRegularFile, then the whole file into a new buffer as ReadOpenFile does; -1 with a null buffer when refused or unreadable.
int ReadRegularFile(char const* path, long maxSize, char** buffer, bool noTerminator, NFileRefusal* refusal = nullptr);

bool FileExists(char const* path);  // IsRegularFile; false for null or empty without touching the disk
bool CopyFile(char const* from, char const* to);  // copies in blocks of 8,192 bytes; false when a path is null or empty, an open fails or a write fails
// Copies when from exists and to does not, or overwrite is set (to is deleted first); true when copied.
bool CopyFileIfAllowed(char const* from, char const* to, bool overwrite);
// XOR of the file's 32-bit words (first byte lowest; a final short word padded with zeros). Sets the
// checksum to 0 first; false for a missing file.
bool GetFileChecksum(char const* path, unsigned int* checksum);
bool DeleteFile(char const* path);  // removes the file when FileExists; true when removed
// When from exists: keeps both as they are when to exists and overwrite is not set; otherwise deletes an
// existing to and moves from there (copying and deleting when a rename cannot cross file systems).
bool RenameFile(char const* from, char const* to, bool overwrite);
bool MoveFile(char const* from, char const* to, bool overwrite);  // the same as RenameFile
// A file's version against the lowest one supported: true when wantedMajor is below major, or equal to it
// and minor is at least wantedMinor.
bool IsVersionAtLeast(int major, int minor, int wantedMajor, int wantedMinor);

// Appends the files (GlobFiles) or folders (GlobDirectories) that the system's glob finds for folder +
// subFolder + pattern, each relative to folder (sub-folder prefix kept). With recursive set, every matching
// folder is searched again with its relative name and "/" as sub-folder (only folders whose own names match
// the pattern are entered).
void GlobFiles(char const* folder, char const* pattern, NUtilVector<NString>* out, bool recursive, char const* subFolder);
void GlobDirectories(char const* folder, char const* pattern, NUtilVector<NString>* out, bool recursive, char const* subFolder);

// 4-byte length prefix, then the bytes (no terminator). Each returns true when everything was written.
bool WritePrefixedData(FILE* file, void const* data, int length);
bool WritePrefixedString(FILE* file, NString const& text);
bool WritePrefixedHashedString(FILE* file, NHashedString const& name);

// Reads the 32-bit length and that many bytes into buffer, then a terminating zero. Returns the length, or
// -1 (buffer left empty) when the length is negative, does not fit bufferSize with its terminator, or runs
// past the end of the file; then nothing after the length is consumed.
int ReadPrefixedText(FILE* file, char* buffer, int bufferSize);
// The stored text as an NString of any length; empty, with *ok false when given, for a damaged length.
NString ReadPrefixedString(FILE* file, bool* ok = nullptr);
// The stored text registered as a hashed name with the given case rule; the default name, with *ok false
// when given, for a damaged length.
NHashedString ReadPrefixedHashedString(FILE* file, bool caseSensitive, bool* ok = nullptr);
