// The binary ".ndd" form of definition trees: an 8-byte header (".ndd", u16 1, u16 2) and the root
// node. A node is: u32 name length and name text, u32 key count, u32 child count, the keys (u32 length
// and key-name text, u32 length and value bytes), then the children, each in this encoding. Integers
// are little-endian; strings carry no terminator.
//
// The reader takes nothing on trust: every length and count is checked against the bytes left before
// anything is read or allocated for it, the nesting depth is bounded, and a damaged encoding is refused
// as a whole (logged) without touching the target node.
//
// A file's load makes tens of thousands of small objects. Its key nodes with their value texts, and its
// children's storage, are placed in an arena the loaded NDefFile owns rather than allocated one by
// one; they are destroyed in place when the tree lets them go and the arena frees their memory with
// the file. Each node's keys are read first and linked into a balanced map in one step.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "NAtomicFile.h"
#include "NBlockArena.h"

#include "NCore.h"
#include "NDataFileBytes.h"
#include "NDefFileNode.h"
#include "NLogger.h"
#include "NStringMgr.h"

namespace {

// Counts at or above this are refused outright; a sound file never holds one.
constexpr uint32_t kMaxNDDCount = 0x80000000u;

// A damaged file (a whole definition file read by name) is always a warning: shipped data that is refused
// must reach standard error, named, whatever "DoLogging" says. A damaged tree inside other data (a save's
// packages) is that data's reader's to report; it only goes to the log.
void LogDamaged(char const* source, char const* reason, bool wholeFile) {
    if (wholeFile) {
        LogWarning(FormatString("Definition file \"%s\" is damaged (%s); it is not loaded", source, reason));
        return;
    }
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
    NUtilRelocate<NUtilVector<NDefFileNode> >::Move(a.children, b.children);
}

// Sources hand out their bytes by Take: a pointer to the next n bytes, valid until the next call, or
// null when fewer are left.
class MemorySource {
public:
    MemorySource(uint8_t const* bytes, size_t size) : cursor(bytes), left(size) {}
    size_t Left() const { return left; }
    char const* Take(size_t n) {
        if (n > left) return nullptr;
        char const* const here = reinterpret_cast<char const*>(cursor);
        cursor += n;
        left -= n;
        return here;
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
    char const* Take(size_t n) {
        if (n > left) return nullptr;
        if (buffer.size() < n + 1) buffer.resize(n + 1);
        if (n > 0 && fread(buffer.data(), 1, n, file) != n) {
            left = 0;
            return nullptr;
        }
        left -= n;
        return buffer.data();
    }

private:
    FILE* file;
    size_t left;
    std::vector<char> buffer;  // the bytes last taken; grows with the longest string
};

typedef NUtilMapNode<NString, NHashedString> KeyNode;

// A tree's memory against the size of its ".ndd" encoding, which sizes the first arena block: a key
// node and its text take about four times the bytes that encode the key.
constexpr size_t kTreeBytesPerFileByte = 4;

// Links the nodes, in ascending key order, into a balanced tree under the parent; returns its root.
// Middle-split halves differ in height by at most one, so the result meets the map's balance rule.
KeyNode* LinkBalanced(KeyNode** nodes, size_t count, KeyNode* parent) {
    if (count == 0) return nullptr;
    if (count == 1) {
        KeyNode* const leaf = nodes[0];
        leaf->parent = parent;
        leaf->left = nullptr;
        leaf->right = nullptr;
        leaf->leftHeight = 0;
        leaf->rightHeight = 0;
        return leaf;
    }
    size_t const middle = count / 2;
    KeyNode* const root = nodes[middle];
    root->parent = parent;
    root->left = LinkBalanced(nodes, middle, root);
    root->right = LinkBalanced(nodes + middle + 1, count - middle - 1, root);
    NUtilTree::UpdateHeights(root);
    return root;
}

// The bytes of a value up to its first zero byte, where the value ends (an inline-image escape steps
// over its payload), and their character count; never reads at or past length.
void MeasureValue(char const* text, uint32_t length, int& bytes, int& characters) {
    // A string holds at most this many bytes; anything after them is not part of the value.
    if (length > static_cast<uint32_t>(INT32_MAX)) length = static_cast<uint32_t>(INT32_MAX);
    // Plain ASCII below the escape marker, by words: each byte one character, and no escape to step over.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        memcpy(&word, text + i, sizeof(word));
        bool const zero = ((word - kOnes) & ~word & kHighBits) != 0;
        bool const markerOrHigh = ((word | (word + kOnes)) & kHighBits) != 0;
        if (zero || markerOrHigh) break;
    }
    for (; i < length; ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (c == 0) {
            bytes = characters = static_cast<int>(i);
            return;
        }
        if (c >= kInlineImageMarker) {
            bytes = StringLength(text, static_cast<int>(length));
            characters = -1;
            return;
        }
    }
    bytes = characters = static_cast<int>(length);
}

// The bytes of a name of at most 16 bytes as two words that tell any two such names of one length
// apart: the first and the last eight bytes (overlapping), or for shorter names the first and last four
// or the bytes one by one. False when a zero byte lies among them.
inline __attribute__((always_inline)) bool ShortNameWords(char const* text, uint32_t length, uint64_t (&words)[2]) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    if (length >= 8) {
        memcpy(&words[0], text, 8);
        memcpy(&words[1], text + length - 8, 8);
        return (((words[0] - kOnes) & ~words[0]) & kHighBits) == 0 && (((words[1] - kOnes) & ~words[1]) & kHighBits) == 0;
    }
    if (length >= 4) {
        uint32_t first = 0;
        uint32_t last = 0;
        memcpy(&first, text, 4);
        memcpy(&last, text + length - 4, 4);
        words[0] = first | (static_cast<uint64_t>(last) << 32);
        words[1] = 0;
        return (((words[0] - kOnes) & ~words[0]) & kHighBits) == 0;
    }
    words[0] = 0;
    words[1] = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == '\0') return false;
        words[0] |= static_cast<uint64_t>(static_cast<uint8_t>(text[i])) << (8 * i);
    }
    return true;
}

template <class Source>
class Reader {
public:
    // With an arena the tree's key nodes, value texts and children's storage are placed in it; without
    // one they come from the heap.
    Reader(Source& s, NBlockArena* treeArena) : source(s), arena(treeArena) {
        for (ShortName& slot : shortNames) slot.length = kUnusedSlot;
    }
    ~Reader() { ReleaseKeyNodes(); }

    char const* failure = nullptr;  // why the encoding was refused

    bool Read(NDefFileNode& node) { return ReadNode(node, 0); }

private:
    bool ReadNode(NDefFileNode& node, int depth) {
        if (depth >= NDefFileNode::kMaxNodeDepth) return Fail("nodes nested too deeply");
        char const* text = nullptr;
        uint32_t length = 0;
        if (!ReadString(text, length)) return false;
        node.name = Name(text, length);

        uint32_t keyCount = 0;
        uint32_t childCount = 0;
        if (!ReadU32(keyCount) || !ReadU32(childCount)) return Fail("truncated node");
        if (keyCount >= kMaxNDDCount || childCount >= kMaxNDDCount) return Fail("count out of range");
        // Every key and child takes some bytes, so counts beyond what is left are damage, caught before allocating.
        uint64_t const smallest = static_cast<uint64_t>(keyCount) * NDefFileNode::kMinNDDKeyBytes +
                                  static_cast<uint64_t>(childCount) * NDefFileNode::kMinNDDNodeBytes;
        if (smallest > source.Left()) return Fail("count larger than the bytes left");

        if (!MakeChildren(node.children, childCount)) return Fail("out of memory");
        for (uint32_t k = 0; k < keyCount; ++k) {
            if (!ReadString(text, length)) return false;
            NHashedString const key = Name(text, length);
            if (!ReadString(text, length)) return false;
            KeyNode* const keyNode = MakeKeyNode(key, text, length);
            if (keyNode == nullptr) return Fail("out of memory");
            keyNodes.push_back(keyNode);
        }
        LinkKeys(node.keys);
        for (uint32_t c = 0; c < childCount; ++c) {
            if (!ReadNode(node.children.data[c], depth + 1)) return false;
        }
        return true;
    }

    // Names seen in this file by their exact bytes: files repeat a few key and node names thousands of
    // times, and an exact repeat always gets the value its first registration got. Names of up to
    // kShortName bytes are kept and compared as two words, without hashing their text.
    static constexpr uint32_t kShortNameSlots = 256;
    static constexpr uint32_t kLongNameSlots = 64;
    static constexpr uint32_t kShortName = 16;
    static constexpr uint32_t kUnusedSlot = 0xFFFFFFFFu;
    struct ShortName {
        uint64_t words[2];
        uint32_t length;  // kUnusedSlot while empty
        NHashedString name;
    };
    struct LongName {
        std::string text;
        NHashedString name;
        bool used = false;
    };

    Source& source;
    NBlockArena* arena;         // the tree's, or null
    std::vector<char> scratch;  // a name being registered, terminated
    ShortName shortNames[kShortNameSlots];
    std::vector<LongName> longNames;
    std::vector<KeyNode*> keyNodes;  // the keys of the node being read, in file order, not yet linked

    // count empty children: in the tree's arena when it has one, else in the vector's own storage; either
    // way with the capacity the vector's growth would give them.
    bool MakeChildren(NUtilVector<NDefFileNode>& children, uint32_t count) {
        if (arena == nullptr || count == 0) {
            children.setSize(count);
            return true;
        }
        uint32_t capacity = 1;
        while (capacity < count) capacity *= 2;
        void* const memory = arena->Allocate(static_cast<size_t>(capacity) * sizeof(NDefFileNode));
        if (memory == nullptr) return false;
        NDefFileNode* const slots = static_cast<NDefFileNode*>(memory);
        for (uint32_t i = 0; i < capacity; ++i) new (&slots[i]) NDefFileNode();
        children.adoptStorage(slots, capacity, count);
        return true;
    }

    // A key node holding the value of length bytes at text. In the tree's arena node and text share one
    // piece; without an arena both come from the heap. Null when the arena cannot give the memory.
    KeyNode* MakeKeyNode(NHashedString const& key, char const* text, uint32_t length) {
        int valueLength = 0;
        int characters = 0;
        MeasureValue(text, length, valueLength, characters);
        if (arena == nullptr) {
            KeyNode* const n = new KeyNode();
            n->key = key;
            if (valueLength > 0) n->value = NString::FromBytes(text, valueLength);
            return n;
        }
        size_t const textBytes = valueLength > 0 ? static_cast<size_t>(valueLength) + 1 + kInlineImagePayloadSize : 0;
        void* const memory = arena->Allocate(sizeof(KeyNode) + textBytes);
        if (memory == nullptr) return nullptr;
        KeyNode* const n = new (memory) KeyNode();
        n->inArena = true;
        n->key = key;
        if (textBytes > 0) {
            char* const copy = static_cast<char*>(memory) + sizeof(KeyNode);
            memcpy(copy, text, static_cast<size_t>(valueLength));
            memset(copy + valueLength, 0, textBytes - static_cast<size_t>(valueLength));
            n->value.BorrowText(copy, valueLength, characters);
        }
        return n;
    }

    // Makes the read key nodes the map's content: in key order, a repeated key keeping its last value.
    void LinkKeys(NUtilMap<NString, NHashedString>& keys) {
        keys.clear();
        if (keyNodes.empty()) return;
        // Files written by the engine list the keys in order already; anything else is put in order,
        // file order kept among equal keys so the last one is known.
        auto const byKey = [](KeyNode const* a, KeyNode const* b) { return a->key < b->key; };
        if (!std::is_sorted(keyNodes.begin(), keyNodes.end(), byKey)) std::stable_sort(keyNodes.begin(), keyNodes.end(), byKey);
        size_t kept = 0;
        for (size_t i = 0; i < keyNodes.size(); ++i) {
            if (i + 1 < keyNodes.size() && keyNodes[i + 1]->key == keyNodes[i]->key) {
                NUtilTree::DeleteNode(keyNodes[i]);
                continue;
            }
            keyNodes[kept++] = keyNodes[i];
        }
        keys.root = LinkBalanced(keyNodes.data(), kept, nullptr);
        keys.count = static_cast<uint32_t>(kept);
        keyNodes.clear();
    }

    // Frees key nodes read but never linked (the encoding broke off among a node's keys).
    void ReleaseKeyNodes() {
        for (KeyNode* n : keyNodes) NUtilTree::DeleteNode(n);
        keyNodes.clear();
    }

    // The name of the length bytes at text up to their first zero byte, registered case-insensitively.
    NHashedString Name(char const* text, uint32_t length) {
        uint64_t words[2] = {0, 0};
        ShortName* shortSlot = nullptr;
        if (length <= kShortName && ShortNameWords(text, length, words)) {
            uint64_t const mixed = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full) ^ length;
            shortSlot = &shortNames[mixed >> 56];
            if (shortSlot->length == length && shortSlot->words[0] == words[0] && shortSlot->words[1] == words[1]) return shortSlot->name;
        }
        // The table's hash (HashDJB2NoCase) over the bytes before the first zero byte.
        uint32_t hash = 5381;
        uint32_t n = 0;
        for (; n < length && text[n] != '\0'; ++n) {
            int c = static_cast<signed char>(text[n]);
            if (c >= 'A' && c <= 'Z') c += 32;
            hash = hash * 33u + static_cast<uint32_t>(c);
        }
        LongName* longSlot = nullptr;
        if (shortSlot == nullptr && n > kShortName) {
            if (longNames.empty()) longNames.resize(kLongNameSlots);
            longSlot = &longNames[(hash * 2654435761u) >> 26];
            if (longSlot->used && longSlot->text.size() == n && memcmp(longSlot->text.data(), text, n) == 0) return longSlot->name;
        }
        scratch.assign(text, text + n);
        scratch.push_back('\0');
        NHashedString name;
        // A longer text stands for its first bytes, which the table cuts and hashes itself.
        if (n > NHashedString::kMaxTextLength) name = NHashedString(scratch.data(), false);
        else name = NHashedString::FromValue(NHashedStringTable::GetInstance()->FindOrAddHashed(hash & NHashedString::kBucketMask, hash, scratch.data(), false));
        if (shortSlot != nullptr) {
            shortSlot->words[0] = words[0];
            shortSlot->words[1] = words[1];
            shortSlot->length = length;
            shortSlot->name = name;
        } else if (longSlot != nullptr) {
            longSlot->text.assign(text, n);
            longSlot->name = name;
            longSlot->used = true;
        }
        return name;
    }

    bool Fail(char const* why) {
        if (failure == nullptr) failure = why;
        return false;
    }

    bool ReadU32(uint32_t& out) {
        uint8_t const* const b = reinterpret_cast<uint8_t const*>(source.Take(4));
        if (b == nullptr) return false;
        out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
              (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }

    // A length-prefixed string: text receives its length bytes (not terminated), valid until the next read.
    bool ReadString(char const*& text, uint32_t& length) {
        if (!ReadU32(length)) return Fail("truncated string length");
        if (length > source.Left()) return Fail("string longer than the bytes left");
        text = source.Take(length);
        if (text == nullptr) return Fail("truncated string");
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
// With an arena the tree is placed in it (the node must then be an NDefFile's root that keeps the arena).
template <class Source>
bool ReadNodeInto(Source& source, NDefFileNode& node, char const* label, char const** why = nullptr, NBlockArena* arena = nullptr, bool wholeFile = false) {
    Reader<Source> reader(source, arena);
    NDefFileNode scratch;
    if (!reader.Read(scratch)) {
        char const* const failure = reader.failure != nullptr ? reader.failure : "truncated";
        LogDamaged(label, failure, wholeFile);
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

bool NDefFile::LoadRoot(uint8_t const* bytes, size_t size, char const* label, NString* why) {
    if (bytes == nullptr || size < kNDDHeaderSize) {
        LogDamaged(label, "shorter than its header", true);
        if (why != nullptr) *why = "shorter than its header";
        return false;
    }
    // The magic and the version words are read past, never tested: every version loads the same way.
    MemorySource source(bytes + kNDDHeaderSize, size - kNDDHeaderSize);
    // Declared before the scratch tree inside ReadNodeInto, so a refused tree goes before its arena.
    std::unique_ptr<NBlockArena> treeArena(new NBlockArena(size * kTreeBytesPerFileByte));
    char const* failure = nullptr;
    if (!ReadNodeInto(source, *this, label, &failure, treeArena.get(), true)) {
        if (why != nullptr) *why = failure;
        return false;
    }
    arena = std::move(treeArena);
    dummy = 0;
    return true;
}

bool NDefFile::LoadNDDFromMemory(uint8_t const* bytes, size_t size, char const* label, NString* why) {
    ClearContent();
    return LoadRoot(bytes, size, label != nullptr ? label : "(in memory)", why);
}

bool NDefFile::LoadNDD(char const* path) {
    ClearContent();
    NDataFileBytes bytes;
    if (!bytes.ReadFromSources(path)) return false;
    return LoadRoot(reinterpret_cast<uint8_t const*>(bytes.data), static_cast<size_t>(bytes.size), path, nullptr);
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
