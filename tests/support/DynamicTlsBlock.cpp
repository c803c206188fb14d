// A library loaded with dlopen whose thread-local data the loader allocates on first use, one block per
// thread, the way Mesa's software renderer brings in libLLVM's 24-byte block.

struct ThreadBlock {
    void* held;
    char rest[16];
};

static thread_local ThreadBlock gBlock;

// Keeps the pointer in the calling thread's block; returns the block.
extern "C" __attribute__((visibility("default"))) void* HoldInThreadBlock(void* pointer) {
    gBlock.held = pointer;
    return &gBlock;
}
