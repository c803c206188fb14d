#pragma once
// Hashed names: a 32-bit value standing for a text kept once in a global table of 1,024 chains.
// Low 10 bits: the chain (bucket) from a case-folding hash; high 22 bits: the position in that chain.
// Values depend on registration order within one run and are never stored in files.

#include <atomic>
#include <cstdint>

#include "NMutex.h"

uint32_t HashDJB2(char const* text);        // plain djb2 over signed bytes
uint32_t HashPJW(char const* text);         // PJW (ELF) hash over signed bytes

// djb2 with 'A'-'Z' folded to lower case; the table's bucket hash. Null text hashes as empty.
constexpr uint32_t HashDJB2NoCase(char const* text) {
    uint32_t h = 5381;
    if (text == nullptr) return h;
    for (; *text != '\0'; ++text) {
        int c = static_cast<signed char>(*text);
        if (c >= 'A' && c <= 'Z') c += 32;
        h = h * 33u + static_cast<uint32_t>(c);
    }
    return h;
}

class NHashedString {
public:
    static constexpr uint32_t kBucketCount = 1024;
    static constexpr uint32_t kBucketMask = kBucketCount - 1;
    static constexpr int kPositionShift = 10;
    // Longer texts stand for their first this many bytes (the stored copy fits a 256-byte buffer).
    static constexpr uint32_t kMaxTextLength = 255;
    // "NULL" and "" are registered first in their buckets whenever the table is created, so their values are fixed.
    static constexpr uint32_t kNullValue = HashDJB2NoCase("NULL") & kBucketMask;
    static constexpr uint32_t kEmptyValue = HashDJB2NoCase("") & kBucketMask;

    uint32_t value;  // bucket | (position << 10)

    constexpr NHashedString() : value(kNullValue) {}
    NHashedString(char const* text, bool caseSensitive = false);  // registers the text; null gives the "NULL" name
    ~NHashedString() = default;  // table entries live until the table is destroyed

    static constexpr NHashedString FromValue(uint32_t v) { return NHashedString(v, 0); }  // no registration

    uint32_t GetValue() const { return value; }
    char const* GetString() const;  // the registered text, or null when the value names no entry

    bool operator==(NHashedString const& o) const { return value == o.value; }
    bool operator!=(NHashedString const& o) const { return value != o.value; }
    bool operator<(NHashedString const& o) const { return static_cast<int32_t>(value) < static_cast<int32_t>(o.value); }  // signed order

private:
    constexpr NHashedString(uint32_t v, int) : value(v) {}
};

// The value of "NULL" (also the default and the name of a null text) and of "".
extern NHashedString const gNullHashedString;
extern NHashedString const gEmptyHashedString;

// One registered text; chains are singly linked, appended at the end, never shortened during the run.
struct NHashedStringEntry {
    NHashedStringEntry* next;
    char* text;      // owned, NUL-terminated, at most 255 bytes
    uint32_t hash;   // HashDJB2NoCase of text: texts equal even ignoring case share it, so a mismatch skips the compare
    uint32_t value;  // the name's value: bucket | (position << 10)
};

// The entries of one chain by position, so that a value resolves without walking the chain. Replaced by
// a larger copy when full; replaced arrays are kept until the table goes, as readers may still hold them.
struct NHashedStringChainArray {
    uint32_t capacity;
    NHashedStringEntry** entries;     // capacity slots; the first (chain length) are set
    NHashedStringChainArray* retired; // the array this one replaced
};

// Open-addressed index from a text's hash to its entries, in registration order along every probe path,
// so the first match is the chain's first matching entry. Rebuilt larger when half full; the old one is
// kept until the table goes.
struct NHashedStringIndex {
    uint32_t shift;                               // 32 minus log2 of the slot count
    uint32_t mask;                                // slot count minus 1
    std::atomic<NHashedStringEntry*>* slots;      // null when empty; set once, never cleared
    NHashedStringIndex* retired;                  // the index this one replaced
};

// The global table of registered texts (singleton). Registration and lookup are safe from any thread:
// finding a registered text and resolving a value take no lock (entries are published complete and
// never move); appending happens under the mutex.
class NHashedStringTable {
public:
    NMutex mutex;  // guards every append and every rebuilt array or index
    NHashedStringEntry* chains[NHashedString::kBucketCount];  // heads of the chains
    std::atomic<uint32_t> chainLengths[NHashedString::kBucketCount];
    std::atomic<NHashedStringChainArray*> chainArrays[NHashedString::kBucketCount];  // null for an empty chain

    static NHashedStringTable* GetInstance();  // created on first use
    static void DestroyInstance();             // frees every entry; the next use creates a fresh table

    uint32_t FindOrAdd(uint32_t bucket, char const* text, bool caseSensitive);  // position in the chain, appended when missing
    // The same for a text already cut to kMaxTextLength bytes whose HashDJB2NoCase is hash; returns the value.
    uint32_t FindOrAddHashed(uint32_t bucket, uint32_t hash, char const* text, bool caseSensitive);
    char const* Lookup(uint32_t bucket, uint32_t position);                     // the text at that position, or null
    NHashedString MakeCaseInsensitive(NHashedString name);                      // the name of the text registered case-insensitively
    // Bucket count, entries, shortest and longest chain, mean chain length, its variance and standard deviation.
    void GetStatistics(int& buckets, int& entries, int& minLength, int& maxLength, float& mean, float& variance, float& deviation);

private:
    std::atomic<NHashedStringIndex*> index;
    uint32_t indexed;  // entries in the index (under the mutex)
    NHashedStringEntry** tails[NHashedString::kBucketCount];  // where the next entry of each chain is linked

    NHashedStringTable();
    ~NHashedStringTable();
    NHashedStringTable(NHashedStringTable const&) = delete;
    NHashedStringTable& operator=(NHashedStringTable const&) = delete;

    NHashedStringEntry* Find(uint32_t bucket, uint32_t hash, char const* text, bool caseSensitive) const;  // no lock
    NHashedStringEntry* Append(uint32_t bucket, uint32_t hash, char const* text);  // under the mutex
    void AddToIndex(NHashedStringEntry* entry);                                    // under the mutex
};
