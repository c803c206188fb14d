#pragma once
// Memory for the many small objects one load makes (the key nodes of a definition tree), carved from a
// few large blocks instead of allocated one by one. Every block counts the objects carved from it that
// are still alive and frees itself when the last of them is released, so the objects may be released in
// any order, on any thread, and outlive the arena that carved them: an object keeps its block, and
// nothing else, alive. The arena itself (the block being carved) belongs to one thread at a time.

#include <cstddef>
#include <cstdint>

class NBlockArena {
public:
    struct Block;  // the header at each block's start

    // Objects larger than this are refused (their callers allocate them alone): a block of their own
    // would hold them up no better than the heap does.
    static constexpr size_t kMaxObjectBytes = 16 * 1024;
    static constexpr size_t kMinBlockBytes = 1024;
    static constexpr size_t kMaxBlockBytes = 64 * 1024;

    // expectedBytes sizes the first block (clamped to the bounds above); later blocks double, up to the largest.
    explicit NBlockArena(size_t expectedBytes);
    ~NBlockArena();  // gives up the block being carved, freeing it when nothing carved from it is alive

    // bytes (rounded up to 8) from the current block or a fresh one; offset receives the object's distance
    // from its block's start (never 0), to hand to Release. Null when bytes is 0 or above kMaxObjectBytes,
    // or the memory is not to be had.
    void* Allocate(size_t bytes, uint32_t& offset);

    // One object of its block is gone (its destructor has run); bytes is its size, for the address
    // sanitizer, which then reports any later use of it.
    static void Release(void* object, uint32_t offset, size_t bytes);

    // While a batch is open on a thread, its releases are gathered and applied a run of one block at a
    // time (one atomic operation a run, not one an object), all of them by the time the outermost batch
    // closes. Opened around freeing whole trees; batches nest.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(Batch const&) = delete;
        Batch& operator=(Batch const&) = delete;
    };

    NBlockArena(NBlockArena const&) = delete;
    NBlockArena& operator=(NBlockArena const&) = delete;

private:

    Block* block;      // being carved, or null
    size_t used;       // bytes of it carved so far (its header included)
    size_t size;       // its size
    size_t nextSize;   // the size of the next block
    uint32_t carved;   // objects carved from the block so far

    struct PendingRun;                       // the releases gathered by a thread's open batch
    static thread_local PendingRun tPending;
    static thread_local int tBatchDepth;     // batches open on the thread

    void Leave();                               // stops carving the block
    static void Drop(Block* b, uint32_t holds);  // so many holds less on the block; frees it at zero
};
