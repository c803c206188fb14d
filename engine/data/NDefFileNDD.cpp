// The binary ".ndd" form of definition trees: an 8-byte header (".ndd", u16 1, u16 2) and the root
// node. A node is: u32 name length and name text, u32 key count, u32 child count, the keys (u32 length
// and key-name text, u32 length and value bytes), then the children, each in this encoding. Integers
// are little-endian; strings carry no terminator.
//
// The reader takes nothing on trust: every length and count is checked against the bytes left before
// anything is read or allocated for it, the nesting depth is bounded, and a damaged encoding is refused
// as a whole (logged) without touching the target node.

#include <cstring>
#include <string>
#include <utility>

#include "NAtomicFile.h"

#include "NCore.h"
#include "NDataFileBytes.h"
#include "NDefFileNode.h"
#include "NLogger.h"
#include "NStringMgr.h"

namespace {

// Counts at or above this are refused outright; a sound file never holds one.
constexpr uint32_t kMaxNDDCount = 0x80000000u;

void LogDamaged(char const* source, char const* reason) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || !core->DoLogging()) return;
    char const* const line = FormatTempString("Definition file %s is damaged (%s); it is not loaded", source, reason);
    NLogger::GetInstance()->LogToFile(line);
    NLogger::GetInstance()->LogToConsole(line);
}

// Exchanges two trees in O(1) by their containers' storage, so a tree read into scratch can replace the
// target without a deep copy.
void SwapNodes(NDefFileNode& a, NDefFileNode& b) {
    std::swap(a.dummy, b.dummy);
    std::swap(a.name, b.name);
    std::swap(a.keys.count, b.keys.count);
    std::swap(a.keys.root, b.keys.root);
    std::swap(a.children.count, b.children.count);
    std::swap(a.children.allocLength, b.children.allocLength);
    std::swap(a.children.minAllocLength, b.children.minAllocLength);
    std::swap(a.children.locked, b.children.locked);
    std::swap(a.children.data, b.children.data);
}

class MemorySource {
public:
    MemorySource(uint8_t const* bytes, size_t size) : cursor(bytes), left(size) {}
    size_t Left() const { return left; }
    bool Read(void* out, size_t n) {
        if (n > left) return false;
        if (n > 0) memcpy(out, cursor, n);
        cursor += n;
        left -= n;
        return true;
    }
    size_t Used(uint8_t const* start) const { return static_cast<size_t>(cursor - start); }

private:
    uint8_t const* cursor;
    size_t left;
};

class FileSource {
public:
    explicit FileSource(FILE* f) : file(f), left(0) {
        long const here = ftell(file);
        if (here < 0 || fseek(file, 0, SEEK_END) != 0) return;
        long const size = ftell(file);
        if (fseek(file, here, SEEK_SET) != 0 || size < here) return;
        left = static_cast<size_t>(size - here);
    }
    size_t Left() const { return left; }
    bool Read(void* out, size_t n) {
        if (n > left) return false;
        if (n > 0 && fread(out, 1, n, file) != n) {
            left = 0;
            return false;
        }
        left -= n;
        return true;
    }

private:
    FILE* file;
    size_t left;
};

template <class Source>
class Reader {
public:
    explicit Reader(Source& s) : source(s) {}

    char const* failure = nullptr;  // why the encoding was refused

    bool ReadNode(NDefFileNode& node, int depth) {
        if (depth >= NDefFileNode::kMaxNodeDepth) return Fail("nodes nested too deeply");
        uint32_t length = 0;
        if (!ReadString(length)) return false;
        node.name = Name();

        uint32_t keyCount = 0;
        uint32_t childCount = 0;
        if (!ReadU32(keyCount) || !ReadU32(childCount)) return Fail("truncated node");
        if (keyCount >= kMaxNDDCount || childCount >= kMaxNDDCount) return Fail("count out of range");
        // Every key and child takes some bytes, so counts beyond what is left are damage, caught before allocating.
        uint64_t const smallest = static_cast<uint64_t>(keyCount) * NDefFileNode::kMinNDDKeyBytes +
                                  static_cast<uint64_t>(childCount) * NDefFileNode::kMinNDDNodeBytes;
        if (smallest > source.Left()) return Fail("count larger than the bytes left");

        node.children.setSize(childCount);
        for (uint32_t k = 0; k < keyCount; ++k) {
            if (!ReadString(length)) return false;
            NHashedString const key = Name();
            if (!ReadString(length)) return false;
            // The value ends at its first zero byte (an inline-image escape steps over its payload). Its
            // text is made once and handed to the map's slot (a repeated key keeps the last value).
            NString value(scratch.data(), static_cast<int>(length));
            NUtilRelocate<NString>::Move(node.keys[key], value);
        }
        for (uint32_t c = 0; c < childCount; ++c) {
            if (!ReadNode(node.children.data[c], depth + 1)) return false;
        }
        return true;
    }

private:
    // Names seen in this file by their exact text: files repeat a few key and node names thousands of
    // times, and an exact repeat always gets the value its first registration got.
    static constexpr uint32_t kNameCacheSize = 256;
    struct CachedName {
        std::string text;
        NHashedString name;
        bool used = false;
    };

    Source& source;
    std::vector<char> scratch;  // the last string read, terminated; grows with the longest one
    std::vector<CachedName> nameCache;

    // The name of the text in scratch (up to its first zero byte), registered case-insensitively.
    NHashedString Name() {
        char const* const text = scratch.data();
        size_t const length = strnlen(text, NHashedString::kMaxTextLength + 1);
        if (length > NHashedString::kMaxTextLength) return NHashedString(text, false);
        uint32_t const hash = HashDJB2NoCase(text);
        if (nameCache.empty()) nameCache.resize(kNameCacheSize);
        CachedName& cached = nameCache[(hash * 2654435761u) >> 24];
        if (cached.used && cached.text.size() == length && memcmp(cached.text.data(), text, length) == 0) return cached.name;
        cached.name = NHashedString::FromValue(NHashedStringTable::GetInstance()->FindOrAddHashed(hash & NHashedString::kBucketMask, hash, text, false));
        cached.text.assign(text, length);
        cached.used = true;
        return cached.name;
    }

    bool Fail(char const* why) {
        if (failure == nullptr) failure = why;
        return false;
    }

    bool ReadU32(uint32_t& out) {
        uint8_t b[4];
        if (!source.Read(b, 4)) return false;
        out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
              (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }

    bool ReadString(uint32_t& length) {
        if (!ReadU32(length)) return Fail("truncated string length");
        if (length > source.Left()) return Fail("string longer than the bytes left");
        scratch.resize(static_cast<size_t>(length) + 1);
        if (!source.Read(scratch.data(), length)) return Fail("truncated string");
        scratch[length] = '\0';
        return true;
    }
};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

void PutString(std::vector<uint8_t>& out, char const* text, uint32_t length) {
    PutU32(out, length);
    if (length > 0) out.insert(out.end(), text, text + length);
}

void PutName(std::vector<uint8_t>& out, NHashedString const& name) {
    char const* const text = name.GetString();
    PutString(out, text != nullptr ? text : "", text != nullptr ? static_cast<uint32_t>(strlen(text)) : 0);
}

void WriteNode(std::vector<uint8_t>& out, NDefFileNode const& node) {
    PutName(out, node.name);
    PutU32(out, node.keys.count);
    PutU32(out, node.children.count);
    for (NUtilMapIter<NString, NHashedString> it(node.keys); it.valid(); it.next()) {
        PutName(out, it.node->key);
        NString const& value = it.node->value;
        PutString(out, value.text, value.length > 0 ? static_cast<uint32_t>(value.length) : 0);
    }
    for (uint32_t i = 0; i < node.children.count; ++i) WriteNode(out, node.children.data[i]);
}

bool WriteAll(FILE* file, std::vector<uint8_t> const& bytes) {
    return bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Reads a node tree from the source and puts it in place of the node's content. A damaged tree is logged
// under the label and leaves the node as it was; its reason goes to why when asked for.
template <class Source>
bool ReadNodeInto(Source& source, NDefFileNode& node, char const* label, char const** why = nullptr) {
    Reader<Source> reader(source);
    NDefFileNode scratch;
    if (!reader.ReadNode(scratch, 0)) {
        char const* const failure = reader.failure != nullptr ? reader.failure : "truncated";
        LogDamaged(label, failure);
        if (why != nullptr) *why = failure;
        return false;
    }
    SwapNodes(node, scratch);
    return true;
}

}  // namespace

void NDefFileNode::WriteNDDToBuffer(std::vector<uint8_t>& out, NDefFileNode const& node) {
    WriteNode(out, node);
}

bool NDefFileNode::WriteNDD(FILE* file, NDefFileNode const& node) {
    if (file == nullptr) return false;
    std::vector<uint8_t> bytes;
    WriteNode(bytes, node);
    return WriteAll(file, bytes);
}

bool NDefFileNode::ReadNDDFromBuffer(uint8_t const* bytes, size_t size, NDefFileNode& node, size_t* used) {
    if (bytes == nullptr) size = 0;
    MemorySource source(bytes, size);
    if (!ReadNodeInto(source, node, "(in memory)")) return false;
    if (used != nullptr) *used = source.Used(bytes);
    return true;
}

bool NDefFileNode::ReadNDD(FILE* file, NDefFileNode& node) {
    if (file == nullptr) return false;
    FileSource source(file);
    return ReadNodeInto(source, node, "(embedded node)");
}

namespace {

// Header and root node from a buffer into the file's root; on damage the root keeps its name and is left empty.
bool LoadRoot(NDefFile& file, uint8_t const* bytes, size_t size, char const* label, NString* why) {
    if (bytes == nullptr || size < NDefFile::kNDDHeaderSize) {
        LogDamaged(label, "shorter than its header");
        if (why != nullptr) *why = "shorter than its header";
        return false;
    }
    // The magic and the version words are read past, never tested: every version loads the same way.
    MemorySource source(bytes + NDefFile::kNDDHeaderSize, size - NDefFile::kNDDHeaderSize);
    char const* failure = nullptr;
    if (!ReadNodeInto(source, file, label, &failure)) {
        if (why != nullptr) *why = failure;
        return false;
    }
    file.dummy = 0;
    return true;
}

}  // namespace

bool NDefFile::LoadNDDFromMemory(uint8_t const* bytes, size_t size, char const* label, NString* why) {
    ClearContent();
    return LoadRoot(*this, bytes, size, label != nullptr ? label : "(in memory)", why);
}

bool NDefFile::LoadNDD(char const* path) {
    ClearContent();
    NDataFileBytes bytes;
    if (!bytes.ReadFromSources(path)) return false;
    return LoadRoot(*this, reinterpret_cast<uint8_t const*>(bytes.data), static_cast<size_t>(bytes.size), path, nullptr);
}

void NDefFile::WriteNDDToBuffer(std::vector<uint8_t>& out) const {
    out.insert(out.end(), kNDDMagic, kNDDMagic + sizeof(kNDDMagic));
    out.push_back(static_cast<uint8_t>(kNDDVersionMajor));
    out.push_back(static_cast<uint8_t>(kNDDVersionMajor >> 8));
    out.push_back(static_cast<uint8_t>(kNDDVersionMinor));
    out.push_back(static_cast<uint8_t>(kNDDVersionMinor >> 8));
    WriteNode(out, *this);
}

bool NDefFile::SaveNDD(char const* path) const {
    if (path == nullptr || path[0] == '\0') return false;
    std::vector<uint8_t> bytes;
    WriteNDDToBuffer(bytes);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}
