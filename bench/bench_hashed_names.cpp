// Hashed names beside a std::unordered_map keyed by text. Compare each benchmark with its "Std" twin.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "NHashedString.h"

namespace {

// Entries in the table now (chains grow with it: 1,024 buckets).
void ReportTableSize(benchmark::State& state) {
    // GetStatistics fills all seven values through references; only two are reported. The table is
    // a single one for the process, so the entries include names registered by benchmarks that ran
    // earlier.
    int buckets = 0, entries = 0, minLength = 0, maxLength = 0;
    float mean = 0, variance = 0, deviation = 0;
    NHashedStringTable::GetInstance()->GetStatistics(buckets, entries, minLength, maxLength, mean, variance, deviation);
    state.counters["entries"] = entries;
    state.counters["meanChain"] = mean;
}

// The same prefix and count give the same texts on each call, and a smaller count gives the start
// of a larger one. After "Existing" with 1000, a call with 10000 therefore brings only 9000 texts
// the table hasn't met.
std::vector<std::string> MakeTexts(char const* prefix, int n) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) texts.push_back(std::string(prefix) + "_Name_" + std::to_string(i));
    return texts;
}

// Registering texts seen for the first time. The table only grows, so the count of runs is fixed and each
// run uses new texts.
void BM_HashedNameRegisterNew(benchmark::State& state) {
    // Static, so it counts on across calls and sizes and no prefix comes back. Without repetitions
    // the 1000 case uses New0 to New2 and the 10000 case New3 to New5, with texts such as
    // "New3_Name_0".
    static int run = 0;
    int const n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building the texts is kept out of the time; only the registration is measured.
        state.PauseTiming();
        std::vector<std::string> const texts = MakeTexts(("New" + std::to_string(run++)).c_str(), n);
        state.ResumeTiming();
        for (std::string const& t : texts) benchmark::DoNotOptimize(NHashedString(t.c_str()).GetValue());
    }
    ReportTableSize(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The map is local, so each size starts empty and grows over its runs, and its rehashing falls
// inside the timed part.
void BM_HashedNameRegisterNewStd(benchmark::State& state) {
    static int run = 0;
    int const n = static_cast<int>(state.range(0));
    std::unordered_map<std::string, uint32_t> table;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> const texts = MakeTexts(("New" + std::to_string(run++)).c_str(), n);
        state.ResumeTiming();
        for (std::string const& t : texts) {
            // The size is read before the insertion, so ids run 0, 1, 2 and so on. The key is
            // rebuilt from the C string because the hashed twin is handed one too.
            auto const inserted = table.emplace(std::string(t.c_str()), static_cast<uint32_t>(table.size()));
            benchmark::DoNotOptimize(inserted.first->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Registering texts that are already in the table: the usual case of names built from constants.
void BM_HashedNameRegisterExisting(benchmark::State& state) {
    std::vector<std::string> const texts = MakeTexts("Existing", static_cast<int>(state.range(0)));
    // The temporary is dropped at once; what counts is that its text is now in the table, so the
    // timed loop meets no new ones.
    for (std::string const& t : texts) NHashedString(t.c_str());
    for (auto _ : state) {
        for (std::string const& t : texts) benchmark::DoNotOptimize(NHashedString(t.c_str()).GetValue());
    }
    ReportTableSize(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashedNameRegisterExistingStd(benchmark::State& state) {
    std::vector<std::string> const texts = MakeTexts("Existing", static_cast<int>(state.range(0)));
    std::unordered_map<std::string, uint32_t> table;
    for (std::string const& t : texts) table.emplace(t, static_cast<uint32_t>(table.size()));
    for (auto _ : state) {
        // The result of find is used without a check, which holds because every text was inserted
        // just above.
        for (std::string const& t : texts) benchmark::DoNotOptimize(table.find(std::string(t.c_str()))->second);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Turning names back into text.
void BM_HashedNameGetString(benchmark::State& state) {
    std::vector<std::string> const texts = MakeTexts("Lookup", static_cast<int>(state.range(0)));
    std::vector<NHashedString> names;
    for (std::string const& t : texts) names.push_back(NHashedString(t.c_str()));
    for (auto _ : state) {
        for (NHashedString const& h : names) benchmark::DoNotOptimize(h.GetString());
    }
    ReportTableSize(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashedNameGetStringStd(benchmark::State& state) {
    std::vector<std::string> const texts = MakeTexts("Lookup", static_cast<int>(state.range(0)));
    // Ids are the dense numbers 0 to n - 1, standing in for the hashed values, so the lookup goes
    // from number to text as GetString does.
    std::unordered_map<uint32_t, std::string> table;
    std::vector<uint32_t> ids;
    for (std::string const& t : texts) {
        uint32_t const id = static_cast<uint32_t>(table.size());
        table.emplace(id, t);
        ids.push_back(id);
    }
    for (auto _ : state) {
        for (uint32_t id : ids) benchmark::DoNotOptimize(table.find(id)->second.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Comparing two names against comparing two texts.
void BM_HashedNameCompare(benchmark::State& state) {
    NHashedString const a("CompareLeftName");
    NHashedString const b("CompareRightName");
    for (auto _ : state) {
        // The operands don't change, so the result must count as used or the comparison could be
        // dropped.
        benchmark::DoNotOptimize(a == b);
        benchmark::ClobberMemory();
    }
}

void BM_HashedNameCompareStd(benchmark::State& state) {
    std::string const a("CompareLeftName");
    // Same length as the left text (15 characters) and different only in the last one, so neither
    // the length nor an early character settles the comparison.
    std::string const b("CompareLeftNamf");
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
        benchmark::ClobberMemory();
    }
}

// Four threads resolving and looking up names while the table holds 100k and then 300k texts, beside a
// std::unordered_map guarded by a std::mutex (the plain way to share a table between threads). Thread 0
// fills both before the timed loop; every thread then walks its own quarter of the names.
constexpr int kSharedThreads = 4;

// Parallel views of the same names, tied by index: for i = 7, texts[7] is "Shared_Name_7",
// names[7] is its hashed name, byId maps 7 to the text and byText maps the text to 7. The mutex
// guards the two maps in the timed loops of the Std twins; the hashed cases don't take it.
struct SharedNames {
    std::vector<std::string> texts;
    std::vector<NHashedString> names;
    std::unordered_map<uint32_t, std::string> byId;
    std::unordered_map<std::string, uint32_t> byText;
    std::mutex mutex;

    // Adds only what is lacking: from 100,000 to 300,000 it appends 200,000, and a repeated call
    // with the same or a smaller n does nothing. That matters because the library may call a
    // benchmark function several times to find its iteration count. It takes no lock and can
    // reallocate the vectors and rehash the maps, so no other thread may read them meanwhile.
    void GrowTo(int n) {
        for (int i = static_cast<int>(texts.size()); i < n; ++i) {
            texts.push_back("Shared_Name_" + std::to_string(i));
            names.push_back(NHashedString(texts.back().c_str()));
            byId.emplace(static_cast<uint32_t>(i), texts.back());
            byText.emplace(texts.back(), static_cast<uint32_t>(i));
        }
    }
};

// Made on first use and kept until the program ends, so the names carry over from one shared
// benchmark to the next.
SharedNames& Shared() {
    static SharedNames shared;
    return shared;
}

// The slice of [0, n) this thread walks.
void ThreadSlice(benchmark::State const& state, int n, int& first, int& last) {
    // With n = 100,000 and four threads, per is 25,000 and thread 3 walks 75,000 up to but not
    // including 100,000. A remainder would be walked by no thread, so keep n divisible by the
    // thread count.
    int const per = n / state.threads();
    first = per * state.thread_index();
    last = first + per;
}

void BM_SharedGetString(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    // The threads start the timed loop together, so the others wait there until thread 0 has
    // finished growing. Move no read of the shared containers' contents above the loop.
    if (state.thread_index() == 0) Shared().GrowTo(n);
    for (auto _ : state) {
        int first = 0, last = 0;
        ThreadSlice(state, n, first, last);
        std::vector<NHashedString> const& names = Shared().names;
        for (int i = first; i < last; ++i) benchmark::DoNotOptimize(names[static_cast<size_t>(i)].GetString());
    }
    // Counters of the threads are added up, so one thread reports; if all four did, the figures
    // would come out four times too large.
    if (state.thread_index() == 0) ReportTableSize(state);
    // Each thread gives only its own quarter, and the library sums them to n per iteration.
    state.SetItemsProcessed(state.iterations() * (n / state.threads()));
}

void BM_SharedGetStringStd(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    if (state.thread_index() == 0) Shared().GrowTo(n);
    for (auto _ : state) {
        int first = 0, last = 0;
        ThreadSlice(state, n, first, last);
        SharedNames& shared = Shared();
        for (int i = first; i < last; ++i) {
            // Taken anew for each name, 25,000 times per thread and iteration at n = 100,000, as
            // separate callers sharing one table would. One lock around the whole slice would hide
            // that cost.
            std::lock_guard<std::mutex> guard(shared.mutex);
            benchmark::DoNotOptimize(shared.byId.find(static_cast<uint32_t>(i))->second.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * (n / state.threads()));
}

void BM_SharedLookUpExisting(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    if (state.thread_index() == 0) Shared().GrowTo(n);
    for (auto _ : state) {
        int first = 0, last = 0;
        ThreadSlice(state, n, first, last);
        std::vector<std::string> const& texts = Shared().texts;
        // These texts were registered by GrowTo, so this measures finding an entry and adds none.
        for (int i = first; i < last; ++i) benchmark::DoNotOptimize(NHashedString(texts[static_cast<size_t>(i)].c_str()).GetValue());
    }
    if (state.thread_index() == 0) ReportTableSize(state);
    state.SetItemsProcessed(state.iterations() * (n / state.threads()));
}

void BM_SharedLookUpExistingStd(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    if (state.thread_index() == 0) Shared().GrowTo(n);
    for (auto _ : state) {
        int first = 0, last = 0;
        ThreadSlice(state, n, first, last);
        SharedNames& shared = Shared();
        for (int i = first; i < last; ++i) {
            // From the text, as a name is made from a C string.
            std::string const key(shared.texts[static_cast<size_t>(i)].c_str());
            // Locked only after the key is built, so the copying of the text isn't done while
            // other threads wait.
            std::lock_guard<std::mutex> guard(shared.mutex);
            benchmark::DoNotOptimize(shared.byText.find(key)->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * (n / state.threads()));
}

}  // namespace

// Chains grow with every registered text, so the table's size is reported beside each result.
BENCHMARK(BM_HashedNameRegisterExisting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameRegisterExistingStd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameGetString)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameGetStringStd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameCompare);
BENCHMARK(BM_HashedNameCompareStd);
// Placed after the single-threaded hashed cases because its texts stay: 3 * 1000 + 3 * 10000 =
// 33,000 entries, about 32 more per bucket, would lengthen the chains those cases walk.
BENCHMARK(BM_HashedNameRegisterNew)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameRegisterNewStd)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMicrosecond);
// The table only grows: the 100k cases run before the 300k ones.
BENCHMARK(BM_SharedGetString)->Arg(100000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
// Real time is used because a thread waiting for the mutex may use little processor time, and that
// wait is part of what is compared.
BENCHMARK(BM_SharedGetStringStd)->Arg(100000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedLookUpExisting)->Arg(100000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedLookUpExistingStd)->Arg(100000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
// The shared names alone now come to about 293 per bucket, against about 98 at 100,000.
BENCHMARK(BM_SharedGetString)->Arg(300000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedGetStringStd)->Arg(300000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedLookUpExisting)->Arg(300000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedLookUpExistingStd)->Arg(300000)->Threads(kSharedThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);
