/*
 * Reads and writes typed values through stdio, with the file, position, window size and failure
 * flag kept in one reference-counted holder that copies share. Reads go through ReadBytes, which
 * stops at the window's end and sets the failure flag when it delivers less than asked. Writes go
 * to fwrite and report trouble only through their return counts. Open must come before reads or
 * writes, and it gives the stream a fresh holder, so earlier copies keep the old file.
 */
#include "NStream.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Shared by all streams and consulted at each read-mode Open, so a change affects later opens
// only.
NStream::SourceOpener gSourceOpener = nullptr;

// Bytes from the stream's current position to its end, or -1 when the stream cannot seek.
int64_t MeasureRest(FILE* file) {
    long const start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long const end = std::ftell(file);
    // Seeking back matters because the caller reads on from here. In a 1000-byte file at position
    // 200 the result is 800 and the position is 200 again.
    if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return -1;
    return static_cast<int64_t>(end) - start;
}

}  // namespace

NStream::NStream() : mode(0), holder(nullptr) {}

NStream::NStream(char const* path, int openMode) : mode(0), holder(nullptr) { Open(path, openMode); }

// Position and failure live in the holder, so a read through one copy moves the others too; only
// the mode belongs to each stream.
NStream::NStream(NStream const& other) : mode(other.mode), holder(other.holder) {
    if (holder != nullptr) ++holder->references;
}

NStream& NStream::operator=(NStream const& other) {
    // Self-assignment must not reach Release: with a single reference it would close the file and
    // clear the very holder about to be shared.
    if (this == &other || holder == other.holder) {
        mode = other.mode;
        return *this;
    }
    Release();
    mode = other.mode;
    holder = other.holder;
    if (holder != nullptr) ++holder->references;
    return *this;
}

NStream::~NStream() { Close(); }

void NStream::Release() {
    if (holder == nullptr) return;
    if (--holder->references <= 0) {
        if (holder->file != nullptr) std::fclose(holder->file);
        delete holder;
    }
    // Clearing the pointer lets Close be followed by another Close or the destructor without
    // dropping a second reference.
    holder = nullptr;
}

void NStream::Close() { Release(); }

int NStream::Open(char const* path, int openMode) {
    mode = openMode;
    Release();
    // Made before the path is checked, so a failed open still leaves a holder with no file,
    // position 0 and no failure mark.
    holder = new Holder{nullptr, 1, 0, -1, false};
    if (mode == kModeRead) {
        if (path == nullptr || path[0] == '\0') return ENOENT;
        FILE* opened = nullptr;
        int64_t size = -1;
        if (gSourceOpener != nullptr) {
            int const result = gSourceOpener(&opened, &size, path);
            // Success is reported only with a file in hand: result 0 with a null file becomes
            // ENOENT, and a file handed over along with an error is closed here.
            if (result != 0 || opened == nullptr) {
                if (opened != nullptr) std::fclose(opened);
                return result != 0 ? result : ENOENT;
            }
        } else {
            // Cleared first so that an error left by an earlier call is not returned as the reason
            // for this one.
            errno = 0;
            opened = std::fopen(path, "rb");
            if (opened == nullptr) return errno != 0 ? errno : ENOENT;
        }
        // The holder made above is unshared and has no file, so OpenRange fills it instead of
        // replacing it.
        return OpenRange(opened, size);
    }
    if (mode == kModeWrite) {
        if (path == nullptr || path[0] == '\0') return ENOENT;
        errno = 0;
        holder->file = std::fopen(path, "wb");
        if (holder->file == nullptr) return errno != 0 ? errno : EIO;
        return 0;
    }
    return 0;
}

int NStream::OpenRange(FILE* file, int64_t size) {
    mode = kModeRead;
    // Only an unshared holder without a file may be filled in place; changing a shared one would
    // switch the file under the other copies.
    if (holder == nullptr || holder->references != 1 || holder->file != nullptr) {
        Release();
        holder = new Holder{nullptr, 1, 0, -1, false};
    }
    if (file == nullptr) return EINVAL;
    // With 800 bytes remaining, a size of 300 stays 300, while 1000 or -1 becomes 800. If the
    // stream cannot be measured, a given size is kept and a negative one becomes 0.
    int64_t const rest = MeasureRest(file);
    // Never more than the stream holds: a window that claims more would only read short.
    if (size < 0 || (rest >= 0 && size > rest)) size = rest < 0 ? 0 : rest;
    holder->file = file;
    holder->position = 0;
    holder->size = size;
    holder->failed = false;
    return 0;
}

bool NStream::IsOpen() const { return holder != nullptr && holder->file != nullptr; }

bool NStream::HasFailed() const { return holder != nullptr && holder->failed; }

// Never negative, since ReadBytes does not move past the window. A failed stream can still report
// bytes left, so this does not replace HasFailed.
int64_t NStream::GetBytesLeft() const {
    if (!IsOpen() || mode != kModeRead || holder->size < 0) return 0;
    return holder->size - holder->position;
}

int64_t NStream::GetPosition() const { return holder != nullptr ? holder->position : 0; }

void NStream::SetSourceOpener(SourceOpener opener) { gSourceOpener = opener; }

NStream::SourceOpener NStream::GetSourceOpener() { return gSourceOpener; }

bool NStream::CanRead() const { return mode == kModeRead && IsOpen() && !holder->failed; }

bool NStream::CanWrite() const { return mode == kModeWrite && IsOpen(); }

// With 2 bytes left in the window, a request for 4 stores those 2 and two zeros, returns 2 and
// marks the stream failed. A count of zero or less touches nothing and is no failure.
int64_t NStream::ReadBytes(void* out, int64_t count) {
    if (count <= 0) return 0;
    if (out != nullptr) std::memset(out, 0, static_cast<size_t>(count));
    // Reading with no open file sets no failure mark, so HasFailed alone does not reveal an open
    // that went wrong.
    if (!CanRead()) return 0;
    int64_t const left = holder->size - holder->position;
    int64_t const wanted = count < left ? count : left;
    size_t got = 0;
    if (wanted > 0) {
        if (out != nullptr) {
            got = std::fread(out, 1, static_cast<size_t>(wanted), holder->file);
        } else {
            // Skipping: read through a scratch block so that the file position stays in step.
            char scratch[4096];
            // Skipping 10000 bytes takes blocks of 4096, 4096 and 1808; a short block ends the
            // loop.
            while (static_cast<int64_t>(got) < wanted) {
                int64_t const chunk = wanted - static_cast<int64_t>(got) < static_cast<int64_t>(sizeof(scratch))
                                          ? wanted - static_cast<int64_t>(got)
                                          : static_cast<int64_t>(sizeof(scratch));
                size_t const n = std::fread(scratch, 1, static_cast<size_t>(chunk), holder->file);
                got += n;
                if (n < static_cast<size_t>(chunk)) break;
            }
        }
    }
    holder->position += static_cast<int64_t>(got);
    // Compared with count, not wanted, so a request cut down at the window's end counts as a
    // failure too.
    if (static_cast<int64_t>(got) < count) holder->failed = true;
    return static_cast<int64_t>(got);
}

int64_t NStream::WriteBytes(void const* data, int64_t count) {
    if (count <= 0 || data == nullptr || !CanWrite()) return 0;
    size_t const written = std::fwrite(data, 1, static_cast<size_t>(count), holder->file);
    holder->position += static_cast<int64_t>(written);
    return static_cast<int64_t>(written);
}

// A short read keeps the bytes it found: if only 0x34 0x12 remain, an int32_t becomes 0x1234 and
// just the failure mark tells it from a complete value.
template <class T>
T NStream::ReadValue() {
    T value;
    std::memset(&value, 0, sizeof(value));
    ReadBytes(&value, sizeof(value));
    return value;
}

// Returns 1 or 0, and the position advances by whole values only.
template <class T>
int NStream::WriteValue(T value) {
    if (!CanWrite()) return 0;
    size_t const written = std::fwrite(&value, sizeof(T), 1, holder->file);
    holder->position += static_cast<int64_t>(written * sizeof(T));
    return static_cast<int>(written);
}

int NStream::Read(int& value) { return value = ReadValue<int32_t>(); }
unsigned int NStream::Read(unsigned int& value) { return value = ReadValue<uint32_t>(); }
short NStream::Read(short& value) { return value = ReadValue<int16_t>(); }
unsigned short NStream::Read(unsigned short& value) { return value = ReadValue<uint16_t>(); }
unsigned char NStream::Read(unsigned char& value) { return value = ReadValue<uint8_t>(); }
// Read as a byte and compared, because a bool object must not be filled with a byte other than 0
// or 1.
bool NStream::Read(bool& value) { return value = ReadValue<uint8_t>() != 0; }
float NStream::Read(float& value) { return value = ReadValue<float>(); }
int64_t NStream::Read(int64_t& value) { return value = ReadValue<int64_t>(); }
uint64_t NStream::Read(uint64_t& value) { return value = ReadValue<uint64_t>(); }

NVec2 NStream::Read(NVec2& value) {
    float f[2];
    // The array needs no initial values, as ReadBytes zeroes it even when nothing can be read.
    ReadBytes(f, sizeof(f));
    return value = NVec2(f[0], f[1]);
}

NVec3 NStream::Read(NVec3& value) {
    float f[3];
    ReadBytes(f, sizeof(f));
    return value = NVec3(f[0], f[1], f[2]);
}

NVec4 NStream::Read(NVec4& value) {
    float f[4];
    ReadBytes(f, sizeof(f));
    return value = NVec4(f[0], f[1], f[2], f[3]);
}

NString NStream::Read(NString& value) {
    value = NString();
    uint64_t const length = ReadValue<uint64_t>();
    // CanRead also catches a length that was itself cut short. An 11-byte window whose length says
    // 5 has 3 bytes left after the prefix, so the check below fails it without reading them.
    if (!CanRead() || length == 0) return value;
    // A length beyond the bytes left (or beyond what a string can hold) can only come from a damaged file.
    if (length > static_cast<uint64_t>(GetBytesLeft()) || length > static_cast<uint64_t>(INT32_MAX - 1)) {
        holder->failed = true;
        return value;
    }
    char* bytes = new (std::nothrow) char[static_cast<size_t>(length)];
    if (bytes == nullptr) {
        holder->failed = true;
        return value;
    }
    // The value is set only when all bytes arrived; otherwise it stays the empty string assigned
    // at the start.
    if (ReadBytes(bytes, static_cast<int64_t>(length)) == static_cast<int64_t>(length)) {
        value = NString::FromBytes(bytes, static_cast<int>(length));
    }
    delete[] bytes;
    return value;
}

NHashedString NStream::Read(NHashedString& value) {
    NString text;
    Read(text);
    value = HasFailed() ? NHashedString() : NHashedString(text.text, false);
    return value;
}

// Consumes no bytes, matching Write for handles, so the values that follow stay aligned.
NHandle NStream::Read(NHandle& value) { return value = NHandle(); }

int NStream::Write(int value) { return WriteValue<int32_t>(value); }
int NStream::Write(unsigned int value) { return WriteValue<uint32_t>(value); }
int NStream::Write(short value) { return WriteValue<int16_t>(value); }
int NStream::Write(unsigned short value) { return WriteValue<uint16_t>(value); }
int NStream::Write(unsigned char value) { return WriteValue<uint8_t>(value); }
int NStream::Write(bool value) { return WriteValue<uint8_t>(value ? 1 : 0); }
int NStream::Write(float value) { return WriteValue<float>(value); }
int NStream::Write(int64_t value) { return WriteValue<int64_t>(value); }
int NStream::Write(uint64_t value) { return WriteValue<uint64_t>(value); }

int NStream::Write(NVec2 const& value) {
    if (!CanWrite()) return 0;
    float const f[2] = {value.x, value.y};
    size_t const n = std::fwrite(f, sizeof(float), 2, holder->file);
    holder->position += static_cast<int64_t>(n * sizeof(float));
    return static_cast<int>(n);
}

int NStream::Write(NVec3 const& value) {
    if (!CanWrite()) return 0;
    float const f[3] = {value.x, value.y, value.z};
    size_t const n = std::fwrite(f, sizeof(float), 3, holder->file);
    holder->position += static_cast<int64_t>(n * sizeof(float));
    return static_cast<int>(n);
}

int NStream::Write(NVec4 const& value) {
    if (!CanWrite()) return 0;
    float const f[4] = {value.x, value.y, value.z, value.w};
    size_t const n = std::fwrite(f, sizeof(float), 4, holder->file);
    holder->position += static_cast<int64_t>(n * sizeof(float));
    return static_cast<int>(n);
}

// "abc" takes 11 bytes: 8 for the length, then 3. An empty or negative length writes just a zero
// length and returns 1. A result of 0 can still leave the length or part of the text in the file.
int NStream::Write(NString const& value) {
    if (!CanWrite()) return 0;
    int64_t const length = value.length > 0 ? value.length : 0;
    if (WriteValue<uint64_t>(static_cast<uint64_t>(length)) != 1) return 0;
    return WriteBytes(value.text, length) == length ? 1 : 0;
}

int NStream::Write(NHashedString const& value) { return Write(NString(value)); }

int NStream::Write(NHandle const&) { return 0; }
