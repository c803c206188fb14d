#include "NBlockArena.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define VORK_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORK_ARENA_ASAN 1
#endif
#endif
#ifdef VORK_ARENA_ASAN
#include <sanitizer/asan_interface.h>
// The free part of a block stays poisoned, so a read past an object carved from it is reported.
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

struct NBlockArena::Block {
    Block* next;
    size_t size;  // the whole block, header included
};

namespace {

// Room for the header, keeping the objects after it aligned.
constexpr size_t kHeaderBytes = (sizeof(void*) * 2 + NBlockArena::kAlignment - 1) & ~(NBlockArena::kAlignment - 1);

size_t RoundUp(size_t bytes) { return (bytes + NBlockArena::kAlignment - 1) & ~(NBlockArena::kAlignment - 1); }

size_t Clamp(size_t bytes) {
    if (bytes < NBlockArena::kMinBlockBytes) return NBlockArena::kMinBlockBytes;
    if (bytes > NBlockArena::kMaxBlockBytes) return NBlockArena::kMaxBlockBytes;
    return bytes;
}

std::mutex sSpareMutex;
void* sSpares[NBlockArena::kMaxSpareBlocks];
int sSpareCount = 0;

void* TakeSpare() {
    std::lock_guard<std::mutex> lock(sSpareMutex);
    return sSpareCount > 0 ? sSpares[--sSpareCount] : nullptr;
}

// False when the list is full.
bool KeepSpare(void* memory) {
    std::lock_guard<std::mutex> lock(sSpareMutex);
    if (sSpareCount == NBlockArena::kMaxSpareBlocks) return false;
    sSpares[sSpareCount++] = memory;
    return true;
}

}  // namespace

int NBlockArena::SpareBlockCount() {
    std::lock_guard<std::mutex> lock(sSpareMutex);
    return sSpareCount;
}

NBlockArena::NBlockArena(size_t expectedBytes) : blocks(nullptr), cursor(nullptr), left(0), nextSize(Clamp(expectedBytes)), blockCount(0) {}

NBlockArena::~NBlockArena() {
    while (blocks != nullptr) {
        Block* const next = blocks->next;
        size_t const size = blocks->size;
        ARENA_POISON(reinterpret_cast<char*>(blocks) + kHeaderBytes, size - kHeaderBytes);
        if (size != kMaxBlockBytes || !KeepSpare(blocks)) {
            ARENA_UNPOISON(blocks, size);
            free(blocks);
        }
        blocks = next;
    }
}

void* NBlockArena::Allocate(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
    bytes = RoundUp(bytes);
    if (bytes <= left) {
        char* const object = cursor;
        cursor += bytes;
        left -= bytes;
        ARENA_UNPOISON(object, bytes);
        return object;
    }
    bool const alone = kHeaderBytes + bytes > nextSize;
    size_t const wanted = alone ? kHeaderBytes + bytes : nextSize;
    void* memory = wanted == kMaxBlockBytes ? TakeSpare() : nullptr;
    if (memory == nullptr) memory = malloc(wanted);
    if (memory == nullptr) return nullptr;
    Block* const block = static_cast<Block*>(memory);
    block->size = wanted;
    char* const start = static_cast<char*>(memory) + kHeaderBytes;
    ARENA_UNPOISON(start, bytes);  // a spare block comes poisoned
    ++blockCount;
    if (alone && blocks != nullptr) {
        // An object with a block of its own: carving goes on in the block before it, which has room left.
        block->next = blocks->next;
        blocks->next = block;
        return start;
    }
    block->next = blocks;
    blocks = block;
    cursor = start + bytes;
    left = wanted - kHeaderBytes - bytes;
    ARENA_POISON(cursor, left);
    if (!alone) nextSize = Clamp(nextSize * 2);
    return start;
}
