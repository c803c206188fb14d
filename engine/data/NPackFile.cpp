/*
 * Stores many files in one package: a 16-byte header, the files' bytes, then a directory of
 * fixed-size entries with name, offset and size. Opening loads and checks the directory and builds
 * a hash index over the names. Lookups turn a name into an entry number, which gives the place to
 * read from in the shared stream. Adding writes bytes at once, but directory changes stay in
 * memory until Close packs the data and writes header and directory back. A modified package is
 * therefore complete on disk only after Close.
 */
#include "NPackFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "NFileUtils.h"
#include "NLogger.h"

namespace {

// ReadHeader compares the first four bytes with this to choose the layout; a file that starts
// otherwise is read with the older header.
char const kMagic[4] = {'.', 'n', 'p', 'k'};
constexpr size_t kMoveBlockSize = 64 * 1024;
// The smallest index table; it grows to keep at most half of its slots in use.
constexpr uint32_t kMinIndexSize = 16;

// 'A'-'Z' folded, as the name hash folds them, so that equal names always share a hash.
inline int FoldCase(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Stops at the first folded byte that differs, so a name that is a prefix of the other fails at
// its terminator. Bytes outside A-Z must match exactly, so accented letters stay case-sensitive.
bool NamesEqualNoCase(char const* a, char const* b) {
    for (;; ++a, ++b) {
        int const ca = FoldCase(static_cast<unsigned char>(*a));
        int const cb = FoldCase(static_cast<unsigned char>(*b));
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// The copy belongs to the caller, who frees it with delete[]; null stays null.
char* CopyText(char const* text) {
    if (text == nullptr) return nullptr;
    size_t const length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Copies count bytes from one position of the file to a lower one, block by block (the ranges may overlap).
bool MoveDown(FILE* file, uint64_t from, uint64_t to, uint64_t count) {
    // Going upwards is what makes overlap work: each write lands below the bytes still to be read.
    // Moving 100000 bytes from 70000 to 60000 first writes 60000 to 125535, while the next read
    // starts at 135536.
    std::vector<char> block(kMoveBlockSize);
    while (count > 0) {
        size_t const chunk = count < kMoveBlockSize ? static_cast<size_t>(count) : kMoveBlockSize;
        // The seeks are needed even where the position would already fit: C requires a
        // repositioning between reading and writing on the same stream.
        if (std::fseek(file, static_cast<long>(from), SEEK_SET) != 0) return false;
        if (std::fread(block.data(), 1, chunk, file) != chunk) return false;
        if (std::fseek(file, static_cast<long>(to), SEEK_SET) != 0) return false;
        if (std::fwrite(block.data(), 1, chunk, file) != chunk) return false;
        from += chunk;
        to += chunk;
        count -= chunk;
    }
    return true;
}

// Copies the first length bytes of one stream into another.
bool CopyPrefix(FILE* from, FILE* to, uint64_t length) {
    std::vector<char> block(kMoveBlockSize);
    if (std::fseek(from, 0, SEEK_SET) != 0 || std::fseek(to, 0, SEEK_SET) != 0) return false;
    while (length > 0) {
        size_t const chunk = length < kMoveBlockSize ? static_cast<size_t>(length) : kMoveBlockSize;
        if (std::fread(block.data(), 1, chunk, from) != chunk) return false;
        if (std::fwrite(block.data(), 1, chunk, to) != chunk) return false;
        length -= chunk;
    }
    // Flushing here brings out errors of buffered writes while the caller still holds the source
    // stream.
    return std::fflush(to) == 0;
}

// True when the open stream and the path name the same file.
bool SameFile(FILE* file, char const* path) {
    // Device and inode are compared, so a link or another spelling of the path still matches. A
    // path that does not exist counts as a different file, which makes WriteDirectory create it.
    struct stat a;
    struct stat b;
    if (fstat(fileno(file), &a) != 0 || stat(path, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

NPackFile::NPackFile() : open(0), writable(0), file(nullptr), path(nullptr) {
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.version = kVersion;
    header.reserved = 0;
    header.directoryOffset = 0;
    header.directorySize = 0;
}

// Destroying an open writable package saves it, but the result of Close is lost here; a caller
// that must know about failed writes calls Close itself.
NPackFile::~NPackFile() {
    // Leaving the stream open would leak it, and a writable package would be left without its directory.
    if (open) Close();
    if (file != nullptr) std::fclose(file);
    delete[] path;
}

// The shared route of the three open calls. A package refused after fopen goes through
// AbandonOpen, so the object is closed again and can be reused. lastError gets a text only for
// refused contents; a path that cannot be opened leaves it empty.
bool NPackFile::OpenAs(char const* newPath, char const* fileMode, bool readDirectory, bool makeWritable) {
    delete[] path;
    path = CopyText(newPath);
    if (open) return false;
    lastError = "";
    if (path == nullptr || path[0] == '\0') return false;
    if (fileMode != nullptr && fileMode[0] == 'r' && !CheckRegularFile(path)) return false;  // a FIFO would block, a folder reads as garbage
    file = std::fopen(path, fileMode);
    if (file == nullptr) return false;
    open = 1;
    writable = makeWritable ? 1 : 0;
    if (readDirectory) {
        if (!ReadHeader()) {
            AbandonOpen();
            return false;
        }
        // Packing and adding put the stored files after a 16-byte header; an older package whose data
        // starts inside those bytes would be overwritten by the header written back.
        if (makeWritable) {
            for (uint32_t i = 0; i < directory.count; ++i) {
                // Empty entries pass, since they have no bytes the header could overwrite.
                if (directory[i].size > 0 && directory[i].offset < kHeaderSize) {
                    Fail("its older layout puts data where the header is written back; it cannot be modified");
                    AbandonOpen();
                    return false;
                }
            }
        }
    } else {
        // The object may have held another package before, so header and directory are reset. The
        // index stays empty until the first addition builds it.
        std::memcpy(header.magic, kMagic, sizeof(kMagic));
        header.version = kVersion;
        header.reserved = 0;
        header.directoryOffset = 0;
        header.directorySize = 0;
        ClearDirectory();
    }
    return true;
}

bool NPackFile::OpenForReading(char const* newPath) { return OpenAs(newPath, "rb", true, false); }

// An existing file is emptied at once. The mode includes reading because Pack and the copy to
// another path read the data back.
bool NPackFile::Create(char const* newPath) { return OpenAs(newPath, "w+b", false, true); }

bool NPackFile::OpenForModifying(char const* newPath) { return OpenAs(newPath, "r+b", true, true); }

// Closes the stream whether or not writing succeeded, and returns false if either step failed.
// Clearing writable first keeps a second Close, such as the destructor's, from writing again.
bool NPackFile::Close() {
    if (!open) return false;
    bool written = true;
    if (writable) {
        writable = 0;
        // Pack must come first: it settles the entry offsets and the directory position that
        // WriteDirectory stores. If it fails, no directory is written.
        written = file != nullptr && Pack() && WriteDirectory();
        if (!written) Fail("writing the package failed");
    }
    if (file != nullptr && std::fclose(file) != 0) {
        // The stream is gone either way; the package still counts as open, as a failed close reports.
        file = nullptr;
        return false;
    }
    file = nullptr;
    open = 0;
    return written;
}

// Only the path changes here. For a writable package, Close then packs the opened file and
// WriteDirectory, seeing that the path names another file, copies the result there.
bool NPackFile::SaveAs(char const* newPath) {
    delete[] path;
    path = CopyText(newPath);
    return Close();
}

void NPackFile::Fail(char const* reason) {
    lastError = NString("Package \"") + (path != nullptr ? path : "") + "\" refused: " + reason;
    LogLine(lastError);
}

// Both go together, because the index holds entry numbers into the directory. With an empty index
// FindEntry answers -1 without probing.
void NPackFile::ClearDirectory() {
    directory.free();
    index.free();
}

// Used instead of Close for a refused package: Close would pack and write back a writable one,
// changing a file that was just rejected.
void NPackFile::AbandonOpen() {
    std::fclose(file);
    file = nullptr;
    open = 0;
    writable = 0;
    ClearDirectory();
}

// Checks the header, the directory's range and then each entry, so later reads can use offsets and
// sizes without checking them again. On failure the directory and index are empty; closing the
// stream is left to OpenAs.
bool NPackFile::ReadHeader() {
    lastError = "";
    ClearDirectory();
    if (file == nullptr) return false;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        Fail("it cannot be measured");
        return false;
    }
    long const fileLength = std::ftell(file);
    if (fileLength < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        Fail("it cannot be measured");
        return false;
    }
    uint64_t const length = static_cast<uint64_t>(fileLength);

    unsigned char bytes[kHeaderSize];
    char magic[4] = {0, 0, 0, 0};
    if (std::fread(magic, 1, 4, file) != 4) {
        Fail("it is shorter than a header");
        return false;
    }
    bool const current = std::memcmp(magic, kMagic, sizeof(kMagic)) == 0;
    // The older header has no version and reserved fields, so its directory offset directly
    // follows the magic, and the version is reported as 0.
    uint32_t const headerLength = current ? kHeaderSize : kOldHeaderSize;
    size_t const rest = headerLength - 4;
    if (std::fread(bytes, 1, rest, file) != rest) {
        Fail("it is shorter than a header");
        return false;
    }
    uint16_t version = 0;
    size_t at = 0;
    if (current) {
        std::memcpy(&version, bytes, sizeof(version));
        at = 4;  // version and reserved
    }
    uint32_t directoryOffset = 0;
    uint32_t directorySize = 0;
    // The numbers are taken in the machine's own byte order, just as WriteDirectory stores them.
    std::memcpy(&directoryOffset, bytes + at, 4);
    std::memcpy(&directorySize, bytes + at + 4, 4);
    std::memcpy(header.magic, magic, 4);
    header.version = version;
    header.directoryOffset = directoryOffset;
    header.directorySize = directorySize;

    // Rounds down to whole entries; leftover bytes of an uneven directory size are ignored.
    uint32_t const count = directorySize / NPackFileContent::kStoredSize;
    uint64_t const directoryBytes = static_cast<uint64_t>(count) * NPackFileContent::kStoredSize;
    // The sum needs 64 bits: an offset of 4294967280 plus 4096 bytes would wrap to 4080 in 32 bits
    // and pass.
    if (static_cast<uint64_t>(directoryOffset) + directoryBytes > length) {
        Fail("its directory runs past the end of the file");
        return false;
    }
    if (count > 0 && directoryOffset < headerLength) {
        Fail("its directory overlaps the header");
        return false;
    }
    // A package without entries is valid; the index stays empty and lookups find nothing.
    if (count == 0) return true;
    if (std::fseek(file, static_cast<long>(directoryOffset), SEEK_SET) != 0) {
        Fail("its directory cannot be reached");
        return false;
    }
    // The entries are read straight into the directory: NPackFileContent is laid out as the stored entry.
    directory.setSize(count);
    if (std::fread(&directory[0], 1, static_cast<size_t>(directoryBytes), file) != static_cast<size_t>(directoryBytes)) {
        ClearDirectory();
        Fail("its directory cannot be read");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        NPackFileContent const& entry = directory[i];
        char reason[160];
        reason[0] = '\0';
        uint64_t const end = static_cast<uint64_t>(entry.offset) + entry.size;
        // The terminator must lie within the field, since hashing, comparing and strlen read up to
        // it. The first check that fails supplies the reason, and one bad entry refuses the whole
        // package.
        if (std::memchr(entry.name, 0, NPackFileContent::kNameSize) == nullptr) {
            std::snprintf(reason, sizeof(reason), "entry %u has a name without a terminator", i);
        } else if (entry.size > static_cast<uint32_t>(INT_MAX) || entry.offset > static_cast<uint32_t>(INT_MAX)) {
            std::snprintf(reason, sizeof(reason), "entry %u is too large (offset %u, size %u)", i, entry.offset, entry.size);
        } else if (entry.size > 0 && (entry.offset < headerLength || end > directoryOffset)) {
            // Data must lie between header and directory. With the directory at 1000, an entry at
            // 900 may hold 100 bytes but not 101.
            std::snprintf(reason, sizeof(reason), "entry %u (offset %u, size %u) lies outside the data", i, entry.offset, entry.size);
        } else if (entry.size == 0 && entry.offset > length) {
            std::snprintf(reason, sizeof(reason), "entry %u (offset %u) lies outside the file", i, entry.offset);
        }
        if (reason[0] != '\0') {
            ClearDirectory();
            Fail(reason);
            return false;
        }
    }
    RebuildIndex();
    return true;
}

// Sizes the table to a power of two with at least two slots per entry: 8 entries get 16 slots, 9
// get 32. The power of two lets a mask stand in for the modulo.
void NPackFile::RebuildIndex() {
    index.free();
    uint32_t size = kMinIndexSize;
    while (size < directory.count * 2u) size *= 2;
    index.setSize(size);
    for (uint32_t i = 0; i < size; ++i) index[i] = -1;
    // Directory order matters: of entries with equal names the first takes the slot. The table is
    // already large enough, so IndexEntry does not call back into this method.
    for (uint32_t i = 0; i < directory.count; ++i) IndexEntry(static_cast<int>(i));
}

// The entry must already be in the directory. The ninth entry outgrows 16 slots (18 > 16) and
// causes a rebuild, which indexes it too.
void NPackFile::IndexEntry(int entry) {
    if (index.count == 0 || directory.count * 2u > index.count) {
        RebuildIndex();  // sized for every entry, this one included
        return;
    }
    uint32_t const mask = index.count - 1;
    char const* name = directory[static_cast<uint32_t>(entry)].name;
    // Probes slot by slot, wrapping from the last to 0. At least half of the slots are free, so
    // the search ends.
    for (uint32_t slot = HashDJB2NoCase(name) & mask;; slot = (slot + 1) & mask) {
        int32_t const held = index[slot];
        if (held < 0) {
            index[slot] = entry;
            return;
        }
        // A name already held keeps its earlier entry. The later one can be reached by number, and
        // by name only once the earlier one is removed.
        if (held == entry || NamesEqualNoCase(directory[static_cast<uint32_t>(held)].name, name)) return;
    }
}

// Follows the same probe order as IndexEntry, so a free slot proves the name absent. That holds
// because slots are never emptied singly; removal rebuilds the table. The number returned is good
// only until the next removal.
int NPackFile::FindEntry(char const* name) const {
    if (!open || name == nullptr || index.count == 0) return -1;
    uint32_t const mask = index.count - 1;
    for (uint32_t slot = HashDJB2NoCase(name) & mask;; slot = (slot + 1) & mask) {
        int32_t const held = index[slot];
        if (held < 0) return -1;
        if (NamesEqualNoCase(directory[static_cast<uint32_t>(held)].name, name)) return held;
    }
}

bool NPackFile::Contains(char const* name) const { return FindEntry(name) >= 0; }

// Tells an unknown name (-1) from an empty file (0).
int NPackFile::GetFileSize(char const* name) const {
    int const entry = FindEntry(name);
    return entry < 0 ? -1 : static_cast<int>(directory[static_cast<uint32_t>(entry)].size);
}

bool NPackFile::ReadFile(char const* name, char** buffer, int* size) {
    int const entry = FindEntry(name);
    if (entry < 0) {
        if (buffer != nullptr) *buffer = nullptr;
        if (size != nullptr) *size = -1;
        return false;
    }
    // The returned number alone cannot show success, since 0 means both the last entry and a bad
    // number; the buffer decides.
    return ReadFileByIndex(entry, buffer, size) >= 0 && buffer != nullptr && *buffer != nullptr;
}

// Gives what a caller needs to read the file with a stream of its own. The path handed out is the
// object's own string: it must not be freed and ends when the path is replaced.
bool NPackFile::GetFileLocation(char const* name, int* size, int* offset, char** pathOut) const {
    int const entry = FindEntry(name);
    if (entry < 0) {
        if (size != nullptr) *size = -1;
        if (offset != nullptr) *offset = -1;
        if (pathOut != nullptr) *pathOut = nullptr;
        return false;
    }
    NPackFileContent const& content = directory[static_cast<uint32_t>(entry)];
    if (size != nullptr) *size = static_cast<int>(content.size);
    if (offset != nullptr) *offset = static_cast<int>(content.offset);
    if (pathOut != nullptr) *pathOut = path;
    return true;
}

// Hands out a separate stream, which the caller closes, standing at the file's first byte. Nothing
// stops reads at the file's end, so the caller must count bytes. Returns 0 on success; if only the
// seek fails, the result is nonzero but the stream is still the caller's.
int NPackFile::OpenFileAt(FILE** out, char const* name) const {
    if (out != nullptr) *out = nullptr;
    int const entry = FindEntry(name);
    if (entry < 0 || out == nullptr) return ENOENT;
    // Cleared so that a failure that sets no errno is reported as ENOENT rather than as some
    // earlier error.
    errno = 0;
    FILE* opened = OpenRegularFile(path, -1);
    if (opened == nullptr) return errno != 0 ? errno : ENOENT;
    int const result = std::fseek(opened, static_cast<long>(directory[static_cast<uint32_t>(entry)].offset), SEEK_SET);
    *out = opened;
    return result;
}

// Returns the next entry number, so a caller can walk the package: with 3 entries, 0, 1 and 2 give
// 1, 2 and 0. A bad number also gives 0, but leaves size at -1; a failed read gives -1. The caller
// frees the buffer with delete[].
int NPackFile::ReadFileByIndex(int entryIndex, char** buffer, int* size) {
    if (buffer != nullptr) *buffer = nullptr;
    if (size != nullptr) *size = -1;
    if (!open || file == nullptr || entryIndex < 0 || static_cast<uint32_t>(entryIndex) >= directory.count) return 0;
    NPackFileContent const& content = directory[static_cast<uint32_t>(entryIndex)];
    int const next = static_cast<uint32_t>(entryIndex) + 1 == directory.count ? 0 : entryIndex + 1;
    // One byte more for a terminator that size does not count. Without nothrow a huge entry would
    // throw instead of returning -1.
    char* bytes = new (std::nothrow) char[static_cast<size_t>(content.size) + 1];
    if (bytes == nullptr) return -1;
    if (std::fseek(file, static_cast<long>(content.offset), SEEK_SET) != 0 ||
        std::fread(bytes, 1, content.size, file) != content.size) {
        // Checked against the file when opened; a file cut short since then cannot be served.
        delete[] bytes;
        return -1;
    }
    bytes[content.size] = '\0';
    if (buffer != nullptr) *buffer = bytes;
    else delete[] bytes;
    if (size != nullptr) *size = static_cast<int>(content.size);
    return next;
}

// Walks like ReadFileByIndex without touching the file. The name is a copy of the whole field,
// terminator included, which the caller frees with delete[].
int NPackFile::GetNameByIndex(int entryIndex, char** name, int* size) const {
    if (name != nullptr) *name = nullptr;
    if (size != nullptr) *size = -1;
    if (!open || entryIndex < 0 || static_cast<uint32_t>(entryIndex) >= directory.count) return 0;
    NPackFileContent const& content = directory[static_cast<uint32_t>(entryIndex)];
    if (name != nullptr) {
        *name = new char[NPackFileContent::kNameSize];
        std::memcpy(*name, content.name, NPackFileContent::kNameSize);
    }
    if (size != nullptr) *size = static_cast<int>(content.size);
    return static_cast<uint32_t>(entryIndex) + 1 == directory.count ? 0 : entryIndex + 1;
}

void NPackFile::ListFiles(NUtilVector<NString>& out, char const* pattern) const {
    if (!open) return;
    // Only a leading '*' with text after it filters; null, "*" and other patterns list every
    // entry. For "*.txt", "Readme.TXT" is compared from position 6 (10 - 4) and matches.
    bool const byEnding = pattern != nullptr && pattern[0] == '*' && pattern[1] != '\0';
    char const* ending = byEnding ? pattern + 1 : nullptr;
    size_t const endingLength = byEnding ? std::strlen(ending) : 0;
    for (uint32_t i = 0; i < directory.count; ++i) {
        char const* name = directory[i].name;
        if (byEnding) {
            size_t const length = std::strlen(name);
            if (length < endingLength || !NamesEqualNoCase(name + length - endingLength, ending)) continue;
        }
        out.push(NString::FromText(name));
    }
}

// Finds the end of the furthest entry, not of the file, so additions may overwrite the old
// directory, which is held in memory. Entries at 16 with 100 bytes and at 200 with 50 give 250;
// the gap between them waits for Pack.
uint32_t NPackFile::GetWritePosition() const {
    uint64_t position = kHeaderSize;
    for (uint32_t i = 0; i < directory.count; ++i) {
        uint64_t const end = static_cast<uint64_t>(directory[i].offset) + directory[i].size;
        if (end > position) position = end;
    }
    return static_cast<uint32_t>(position);
}

// Takes the bytes from source, at its current position, or from data when source is null. The
// entry is added only after all bytes are written, so a failure leaves the directory as it was and
// the next addition starts at the same place.
bool NPackFile::AppendData(char const* name, FILE* source, void const* data, uint32_t size) {
    if (!open || !writable || file == nullptr || name == nullptr) return false;
    size_t const nameLength = std::strlen(name);
    if (nameLength > static_cast<size_t>(NPackFileContent::kMaxNameLength)) return false;
    uint32_t const position = GetWritePosition();
    // Offsets and sizes are 32 bits in the file, and ints in the reading interface.
    if (static_cast<uint64_t>(position) + size > static_cast<uint64_t>(INT_MAX)) return false;
    if (std::fseek(file, static_cast<long>(position), SEEK_SET) != 0) return false;
    if (source != nullptr) {
        std::vector<char> block(kMoveBlockSize);
        uint32_t left = size;
        while (left > 0) {
            size_t const chunk = left < kMoveBlockSize ? left : kMoveBlockSize;
            if (std::fread(block.data(), 1, chunk, source) != chunk) return false;
            if (std::fwrite(block.data(), 1, chunk, file) != chunk) return false;
            left -= static_cast<uint32_t>(chunk);
        }
    } else if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        return false;
    }
    NPackFileContent entry;
    // The zeroed field supplies the name's terminator, as only nameLength bytes are copied.
    std::memset(&entry, 0, sizeof(entry));
    std::memcpy(entry.name, name, nameLength);
    entry.offset = position;
    entry.size = size;
    directory.push(entry);
    header.directorySize += NPackFileContent::kStoredSize;
    header.directoryOffset = position + size;
    IndexEntry(static_cast<int>(directory.count - 1));
    return true;
}

bool NPackFile::AddData(char const* name, void const* data, int size) {
    // Negative sizes are refused before the cast would turn them into huge unsigned ones; null
    // data is accepted only for an empty file.
    if (size < 0 || (size > 0 && data == nullptr)) return false;
    return AppendData(name, nullptr, data, static_cast<uint32_t>(size));
}

bool NPackFile::AddFile(char const* diskPath, char const* name) {
    if (!open || !writable || diskPath == nullptr || diskPath[0] == '\0') return false;
    FILE* source = std::fopen(diskPath, "rb");
    if (source == nullptr) return false;
    bool added = false;
    if (std::fseek(source, 0, SEEK_END) == 0) {
        long const size = std::ftell(source);
        // The rewind is required, because AppendData reads from where the stream stands.
        if (size >= 0 && size <= INT_MAX && std::fseek(source, 0, SEEK_SET) == 0) {
            added = AppendData(name, source, nullptr, static_cast<uint32_t>(size));
        }
    }
    std::fclose(source);
    return added;
}

bool NPackFile::RemoveFile(char const* name) {
    if (!open || !writable) return false;
    int const entry = FindEntry(name);
    if (entry < 0) return false;
    // Only the entry goes; its bytes stay in the file until Pack closes the gap. Erasing renumbers
    // entries, so the index must be rebuilt before the next lookup.
    directory.erase(static_cast<uint32_t>(entry), 1);
    RebuildIndex();
    return true;
}

int NPackFile::GetEntryCount() const { return static_cast<int>(directory.count); }

// Points into the directory, so adding or removing files can make it stale. It does not ask for an
// open package: Close keeps the directory.
NPackFileContent const* NPackFile::GetEntry(int entryIndex) const {
    if (entryIndex < 0 || static_cast<uint32_t>(entryIndex) >= directory.count) return nullptr;
    return &directory[static_cast<uint32_t>(entryIndex)];
}

char const* NPackFile::GetLastError() const { return lastError.text; }

bool NPackFile::Pack() {
    if (file == nullptr) return false;
    // Sweep the entries by offset. Runs of bytes that some entry covers stay together; each gap between
    // runs (left by removed files) is closed by moving what follows down. This gives the same offsets as
    // repeatedly closing the lowest gap, but moves every byte at most once.
    std::vector<uint32_t> order(directory.count);
    for (uint32_t i = 0; i < directory.count; ++i) order[i] = i;
    // Equal offsets are ordered by entry number, so the result does not depend on the sort.
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        if (directory[a].offset != directory[b].offset) return directory[a].offset < directory[b].offset;
        return a < b;
    });
    // With 100 bytes at 16 and 50 at 216, the second entry opens a gap of 100: shift becomes 100,
    // its offset 116, and the last flush moves 216-265 down. The directory then starts at 266 -
    // 100 = 166.
    uint64_t position = kHeaderSize;  // end of the covered bytes, in the original file's offsets
    uint64_t shift = 0;               // bytes removed below the current run
    uint64_t runStart = kHeaderSize;  // original offset where the current run starts
    bool ok = true;
    // Moves the finished run by the shift that applied to it, so it must run before shift grows.
    // Runs are handled upwards and thus never overwrite one still waiting. After a failure, ok
    // stays false and later moves are skipped.
    auto flushRun = [&](uint64_t runEnd) {
        if (shift > 0 && runEnd > runStart) ok = ok && MoveDown(file, runStart, runStart - shift, runEnd - runStart);
    };
    for (uint32_t k = 0; k < order.size(); ++k) {
        NPackFileContent& entry = directory[order[k]];
        uint64_t const offset = entry.offset;
        if (offset > position) {
            flushRun(position);
            shift += offset - position;
            runStart = offset;
            position = offset;
        }
        // The subtraction cannot go below zero: offsets inside the header sort first, while shift
        // is still 0.
        if (offset >= kHeaderSize || offset + entry.size > kHeaderSize) entry.offset = static_cast<uint32_t>(offset - shift);
        uint64_t const end = offset + entry.size;
        // Only a larger end counts, as an entry may lie wholly within the bytes of an earlier one.
        if (end > position) position = end;
    }
    flushRun(position);
    header.directoryOffset = static_cast<uint32_t>(position - shift);
    header.directorySize = directory.count * NPackFileContent::kStoredSize;
    return ok;
}

// Relies on Pack having set the offsets and directory fields. Writes the header, then the
// directory behind the data, and cuts off whatever an earlier, longer file left.
bool NPackFile::WriteDirectory() {
    if (file == nullptr || path == nullptr) return false;
    // Packages written here always carry the current layout's header, so they read back as written.
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0) {
        std::memcpy(header.magic, kMagic, sizeof(kMagic));
        header.version = kVersion;
    }
    unsigned char bytes[kHeaderSize];
    // Fields are copied one by one, so the stored header is 4 + 2 + 2 + 4 + 4 = 16 bytes whatever
    // the struct's padding.
    std::memcpy(bytes, header.magic, 4);
    std::memcpy(bytes + 4, &header.version, 2);
    std::memcpy(bytes + 6, &header.reserved, 2);
    std::memcpy(bytes + 8, &header.directoryOffset, 4);
    std::memcpy(bytes + 12, &header.directorySize, 4);
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(bytes, 1, sizeof(bytes), file) != sizeof(bytes)) return false;
    if (std::fseek(file, static_cast<long>(header.directoryOffset), SEEK_SET) != 0) return false;
    for (uint32_t i = 0; i < directory.count; ++i) {
        NPackFileContent const& entry = directory[i];
        unsigned char stored[NPackFileContent::kStoredSize];
        std::memcpy(stored, entry.name, NPackFileContent::kNameSize);
        std::memcpy(stored + NPackFileContent::kNameSize, &entry.offset, 4);
        std::memcpy(stored + NPackFileContent::kNameSize + 4, &entry.size, 4);
        if (std::fwrite(stored, 1, sizeof(stored), file) != sizeof(stored)) return false;
    }
    long const length = std::ftell(file);
    // The flush must precede the cut, since ftruncate works on the file beneath the stream and
    // knows nothing of buffered bytes.
    if (length < 0 || std::fflush(file) != 0) return false;
    // Cut the file right after the directory. When the stored path names another file (SaveAs), the
    // package is copied there instead, and the package file left as it now is.
    if (ftruncate(fileno(file), static_cast<off_t>(length)) != 0) return false;
    if (SameFile(file, path)) return true;
    FILE* target = std::fopen(path, "w+b");
    if (target == nullptr) return false;
    if (!CopyPrefix(file, target, static_cast<uint64_t>(length))) {
        std::fclose(target);
        return false;
    }
    // From here the object owns the new stream, which Close will close. Until the copy succeeds,
    // file stays on the original one.
    std::fclose(file);
    file = target;
    return true;
}
