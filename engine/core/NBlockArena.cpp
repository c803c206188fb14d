#include "NBlockArena.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VORK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORK_ASAN 1
#endif
#endif
#ifdef VORK_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t kAlignment = 8;  // every object of the engine's containers and strings

size_t RoundUp(size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

size_t Clamp(size_t bytes) {
    if (bytes < NBlockArena::kMinBlockBytes) return NBlockArena::kMinBlockBytes;
    if (bytes > NBlockArena::kMaxBlockBytes) return NBlockArena::kMaxBlockBytes;
    return bytes;
}

}  // namespace

// The header at the start of every block: the objects carved from it and still alive, plus kCarving
// while an arena carves it. The arena counts what it carves by itself and settles the count when it
// leaves the block, so carving costs no atomic operation; the bias keeps the count from reaching zero
// meanwhile, however many of the objects are already released.
struct NBlockArena::Block {
    std::atomic<uint32_t> holds;
    uint32_t size;
};

namespace {

// Room for the header, keeping the objects after it aligned.
constexpr size_t kHeaderBytes = 16;
// The arena's hold on the block it carves: more than a block can hold objects.
constexpr uint32_t kCarving = 0x40000000u;

// Blocks of the largest size whose last object went wait here for the next arena, up to this many (4 MB,
// what the trees of a large definition file take): a
// tree freed and the next one loaded would otherwise hand a great many blocks back to the system and
// have every page of them faulted in anew.
constexpr int kMaxSpareBlocks = 64;

std::mutex sSpareMutex;
void* sSpares[kMaxSpareBlocks];
int sSpareCount = 0;

void* TakeSpare() {
    std::lock_guard<std::mutex> lock(sSpareMutex);
    return sSpareCount > 0 ? sSpares[--sSpareCount] : nullptr;
}

// False when the spares are full.
bool KeepSpare(void* memory) {
    std::lock_guard<std::mutex> lock(sSpareMutex);
    if (sSpareCount == kMaxSpareBlocks) return false;
    sSpares[sSpareCount++] = memory;
    return true;
}

}  // namespace

NBlockArena::NBlockArena(size_t expectedBytes) : block(nullptr), used(0), size(0), nextSize(Clamp(expectedBytes)), carved(0) {
    static_assert(sizeof(Block) <= kHeaderBytes, "the header fits before the first object");
}

NBlockArena::~NBlockArena() { Leave(); }

void NBlockArena::Leave() {
    if (block == nullptr) return;
    // The arena's hold becomes the objects carved: the count is now exactly those still alive.
    Drop(block, kCarving - carved);
    block = nullptr;
    carved = 0;
}

void* NBlockArena::Allocate(size_t bytes, uint32_t& offset) {
    if (bytes == 0 || bytes > kMaxObjectBytes) return nullptr;
    bytes = RoundUp(bytes);
    if (block == nullptr || used + bytes > size) {
        size_t const wanted = nextSize >= kHeaderBytes + bytes ? nextSize : kHeaderBytes + bytes;
        void* memory = wanted == kMaxBlockBytes ? TakeSpare() : nullptr;
        if (memory == nullptr) memory = malloc(wanted);
        if (memory == nullptr) return nullptr;
        Leave();
        block = new (memory) Block();
        block->holds.store(kCarving, std::memory_order_relaxed);
        block->size = static_cast<uint32_t>(wanted);
        used = kHeaderBytes;
        size = wanted;
        nextSize = Clamp(nextSize * 2);
#ifdef VORK_ASAN
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(memory) + kHeaderBytes, wanted - kHeaderBytes);
#endif
    }
    char* const object = reinterpret_cast<char*>(block) + used;
    offset = static_cast<uint32_t>(used);
    used += bytes;
    ++carved;
#ifdef VORK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(object, bytes);
#endif
    return object;
}

// A run of released objects from one block, counted.
struct NBlockArena::PendingRun {
    Block* block = nullptr;
    uint32_t count = 0;
    ~PendingRun() { Apply(); }  // a thread ending with a batch open (it cannot) would still apply it
    void Apply() {
        if (block != nullptr) Drop(block, count);
        block = nullptr;
        count = 0;
    }
};

thread_local NBlockArena::PendingRun NBlockArena::tPending;
thread_local int NBlockArena::tBatchDepth = 0;

NBlockArena::Batch::Batch() { ++tBatchDepth; }

NBlockArena::Batch::~Batch() {
    if (--tBatchDepth == 0) tPending.Apply();
}

void NBlockArena::Release(void* object, uint32_t offset, size_t bytes) {
    (void)bytes;
#ifdef VORK_ASAN
    ASAN_POISON_MEMORY_REGION(object, bytes);
#endif
    Block* const block = reinterpret_cast<Block*>(reinterpret_cast<char*>(object) - offset);
    if (tBatchDepth == 0) {
        Drop(block, 1);
        return;
    }
    if (block != tPending.block) {
        tPending.Apply();
        tPending.block = block;
    }
    ++tPending.count;
}

void NBlockArena::Drop(Block* b, uint32_t holds) {
    if (b->holds.fetch_sub(holds, std::memory_order_acq_rel) != holds) return;
#ifdef VORK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(b, b->size);
#endif
    size_t const size = b->size;
    b->~Block();
    if (size != kMaxBlockBytes || !KeepSpare(b)) free(b);
}
