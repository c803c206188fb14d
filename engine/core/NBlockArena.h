#pragma once
// Memory for the many small objects one load makes (the key nodes, value texts and child arrays of a
// definition tree), carved from a few large blocks instead of allocated one by one. The arena owns its
// blocks and gives them all up at once when it goes; objects placed in it are destroyed in place by
// their owners and never freed one by one, so nothing carved from an arena may outlive it.
//
// Full-size blocks given up wait in a small shared list for the next arena instead of going back to the
// heap: a freed tree's megabytes would otherwise reach the heap's top in one piece and be handed back to
// the system, and the next load would fault every page in anew (on this platform's virtual machines
// some twenty times the cost of the load itself).

#include <cstddef>

class NBlockArena {
public:
    // Every object starts on this boundary: enough for the engine's containers, strings and nodes.
    static constexpr size_t kAlignment = 16;
    static constexpr size_t kMinBlockBytes = 4 * 1024;
    // Blocks stop doubling here: larger ones would mostly stay untouched at the end of a load.
    static constexpr size_t kMaxBlockBytes = 256 * 1024;
    // Full-size blocks kept for later arenas, at most (8 MB: what the trees of the largest definition
    // files take); a repeated load of the same tree then takes no memory from the heap.
    static constexpr int kMaxSpareBlocks = 32;

    // expectedBytes sizes the first block (clamped to the bounds above); later blocks double up to the largest.
    explicit NBlockArena(size_t expectedBytes);
    ~NBlockArena();  // frees every block

    // bytes from the current block or a fresh one (an object larger than a block gets a block of its
    // own), aligned to kAlignment. Null when bytes is 0 or the memory is not to be had.
    void* Allocate(size_t bytes);

    size_t BlockCount() const { return blockCount; }
    static int SpareBlockCount();  // full-size blocks waiting in the shared list

    NBlockArena(NBlockArena const&) = delete;
    NBlockArena& operator=(NBlockArena const&) = delete;

private:
    struct Block;        // a header at each block's start, linking the blocks for the destructor
    Block* blocks;       // the newest first
    char* cursor;        // the next free byte of the newest block
    size_t left;         // bytes free after the cursor
    size_t nextSize;     // the size of the next block
    size_t blockCount;
};
