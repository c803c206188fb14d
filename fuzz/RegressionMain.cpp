// Runs a libFuzzer target over every file given on the command line (files or folders of files),
// so that the checked-in seed corpus is replayed as an ordinary test in builds without libFuzzer.
//
// Under AddressSanitizer each input is run a second time with its allocations counted: that run must
// free as many blocks as it allocates. A target whose runs keep what they allocate makes libFuzzer run
// every input twice and then scan the whole heap for leaks, which slows fuzzing to a crawl.
//
// A target that keeps a world between inputs tells the outcome of its last input through
// VorkFuzzResultDigest; every input is then replayed once more, in the reverse order, and must come out
// the same after the other inputs as it did first: nothing of one input may carry over to the next.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size);
// Optional (absent in most targets): a digest of what the last input did and left, 0 when not told.
extern "C" uint64_t VorkFuzzResultDigest() __attribute__((weak));

#if defined(__SANITIZE_ADDRESS__)
#define VORK_COUNT_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORK_COUNT_ALLOCATIONS 1
#endif
#endif

namespace {

#if defined(VORK_COUNT_ALLOCATIONS)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(void const volatile*, size_t), void (*freeHook)(void const volatile*));

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
std::atomic<long> gFrees{0};

void CountAllocation(void const volatile*, size_t) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
void CountFree(void const volatile* block) {
    if (block != nullptr && gCounting.load(std::memory_order_relaxed)) gFrees.fetch_add(1, std::memory_order_relaxed);
}
#endif

// Runs the input; under the sanitizer runs it again counting, and reports a run that keeps blocks.
int RunInput(std::vector<uint8_t> const& exact, char const* name) {
    uint8_t const* const data = exact.empty() ? nullptr : exact.data();
    LLVMFuzzerTestOneInput(data, exact.size());
#if defined(VORK_COUNT_ALLOCATIONS)
    // The first run may keep what it sets up once (names registered, services made); the second may not.
    gAllocations = 0;
    gFrees = 0;
    gCounting = true;
    LLVMFuzzerTestOneInput(data, exact.size());
    gCounting = false;
    long const kept = gAllocations - gFrees;
    if (kept > 0) {
        std::fprintf(stderr, "%s: a repeated run keeps %ld of its %ld allocations\n", name, kept, gAllocations.load());
        return 1;
    }
#else
    (void)name;
#endif
    return 0;
}

struct Replayed {
    std::string name;
    std::vector<uint8_t> bytes;
    uint64_t digest;
};

int RunFile(std::filesystem::path const& path, std::vector<Replayed>& replayed) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so the sanitizer sees any read past its end.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    int const failures = RunInput(exact, path.c_str());
    if (VorkFuzzResultDigest != nullptr) replayed.push_back(Replayed{path.string(), exact, VorkFuzzResultDigest()});
    return failures;
}

// Every input again, last first, each after all the others: the outcome must be the one of its first run.
int ReplayInReverse(std::vector<Replayed> const& replayed) {
    int failures = 0;
    for (size_t i = replayed.size(); i-- > 0;) {
        Replayed const& input = replayed[i];
        LLVMFuzzerTestOneInput(input.bytes.empty() ? nullptr : input.bytes.data(), input.bytes.size());
        uint64_t const again = VorkFuzzResultDigest();
        if (again != input.digest) {
            std::fprintf(stderr, "%s: after the other inputs it ends as %016llx, first as %016llx\n", input.name.c_str(),
                         static_cast<unsigned long long>(again), static_cast<unsigned long long>(input.digest));
            ++failures;
        }
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(VORK_COUNT_ALLOCATIONS)
    __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &CountFree);
#endif
    int failures = 0;
    int runs = 0;
    std::vector<Replayed> replayed;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (auto const& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    failures += RunFile(entry.path(), replayed);
                    ++runs;
                }
            }
        } else {
            failures += RunFile(arg, replayed);
            ++runs;
        }
    }
    // Also the empty input, which every reader must survive.
    failures += RunInput(std::vector<uint8_t>(), "the empty input");
    failures += ReplayInReverse(replayed);
    std::printf("replayed %d inputs\n", runs);
    return failures == 0 ? 0 : 1;
}
