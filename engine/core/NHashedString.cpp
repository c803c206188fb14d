#include "NHashedString.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>

// Constant-initialised, so they hold their values before any other static initialiser runs.
NHashedString const gNullHashedString = NHashedString::FromValue(NHashedString::kNullValue);
NHashedString const gEmptyHashedString = NHashedString::FromValue(NHashedString::kEmptyValue);

namespace {

// Shortest chain search starts here: above any real chain length.
constexpr int kStatisticsMinStart = 1000000;

std::atomic<NHashedStringTable*> sInstance{nullptr};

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
    uint32_t const bucket = HashDJB2NoCase(t) & kBucketMask;
    uint32_t const position = NHashedStringTable::GetInstance()->FindOrAdd(bucket, t, caseSensitive);
    value = bucket | (position << kPositionShift);
}

char const* NHashedString::GetString() const {
    uint32_t const bucket = value & kBucketMask;
    int32_t const position = static_cast<int32_t>(value) >> kPositionShift;  // arithmetic: top-bit values name no entry
    if (position < 0) return nullptr;
    return NHashedStringTable::GetInstance()->Lookup(bucket, static_cast<uint32_t>(position));
}

NHashedStringTable::NHashedStringTable() {
    for (uint32_t i = 0; i < NHashedString::kBucketCount; ++i) chains[i] = nullptr;
    // First in their chains, so gNullHashedString and gEmptyHashedString name them in every table.
    FindOrAdd(NHashedString::kNullValue, "NULL", false);
    FindOrAdd(NHashedString::kEmptyValue, "", false);
}

NHashedStringTable::~NHashedStringTable() {
    for (uint32_t i = 0; i < NHashedString::kBucketCount; ++i) {
        NHashedStringEntry* entry = chains[i];
        while (entry != nullptr) {
            NHashedStringEntry* const next = entry->next;
            delete[] entry->text;
            delete entry;
            entry = next;
        }
        chains[i] = nullptr;
    }
}

NHashedStringTable* NHashedStringTable::GetInstance() {
    NHashedStringTable* table = sInstance.load(std::memory_order_acquire);
    if (table != nullptr) return table;
    std::lock_guard<std::mutex> guard(InstanceMutex());
    table = sInstance.load(std::memory_order_acquire);
    if (table == nullptr) {
        table = new NHashedStringTable();
        sInstance.store(table, std::memory_order_release);
    }
    return table;
}

void NHashedStringTable::DestroyInstance() {
    std::lock_guard<std::mutex> guard(InstanceMutex());
    NHashedStringTable* const table = sInstance.exchange(nullptr, std::memory_order_acq_rel);
    delete table;
}

uint32_t NHashedStringTable::FindOrAdd(uint32_t bucket, char const* text, bool caseSensitive) {
    if (text == nullptr) text = "NULL";
    char buffer[NHashedString::kMaxTextLength + 1];
    char const* const t = Truncate(text, buffer);
    bucket &= NHashedString::kBucketMask;
    uint32_t const hash = HashDJB2NoCase(t);

    NScopedLock lock(mutex);
    uint32_t position = 0;
    NHashedStringEntry** link = &chains[bucket];
    while (*link != nullptr) {
        if ((*link)->hash == hash) {
            char const* const stored = (*link)->text;
            int const cmp = caseSensitive ? strcmp(stored, t) : strcasecmp(stored, t);
            if (cmp == 0) return position;
        }
        link = &(*link)->next;
        ++position;
    }
    size_t const length = strlen(t);
    NHashedStringEntry* const entry = new NHashedStringEntry;
    entry->next = nullptr;
    entry->hash = hash;
    entry->text = new char[length + 1];
    memcpy(entry->text, t, length + 1);
    *link = entry;
    return position;
}

char const* NHashedStringTable::Lookup(uint32_t bucket, uint32_t position) {
    bucket &= NHashedString::kBucketMask;
    NScopedLock lock(mutex);
    NHashedStringEntry* entry = chains[bucket];
    for (uint32_t i = 0; i < position && entry != nullptr; ++i) entry = entry->next;
    return entry != nullptr ? entry->text : nullptr;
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
        int length = 0;
        for (NHashedStringEntry* e = chains[i]; e != nullptr; e = e->next) ++length;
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
