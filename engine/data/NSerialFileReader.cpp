/*
 * Decodes a save file held in memory and reports it piece by piece to an NSerialFileSink. Read
 * runs a Parser, which walks the bytes with a Cursor: header first, then the data sets with their
 * package records, calling the sink once a piece has passed its checks. NSerialFileHeader::Has
 * decides which fields a version carries, so one path serves old and new layouts. The first
 * failure stops the walk and its reason comes back through Read. ReadFile adds loading from disk
 * and the log line for damage.
 */
#include "NSerialFileReader.h"

#include <cstdio>
#include <cstring>

#include "NFileUtils.h"
#include "NLogger.h"
#include "NSerialDataPackage.h"
#include "NSerialDataSet.h"
#include "NStringMgr.h"

namespace {

// Set and string counts with the top bit set are negative to a signed reader and never written.
constexpr uint32_t kMaxCount = 0x7FFFFFFFu;
// NString holds at most this many bytes.
constexpr uint64_t kMaxStringLength = 0x7FFFFFFFu;
constexpr size_t kU32 = 4;
constexpr size_t kU64 = 8;

// A bounded read position. A read that does not fit returns false and moves nothing; at and left
// change together in Skip, so their sum stays at the end of the buffer.
class Cursor {
public:
    Cursor(uint8_t const* bytes, size_t size) : start(bytes), at(bytes), left(size) {}

    size_t Left() const { return left; }
    size_t Position() const { return static_cast<size_t>(at - start); }
    uint8_t const* Here() const { return at; }

    bool Skip(size_t n) {
        if (n > left) return false;
        at += n;
        left -= n;
        return true;
    }
    bool U16(int16_t& out) {
        if (left < 2) return false;
        out = static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
        return Skip(2);
    }
    bool U32(uint32_t& out) {
        if (left < kU32) return false;
        out = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
              (static_cast<uint32_t>(at[3]) << 24);
        return Skip(kU32);
    }
    bool U64(uint64_t& out) {
        uint32_t low = 0;
        uint32_t high = 0;
        // Testing for all eight bytes first keeps a short read from consuming the low half.
        if (left < kU64 || !U32(low) || !U32(high)) return false;
        out = static_cast<uint64_t>(low) | (static_cast<uint64_t>(high) << 32);
        return true;
    }

private:
    uint8_t const* start;
    uint8_t const* at;
    size_t left;
};

class Parser {
public:
    Parser(uint8_t const* bytes, size_t size, NSerialFileSink& s) : in(bytes, size), sink(s) {}

    char const* failure = nullptr;

    bool Run() {
        NSerialFileHeader header;
        memset(&header, 0, sizeof(header));
        if (!in.Skip(sizeof(NSerialFileHeader::kMagic)) || !in.U16(header.major) || !in.U16(header.minor)) {
            return Fail("shorter than its header");
        }
        if (header.Has(5) && !in.U32(header.time)) return Fail("truncated header");
        if (header.Has(3) && (!in.U32(header.engineChangelist) || !in.U32(header.projectChangelist))) {
            return Fail("truncated header");
        }
        // Files before 1.6 carry no count and hold one set.
        uint32_t setCount = 1;
        if (header.Has(6) && !in.U32(setCount)) return Fail("truncated header");
        if (setCount > kMaxCount) return Fail("data-set count out of range");
        // Every set takes at least its package count, and from these versions its name length and next GUID.
        size_t const smallestSet = kU32 + (header.Has(2) ? kU32 : 0) + (header.Has(6) ? kU32 : 0);
        // In a 1.7 file a set takes at least 12 bytes, so with 120 bytes left a count above 10 is
        // refused before the loop starts. The product is made in 64 bits so that a huge count
        // cannot wrap.
        if (static_cast<uint64_t>(setCount) * smallestSet > in.Left()) return Fail("data-set count larger than the file");
        sink.OnHeader(header);

        for (uint32_t s = 0; s < setCount; ++s) {
            if (!ReadDataSet(header)) return false;
        }
        return true;
    }

private:
    Cursor in;
    NSerialFileSink& sink;

    bool Fail(char const* why) {
        // Keeps the first reason, the one nearest the damage.
        if (failure == nullptr) failure = why;
        return false;
    }

    bool ReadDataSet(NSerialFileHeader const& header) {
        NHashedString setName;
        if (header.Has(6)) {
            uint32_t length = 0;
            if (!in.U32(length)) return Fail("truncated data-set name");
            if (length > in.Left() || length > kMaxStringLength) return Fail("data-set name longer than the file");
            NString const text = NString::FromBytes(reinterpret_cast<char const*>(in.Here()), static_cast<int>(length));
            in.Skip(length);
            setName = NHashedString(text.text, false);
        }
        uint32_t nextGUID = NSerialDataSet::kFirstAllocatedGUID;
        if (header.Has(2) && !in.U32(nextGUID)) return Fail("truncated data set");
        uint32_t packageCount = 0;
        if (!in.U32(packageCount)) return Fail("truncated data set");
        size_t const smallestRecord = kU32 + (header.Has(7) ? kU32 : 0) + (header.Has(4) ? 2 * kU32 : 0);
        // A 1.7 record takes at least 16 bytes: GUID, record size, node flag and string count. In
        // 1.4 to 1.6 it is 12, and before that just the 4-byte GUID.
        if (static_cast<uint64_t>(packageCount) * smallestRecord > in.Left()) return Fail("package count larger than the file");
        sink.OnDataSet(setName, nextGUID);

        for (uint32_t p = 0; p < packageCount; ++p) {
            if (!ReadPackage(header, setName)) return false;
        }
        return true;
    }

    bool ReadPackage(NSerialFileHeader const& header, NHashedString const& setName) {
        uint32_t guid = 0;
        if (!in.U32(guid)) return Fail("truncated package record");
        uint32_t recordSize = 0;
        size_t recordLeft = in.Left();
        if (header.Has(7)) {
            if (!in.U32(recordSize)) return Fail("truncated package record");
            if (recordSize > in.Left()) return Fail("package record larger than the file");
            recordLeft = recordSize;
        }
        NSerialDataPackage package;
        if (header.Has(4)) {
            // A second cursor confines the contents to this record, so a bad length inside it
            // cannot reach into the next one. Before 1.7 no size is stored and the limit is the
            // rest of the file.
            Cursor record(in.Here(), recordLeft);
            if (!ReadPackageContents(record, package)) return false;
            // The cursor already stops contents that run past the record; this catches a record
            // claiming more bytes than its contents use.
            if (header.Has(7) && record.Position() != recordSize) return Fail("package record size does not match its contents");
            in.Skip(record.Position());
        }
        if (!header.Has(1)) return true;  // 1.0 records name a GUID and nothing else: there is no package to keep
        sink.OnPackage(setName, guid, package);
        return true;
    }

    bool ReadPackageContents(Cursor& record, NSerialDataPackage& package) {
        uint32_t nodeFlag = 0;
        if (!record.U32(nodeFlag)) return Fail("truncated package record");
        // With flag 0 the package keeps the name and empty node its constructor gave it.
        if (nodeFlag != 0) {
            size_t used = 0;
            if (!NDefFileNode::ReadNDDFromBuffer(record.Here(), record.Left(), package, &used)) return Fail("damaged package node");
            record.Skip(used);
        }
        uint32_t stringCount = 0;
        if (!record.U32(stringCount)) return Fail("truncated package record");
        // A string takes at least its 8-byte length, which bounds the count before any string is
        // read.
        if (stringCount > kMaxCount || static_cast<uint64_t>(stringCount) * kU64 > record.Left()) {
            return Fail("string count larger than the record");
        }
        for (uint32_t i = 0; i < stringCount; ++i) {
            uint64_t length = 0;
            if (!record.U64(length)) return Fail("truncated string");
            // The second test keeps the cast to int below from turning a large length negative.
            if (length > record.Left() || length > kMaxStringLength) return Fail("string longer than the record");
            package.strings.push(NString::FromBytes(reinterpret_cast<char const*>(record.Here()), static_cast<int>(length)));
            record.Skip(static_cast<size_t>(length));
        }
        return true;
    }
};

}  // namespace

// Before C++17 a static constexpr array that is used by address also needs this definition outside
// the class.
constexpr char NSerialFileHeader::kMagic[4];

bool NSerialFileHeader::Has(int wantedMinor) const { return IsVersionAtLeast(major, minor, 1, wantedMinor); }

bool NSerialFileReader::Read(uint8_t const* bytes, size_t size, NSerialFileSink& sink, NString* why) {
    // Null bytes count as an empty file, which Run refuses as shorter than its header.
    if (bytes == nullptr) size = 0;
    Parser parser(bytes, size, sink);
    if (parser.Run()) return true;
    if (why != nullptr) *why = parser.failure != nullptr ? parser.failure : "damaged";
    return false;
}

bool NSerialFileReader::ReadFileBytes(char const* path, std::vector<uint8_t>& out) {
    out.clear();
    if (path == nullptr || path[0] == '\0') return false;
    long size = -1;
    FILE* const file = OpenRegularFile(path, kMaxFileSize, &size);
    if (file == nullptr) return false;
    // An empty file is read successfully here with no bytes; it is Read that refuses it.
    bool ok = size >= 0;
    if (ok && size > 0) {
        out.resize(static_cast<size_t>(size));
        ok = fread(out.data(), 1, out.size(), file) == out.size();
    }
    fclose(file);
    // A short read may have left part of the file in out, so failure hands back an empty vector.
    if (!ok) out.clear();
    return ok;
}

bool NSerialFileReader::ReadFile(char const* path, NSerialFileSink& sink, bool* missing) {
    if (missing != nullptr) *missing = false;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        // Set for whatever ReadFileBytes refuses, an oversized file included; damage found later
        // leaves it false.
        if (missing != nullptr) *missing = true;
        return false;
    }
    NString why;
    if (Read(bytes.data(), bytes.size(), sink, &why)) return true;
    LogDamaged(path, why.text);
    return false;
}

void NSerialFileReader::LogDamaged(char const* path, char const* why) {
    LogWarning(FormatString("Save file %s is damaged (%s); it is not loaded", path != nullptr ? path : "(none)", why != nullptr ? why : "damaged").text);
}
