// The leak check at exit with a loader-allocated thread-local block 16 bytes past a page boundary, the
// layout that made the sanitizer runtime read a garbage extent for the block and its tracer fault.
// Usage: vork_dynamic_tls_at_exit LIBRARY keep|leak
//   keep: the only pointer to a heap object sits in the block; the process must end cleanly (no fault,
//         no leak reported).
//   leak: also drops the only pointer to another object, which the leak check must still report.
// Needs ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0, so that a freed chunk is the
// next one handed out and the program can steer the loader's allocation onto the page boundary.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The block's size in the library, and so the size the loader asks of malloc.
constexpr std::size_t kBlockSize = 24;
// Where the runtime looked for the old loader's header.
constexpr std::uintptr_t kSuspectOffset = 16;
constexpr std::uintptr_t kPage = 4096;
// Far more chunks than a run of one size class needs to reach a page boundary.
constexpr int kMaxTries = 100000;

using HoldFunction = void* (*)(void*);

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "keep") != 0 && std::strcmp(argv[2], "leak") != 0)) {
        std::fprintf(stderr, "usage: %s LIBRARY keep|leak\n", argv[0]);
        return 2;
    }
    void* const library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "could not load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    HoldFunction const hold = reinterpret_cast<HoldFunction>(dlsym(library, "HoldInThreadBlock"));
    if (hold == nullptr) {
        std::fprintf(stderr, "no HoldInThreadBlock in %s\n", argv[1]);
        return 2;
    }

    void* const heldObject = std::malloc(100);
    // Takes chunks of the block's size until one starts at the suspect offset, then frees it so that the
    // loader's malloc gets it back.
    std::vector<void*> spent;
    spent.reserve(kMaxTries);
    void* target = nullptr;
    while (target == nullptr && static_cast<int>(spent.size()) < kMaxTries) {
        void* const chunk = std::malloc(kBlockSize);
        if (reinterpret_cast<std::uintptr_t>(chunk) % kPage == kSuspectOffset) {
            target = chunk;
        } else {
            spent.push_back(chunk);
        }
    }
    std::free(target);
    void* const block = hold(heldObject);
    for (void* chunk : spent) std::free(chunk);
    if (target == nullptr || block != target) {
        std::fprintf(stderr, "could not place the thread-local block on the page boundary (block %p)\n", block);
        return 3;
    }
    std::printf("the thread-local block is at %p, 16 bytes past a page boundary\n", block);

    if (std::strcmp(argv[2], "leak") == 0) {
        void* volatile dropped = std::malloc(33);
        dropped = nullptr;
        (void)dropped;
    }
    return 0;
}
