/*
 * Works on files through C streams and POSIX calls. OpenRegularFile decides whether a path may be
 * read; ReadRegularFile, CopyFile and GetFileChecksum start from it and close the stream it gives
 * them. Deleting and renaming check the path with stat instead, and a move across file systems
 * falls back to a copy. Both listings share one recursive helper. The prefixed readers take a
 * stream that the caller opened and keeps, and go through ReadCheckedLength before they allocate
 * or fill anything.
 */
#include "NFileUtils.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "NLogger.h"
#include "NStringMgr.h"

namespace {

constexpr size_t kCopyBlockSize = 8192;
// Folder symlinks can form loops that the listing would follow for ever; real data trees are far shallower.
constexpr int kMaxGlobDepth = 64;

// Bytes from the current position to the end of the file, or -1 when the stream cannot seek.
long BytesLeft(FILE* file) {
    long const here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long const end = std::ftell(file);
    // The seek back is needed because callers go on reading from here. A position beyond the end
    // also counts as a failure, so the difference is never negative.
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

// Reads the 4-byte length of a prefixed string and checks it against the bytes left. Returns the length,
// or -1 when it is damaged; the file is left just after the length either way.
int ReadCheckedLength(FILE* file) {
    if (file == nullptr) return -1;
    int32_t length = 0;
    if (std::fread(&length, sizeof(length), 1, file) != 1) return -1;
    if (length < 0) return -1;
    long const left = BytesLeft(file);
    // A length equal to the bytes left is accepted: with 6 bytes left, 6 passes and 7 is refused.
    // This keeps a damaged prefix from causing a huge allocation in ReadPrefixedString.
    if (left < 0 || static_cast<long>(length) > left) return -1;
    return length;
}

// Searches one level, then calls itself for the matching folders. With folder "data/" and pattern
// "*", the match "data/maps" is stored as "maps" and searched again with sub-folder "maps/", so
// "data/maps/a.ndd" comes out as "maps/a.ndd". Folder and sub-folder are joined as they are, so
// the folder must bring its own trailing slash.
void Glob(char const* folder, char const* pattern, NUtilVector<NString>* out, bool recursive, char const* subFolder,
          bool wantFolders, int depth) {
    if (out == nullptr || depth > kMaxGlobDepth) return;
    if (folder == nullptr) folder = "";
    if (pattern == nullptr) pattern = "";
    NString search(folder);
    search += subFolder;
    search += pattern;
    size_t const folderLength = std::strlen(folder);

    glob_t found;
    std::memset(&found, 0, sizeof(found));
    // No match is a non-zero result as well, so an empty folder ends here quietly with nothing
    // added.
    if (glob(search.text, 0, nullptr, &found) != 0) {
        globfree(&found);
        return;
    }
    NUtilVector<NString> folders;
    for (size_t i = 0; i < found.gl_pathc; ++i) {
        char const* match = found.gl_pathv[i];
        struct stat info;
        // stat follows links, so a link to a folder counts as a folder and is entered, which is
        // why the depth needs a limit. An entry that cannot be examined, such as a dangling link,
        // is skipped.
        if (stat(match, &info) != 0) continue;
        char const* relative = std::strlen(match) >= folderLength ? match + folderLength : match;
        bool const isFolder = S_ISDIR(info.st_mode);
        if (isFolder == wantFolders) out->push(NString::FromText(relative));
        if (isFolder && recursive) folders.push(NString::FromText(relative) + "/");
    }
    // The matches were copied into NStrings above, so the glob result can be released before the
    // recursion instead of being held at every level.
    globfree(&found);
    for (uint32_t i = 0; i < folders.count; ++i) {
        Glob(folder, pattern, out, recursive, folders[i].text, wantFolders, depth + 1);
    }
}

}  // namespace

// ReadOpenFile depends on the rewind: it measures with this function and then reads straight from
// the start.
long GetOpenFileSize(FILE* file) {
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long const size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

int ReadOpenFile(FILE* file, char** buffer, bool noTerminator) {
    if (buffer == nullptr) return -1;
    *buffer = nullptr;
    long const size = GetOpenFileSize(file);
    // The bound leaves room for the terminator and keeps the byte count within the int that is
    // returned.
    if (size < 0 || size > INT_MAX - 1) return -1;
    size_t const allocation = static_cast<size_t>(size) + (noTerminator ? 0 : 1);
    // At least one byte is requested, so an empty file read without a terminator still gives a
    // buffer that is not null, distinct from a failure.
    char* bytes = new (std::nothrow) char[allocation > 0 ? allocation : 1];
    if (bytes == nullptr) return -1;
    size_t const got = size > 0 ? std::fread(bytes, 1, static_cast<size_t>(size), file) : 0;
    // The zero goes after the bytes actually read, not after the measured size: if a 10-byte file
    // yields 7 bytes, it lands at index 7 and 7 is returned.
    if (!noTerminator) bytes[got] = '\0';
    *buffer = bytes;
    return static_cast<int>(got);
}

char const* DescribeFileRefusal(NFileRefusal refusal) {
    switch (refusal) {
    case kFileOpened: return "opened";
    case kFileMissing: return "missing";
    case kFileNotRegular: return "not a regular file";
    case kFileTooLarge: return "too large";
    case kFileUnreadable: return "unreadable";
    }
    return "unreadable";
}

bool IsRegularFile(char const* path) {
    if (path == nullptr || path[0] == '\0') return false;
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool CheckRegularFile(char const* path) {
    if (path == nullptr || path[0] == '\0') return false;
    struct stat info;
    if (stat(path, &info) != 0) return false;
    if (S_ISREG(info.st_mode)) return true;
    LogWarning(FormatString("File \"%s\" is %s; it is not read", path, DescribeFileRefusal(kFileNotRegular)));
    return false;
}

FILE* OpenRegularFile(char const* path, long maxSize, long* size, NFileRefusal* refusal) {
    if (size != nullptr) *size = -1;
    NFileRefusal why = kFileMissing;
    FILE* file = nullptr;
    if (path != nullptr && path[0] != '\0') {
        // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
        int const fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat info;
        if (fd < 0) {
            // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
            // and is reported as missing rather than unreadable.
            why = (errno == ENOENT || errno == ENOTDIR) ? kFileMissing : kFileUnreadable;
        } else if (fstat(fd, &info) != 0) {
            why = kFileUnreadable;
        } else if (!S_ISREG(info.st_mode)) {
            why = kFileNotRegular;
        } else if (maxSize >= 0 && info.st_size > maxSize) {
            why = kFileTooLarge;
        } else {
            int const flags = fcntl(fd, F_GETFL);
            // Non-blocking mode was wanted only for the open itself; the stream handed out reads
            // in the ordinary way.
            if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            file = fdopen(fd, "rb");
            why = file != nullptr ? kFileOpened : kFileUnreadable;
            if (file != nullptr && size != nullptr) *size = static_cast<long>(info.st_size);
        }
        // Once fdopen succeeds, the stream owns the descriptor and fclose releases it. In the
        // refused cases it is still owned here and has to be closed.
        if (file == nullptr && fd >= 0) close(fd);
        if (why != kFileOpened && why != kFileMissing) LogWarning(FormatString("File \"%s\" is %s; it is not read", path, DescribeFileRefusal(why)));
    }
    if (refusal != nullptr) *refusal = why;
    return file;
}

int ReadRegularFile(char const* path, long maxSize, char** buffer, bool noTerminator, NFileRefusal* refusal) {
    if (buffer != nullptr) *buffer = nullptr;
    FILE* const file = OpenRegularFile(path, maxSize, nullptr, refusal);
    if (file == nullptr) return -1;
    int const read = ReadOpenFile(file, buffer, noTerminator);
    std::fclose(file);
    // The open succeeded and set the reason to kFileOpened, so a failure while reading has to
    // replace it.
    if (read < 0 && refusal != nullptr) *refusal = kFileUnreadable;
    return read;
}

bool FileExists(char const* path) { return IsRegularFile(path); }

bool CopyFile(char const* from, char const* to) {
    if (from == nullptr || from[0] == '\0' || to == nullptr || to[0] == '\0') return false;
    FILE* in = OpenRegularFile(from, -1);
    if (in == nullptr) return false;
    // Never blocks on a FIFO at the target, and writes only into a regular file.
    int const fd = open(to, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    struct stat info;
    FILE* out = nullptr;
    // The open does not ask for truncation; the target is emptied only after the descriptor has
    // proved to be a regular file.
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) == 0) out = fdopen(fd, "wb");
    if (out == nullptr) {
        if (fd >= 0) close(fd);
        std::fclose(in);
        return false;
    }
    char block[kCopyBlockSize];
    bool ok = true;
    for (;;) {
        size_t const got = std::fread(block, 1, sizeof(block), in);
        if (got > 0 && std::fwrite(block, 1, got, out) != got) {
            ok = false;
            break;
        }
        // A short block means the end or an error, and only ferror tells them apart. A 10,000-byte
        // file takes one block of 8,192 and one of 1,808; a file of exactly 8,192 bytes needs a
        // second read that returns 0.
        if (got < sizeof(block)) {
            if (std::ferror(in)) ok = false;
            break;
        }
    }
    std::fclose(in);
    // Buffered bytes may reach the disk only when the stream is closed, so a full disk can show up
    // first here.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

bool CopyFileIfAllowed(char const* from, char const* to, bool overwrite) {
    if (!FileExists(from)) return false;
    bool const targetExists = FileExists(to);
    if (targetExists && !overwrite) return false;
    if (targetExists) DeleteFile(to);
    return CopyFile(from, to);
}

bool GetFileChecksum(char const* path, unsigned int* checksum) {
    if (checksum != nullptr) *checksum = 0;
    FILE* file = OpenRegularFile(path, -1);
    if (file == nullptr) return false;
    uint32_t sum = 0;
    unsigned char word[4];
    for (;;) {
        size_t const got = std::fread(word, 1, sizeof(word), file);
        if (got == 0) break;
        uint32_t value = 0;
        // Building the word by shifts makes the sum independent of the machine's byte order. The
        // bytes 01 02 03 04 05 give 0x04030201 and 0x00000005, and their XOR is 0x04030204.
        for (size_t i = 0; i < got; ++i) value |= static_cast<uint32_t>(word[i]) << (8 * i);
        sum ^= value;
        if (got < sizeof(word)) break;
    }
    std::fclose(file);
    if (checksum != nullptr) *checksum = sum;
    return true;
}

bool DeleteFile(char const* path) {
    // The check also protects folders, since std::remove would delete an empty one.
    if (!FileExists(path)) return false;
    return std::remove(path) == 0;
}

bool RenameFile(char const* from, char const* to, bool overwrite) {
    if (!FileExists(from) || to == nullptr || to[0] == '\0') return false;
    if (FileExists(to)) {
        if (!overwrite) return false;
        DeleteFile(to);
    }
    if (std::rename(from, to) == 0) return true;
    if (errno != EXDEV) return false;
    // Another file system: copy, and remove the original only once the copy is whole.
    if (!CopyFile(from, to)) {
        std::remove(to);
        return false;
    }
    // If the original cannot be removed, the result is false although the copy is complete, and
    // both files remain.
    return std::remove(from) == 0;
}

bool MoveFile(char const* from, char const* to, bool overwrite) { return RenameFile(from, to, overwrite); }

bool IsVersionAtLeast(int major, int minor, int wantedMajor, int wantedMinor) {
    // Version 3.0 passes against a wanted 2.5 because the major number decides; 2.4 fails and 2.5
    // passes.
    return wantedMajor < major || (wantedMajor == major && minor >= wantedMinor);
}

void GlobFiles(char const* folder, char const* pattern, NUtilVector<NString>* out, bool recursive, char const* subFolder) {
    Glob(folder, pattern, out, recursive, subFolder, false, 0);
}

void GlobDirectories(char const* folder, char const* pattern, NUtilVector<NString>* out, bool recursive, char const* subFolder) {
    Glob(folder, pattern, out, recursive, subFolder, true, 0);
}

bool WritePrefixedData(FILE* file, void const* data, int length) {
    if (file == nullptr || length < 0 || (length > 0 && data == nullptr)) return false;
    // The prefix is written in the machine's own byte order, and ReadCheckedLength reads it the
    // same way. The text "abc" takes 7 bytes, an empty one just the 4 of the prefix.
    int32_t const prefix = length;
    if (std::fwrite(&prefix, sizeof(prefix), 1, file) != 1) return false;
    return length == 0 || std::fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
}

bool WritePrefixedString(FILE* file, NString const& text) {
    return WritePrefixedData(file, text.text, text.length > 0 ? text.length : 0);
}

bool WritePrefixedHashedString(FILE* file, NHashedString const& name) { return WritePrefixedString(file, NString(name)); }

int ReadPrefixedText(FILE* file, char* buffer, int bufferSize) {
    if (buffer != nullptr && bufferSize > 0) buffer[0] = '\0';
    int const length = ReadCheckedLength(file);
    // The terminator needs a place of its own: a buffer of 10 takes a length of 9 and refuses 10.
    if (length < 0 || buffer == nullptr || length >= bufferSize) return -1;
    if (length > 0 && std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        buffer[0] = '\0';
        return -1;
    }
    buffer[length] = '\0';
    return length;
}

NString ReadPrefixedString(FILE* file, bool* ok) {
    if (ok != nullptr) *ok = false;
    int const length = ReadCheckedLength(file);
    if (length < 0) return NString();
    // A stored empty text is a success, and only *ok separates it from a damaged one, since both
    // return an empty string.
    if (length == 0) {
        if (ok != nullptr) *ok = true;
        return NString();
    }
    char* bytes = new (std::nothrow) char[static_cast<size_t>(length)];
    if (bytes == nullptr) return NString();
    NString text;
    if (std::fread(bytes, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length)) {
        text = NString::FromBytes(bytes, length);
        if (ok != nullptr) *ok = true;
    }
    delete[] bytes;
    return text;
}

NHashedString ReadPrefixedHashedString(FILE* file, bool caseSensitive, bool* ok) {
    // A local result is used because the caller may pass no ok, yet a failed read must still not
    // register a name.
    bool read = false;
    NString const text = ReadPrefixedString(file, &read);
    if (ok != nullptr) *ok = read;
    if (!read) return NHashedString();
    return NHashedString(text.text, caseSensitive);
}
