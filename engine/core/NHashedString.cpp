#include "NHashedString.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>

// Constant-initialised, so they hold their values before any other static initialiser runs.
NHashedString const gNullHashedString = NHashedString::FromValue(NHashedString::kNullValue);
NHashedString const gEmptyHashedString = NHashedString::FromValue(NHashedString::kEmptyValue);

namespace {

// Shortest chain search starts here: above any real chain length.
constexpr int kStatisticsMinStart = 1000000;
// A chain's first position array; it doubles when full.
constexpr uint32_t kFirstChainCapacity = 4;
// The text index starts with 2^this slots and keeps at most half of them in use.
constexpr uint32_t kFirstIndexBits = 12;

// Fibonacci hashing: the top bits of the product spread djb2's weak low bits over the slots.
inline uint32_t IndexSlot(uint32_t hash, uint32_t shift) { return (hash * 2654435761u) >> shift; }

std::atomic<NHashedStringTable*> sHashedStringTable{nullptr};

// Guards creation and destruction of the instance (the table's own mutex lives inside it).
std::mutex& InstanceMutex() {
    static std::mutex m;
    return m;
}

// Points text at a NUL-terminated copy of at most kMaxTextLength bytes, using buffer when it must cut.
char const* Truncate(char const* text, char (&buffer)[NHashedString::kMaxTextLength + 1]) {
    size_t const length = strnlen(text, NHashedString::kMaxTextLength + 1);
    if (length <= NHashedString::kMaxTextLength) return text;
    memcpy(buffer, text, NHashedString::kMaxTextLength);
    buffer[NHashedString::kMaxTextLength] = '\0';
    return buffer;
}

// Everything the table allocates stays until the table goes (entries and texts, and the replaced chain
// arrays and indexes that readers may still hold), so it all comes from large blocks freed with the table:
// registering a name seldom allocates at all, and a run that meets new names does not look as if it kept
// memory. One table exists at a time; its constructor and its mutex guard the blocks.
constexpr size_t kArenaBlockBytes = 64 * 1024;

struct alignas(std::max_align_t) ArenaBlock {
    ArenaBlock* next;
    size_t used;
    size_t size;
};

ArenaBlock* sArena = nullptr;

void* ArenaAllocate(size_t bytes) {
    size_t const align = alignof(std::max_align_t);
    bytes = (bytes + align - 1) & ~(align - 1);
    if (sArena == nullptr || sArena->used + bytes > sArena->size) {
        size_t const size = bytes > kArenaBlockBytes ? bytes : kArenaBlockBytes;
        ArenaBlock* const block = static_cast<ArenaBlock*>(::operator new(sizeof(ArenaBlock) + size));
        block->next = sArena;
        block->used = 0;
        block->size = size;
        sArena = block;
    }
    void* const at = reinterpret_cast<char*>(sArena + 1) + sArena->used;
    sArena->used += bytes;
    return at;
}

template <class T>
T* ArenaArray(size_t count) {
    T* const items = static_cast<T*>(ArenaAllocate(sizeof(T) * count));
    for (size_t i = 0; i < count; ++i) new (&items[i]) T();
    return items;
}

void FreeArena() {
    while (sArena != nullptr) {
        ArenaBlock* const next = sArena->next;
        ::operator delete(sArena);
        sArena = next;
    }
}

// Registers "NULL" and "" before main, as the rest of the engine expects the table to exist by then.
[[maybe_unused]] bool const sTableCreatedAtStart = NHashedStringTable::GetInstance() != nullptr;

}  // namespace

uint32_t HashDJB2(char const* text) {
    uint32_t h = 5381;
    if (text == nullptr) return h;
    for (; *text != '\0'; ++text) {
        h = h * 33u + static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(*text)));
    }
    return h;
}

uint32_t HashPJW(char const* text) {
    uint32_t h = 0;
    if (text == nullptr) return h;
    for (; *text != '\0'; ++text) {
        h = (h << 4) + static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(*text)));
        uint32_t const g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

NHashedString::NHashedString(char const* text, bool caseSensitive) : value(kNullValue) {
    if (text == nullptr) return;
    char buffer[kMaxTextLength + 1];
    char const* t = Truncate(text, buffer);
    uint32_t const hash = HashDJB2NoCase(t);
    value = NHashedStringTable::GetInstance()->FindOrAddHashed(hash & kBucketMask, hash, t, caseSensitive);
}

char const* NHashedString::GetString() const {
    uint32_t const bucket = value & kBucketMask;
    int32_t const position = static_cast<int32_t>(value) >> kPositionShift;  // arithmetic: top-bit values name no entry
    if (position < 0) return nullptr;
    return NHashedStringTable::GetInstance()->Lookup(bucket, static_cast<uint32_t>(position));
}

NHashedStringTable::NHashedStringTable() : index(nullptr), indexed(0) {
    for (uint32_t i = 0; i < NHashedString::kBucketCount; ++i) {
        chains[i] = nullptr;
        chainLengths[i].store(0, std::memory_order_relaxed);
        chainArrays[i].store(nullptr, std::memory_order_relaxed);
        tails[i] = &chains[i];
    }
    // First in their chains, so gNullHashedString and gEmptyHashedString name them in every table.
    FindOrAdd(NHashedString::kNullValue, "NULL", false);
    FindOrAdd(NHashedString::kEmptyValue, "", false);
}

NHashedStringTable::~NHashedStringTable() {
    // Entries, texts, arrays and indexes all live in the arena (trivially destructible).
    for (uint32_t i = 0; i < NHashedString::kBucketCount; ++i) {
        chains[i] = nullptr;
        chainArrays[i].store(nullptr, std::memory_order_relaxed);
    }
    index.store(nullptr, std::memory_order_relaxed);
    FreeArena();
}

NHashedStringTable* NHashedStringTable::GetInstance() {
    NHashedStringTable* table = sHashedStringTable.load(std::memory_order_acquire);
    if (table != nullptr) return table;
    std::lock_guard<std::mutex> guard(InstanceMutex());
    table = sHashedStringTable.load(std::memory_order_acquire);
    if (table == nullptr) {
        table = new NHashedStringTable();
        sHashedStringTable.store(table, std::memory_order_release);
    }
    return table;
}

void NHashedStringTable::DestroyInstance() {
    std::lock_guard<std::mutex> guard(InstanceMutex());
    NHashedStringTable* const table = sHashedStringTable.exchange(nullptr, std::memory_order_acq_rel);
    delete table;
}

NHashedStringEntry* NHashedStringTable::Find(uint32_t bucket, uint32_t hash, char const* text, bool caseSensitive) const {
    NHashedStringIndex const* const table = index.load(std::memory_order_acquire);
    if (table == nullptr) return nullptr;
    for (uint32_t slot = IndexSlot(hash, table->shift);; slot = (slot + 1) & table->mask) {
        NHashedStringEntry* const entry = table->slots[slot].load(std::memory_order_acquire);
        if (entry == nullptr) return nullptr;
        if (entry->hash != hash || (entry->value & NHashedString::kBucketMask) != bucket) continue;
        int const cmp = caseSensitive ? strcmp(entry->text, text) : strcasecmp(entry->text, text);
        if (cmp == 0) return entry;
    }
}

NHashedStringEntry* NHashedStringTable::Append(uint32_t bucket, uint32_t hash, char const* text) {
    uint32_t const position = chainLengths[bucket].load(std::memory_order_relaxed);
    size_t const length = strlen(text);
    NHashedStringEntry* const entry = ArenaArray<NHashedStringEntry>(1);
    entry->next = nullptr;
    entry->hash = hash;
    entry->value = bucket | (position << NHashedString::kPositionShift);
    entry->text = static_cast<char*>(ArenaAllocate(length + 1));
    memcpy(entry->text, text, length + 1);

    NHashedStringChainArray* array = chainArrays[bucket].load(std::memory_order_relaxed);
    if (array == nullptr || position == array->capacity) {
        NHashedStringChainArray* const larger = ArenaArray<NHashedStringChainArray>(1);
        larger->capacity = array == nullptr ? kFirstChainCapacity : array->capacity * 2;
        larger->entries = ArenaArray<NHashedStringEntry*>(larger->capacity);
        for (uint32_t i = 0; i < position; ++i) larger->entries[i] = array->entries[i];
        larger->retired = array;
        array = larger;
    }
    array->entries[position] = entry;
    // The array first, then the length: a reader that sees the new length finds the entry in the array.
    chainArrays[bucket].store(array, std::memory_order_release);
    chainLengths[bucket].store(position + 1, std::memory_order_release);

    *tails[bucket] = entry;
    tails[bucket] = &entry->next;
    AddToIndex(entry);
    return entry;
}

void NHashedStringTable::AddToIndex(NHashedStringEntry* entry) {
    NHashedStringIndex* table = index.load(std::memory_order_relaxed);
    if (table == nullptr || (indexed + 1) * 2 > table->mask + 1) {
        // Rebuilt from the chains in position order, so entries of one hash keep their order along the path.
        uint32_t bits = kFirstIndexBits;
        while ((1u << bits) < (indexed + 1) * 4) ++bits;
        NHashedStringIndex* const larger = ArenaArray<NHashedStringIndex>(1);
        larger->shift = 32 - bits;
        larger->mask = (1u << bits) - 1;
        larger->slots = ArenaArray<std::atomic<NHashedStringEntry*> >(larger->mask + 1);
        for (uint32_t i = 0; i <= larger->mask; ++i) larger->slots[i].store(nullptr, std::memory_order_relaxed);
        larger->retired = table;
        for (uint32_t b = 0; b < NHashedString::kBucketCount; ++b) {
            for (NHashedStringEntry* e = chains[b]; e != nullptr; e = e->next) {
                if (e == entry) continue;  // linked already, indexed below
                uint32_t slot = IndexSlot(e->hash, larger->shift);
                while (larger->slots[slot].load(std::memory_order_relaxed) != nullptr) slot = (slot + 1) & larger->mask;
                larger->slots[slot].store(e, std::memory_order_relaxed);
            }
        }
        index.store(larger, std::memory_order_release);
        table = larger;
    }
    uint32_t slot = IndexSlot(entry->hash, table->shift);
    while (table->slots[slot].load(std::memory_order_relaxed) != nullptr) slot = (slot + 1) & table->mask;
    table->slots[slot].store(entry, std::memory_order_release);
    ++indexed;
}

uint32_t NHashedStringTable::FindOrAdd(uint32_t bucket, char const* text, bool caseSensitive) {
    if (text == nullptr) text = "NULL";
    char buffer[NHashedString::kMaxTextLength + 1];
    char const* const t = Truncate(text, buffer);
    return FindOrAddHashed(bucket & NHashedString::kBucketMask, HashDJB2NoCase(t), t, caseSensitive) >> NHashedString::kPositionShift;
}

uint32_t NHashedStringTable::FindOrAddHashed(uint32_t bucket, uint32_t hash, char const* text, bool caseSensitive) {
    // A registered text is found without the lock; only a miss takes it, and looks again under it.
    NHashedStringEntry* entry = Find(bucket, hash, text, caseSensitive);
    if (entry == nullptr) {
        NScopedLock lock(mutex);
        entry = Find(bucket, hash, text, caseSensitive);
        if (entry == nullptr) entry = Append(bucket, hash, text);
    }
    return entry->value;
}

char const* NHashedStringTable::Lookup(uint32_t bucket, uint32_t position) {
    bucket &= NHashedString::kBucketMask;
    // The length first, then the array: an array read after the length holds at least that many entries.
    uint32_t const length = chainLengths[bucket].load(std::memory_order_acquire);
    if (position >= length) return nullptr;
    NHashedStringChainArray const* const array = chainArrays[bucket].load(std::memory_order_acquire);
    return array->entries[position]->text;
}

NHashedString NHashedStringTable::MakeCaseInsensitive(NHashedString name) {
    NScopedLock lock(mutex);  // recursive: the registration below locks again
    char const* const text = name.GetString();
    if (text == nullptr) return gNullHashedString;
    return NHashedString(text, false);
}

void NHashedStringTable::GetStatistics(int& buckets, int& entries, int& minLength, int& maxLength, float& mean, float& variance, float& deviation) {
    // Locked (cheap, recursive) so a request thread appending meanwhile cannot race the walk.
    NScopedLock lock(mutex);
    int lengths[NHashedString::kBucketCount];
    buckets = static_cast<int>(NHashedString::kBucketCount);
    entries = 0;
    minLength = kStatisticsMinStart;
    maxLength = 0;
    for (uint32_t i = 0; i < NHashedString::kBucketCount; ++i) {
        int const length = static_cast<int>(chainLengths[i].load(std::memory_order_acquire));
        lengths[i] = length;
        entries += length;
        if (length < minLength) minLength = length;
        if (length > maxLength) maxLength = length;
    }
    mean = static_cast<float>(entries) / static_cast<float>(NHashedString::kBucketCount);
    float sum = 0.0f;
    for (uint32_t i = 0; i < NHashedString::kBucketCount; ++i) {
        float const d = static_cast<float>(lengths[i]) - mean;
        sum += d * d;
    }
    variance = sum / static_cast<float>(NHashedString::kBucketCount);
    deviation = std::sqrt(variance);
}
