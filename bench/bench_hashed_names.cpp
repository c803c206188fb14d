// Hashed names beside a std::unordered_map keyed by text. Compare each benchmark with its "Std" twin.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "NHashedString.h"

namespace {

// Entries in the table now (chains grow with it: 1,024 buckets).
void ReportTableSize(benchmark::State& state) {
    int buckets = 0, entries = 0, minLength = 0, maxLength = 0;
    float mean = 0, variance = 0, deviation = 0;
    NHashedStringTable::GetInstance()->GetStatistics(buckets, entries, minLength, maxLength, mean, variance, deviation);
    state.counters["entries"] = entries;
    state.counters["meanChain"] = mean;
}

std::vector<std::string> MakeTexts(char const* prefix, int n) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) texts.push_back(std::string(prefix) + "_Name_" + std::to_string(i));
    return texts;
}

// Registering texts seen for the first time. The table only grows, so the count of runs is fixed and each
// run uses new texts.
void BM_HashedNameRegisterNew(benchmark::State& state) {
    static int run = 0;
    int const n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> const texts = MakeTexts(("New" + std::to_string(run++)).c_str(), n);
        state.ResumeTiming();
        for (std::string const& t : texts) benchmark::DoNotOptimize(NHashedString(t.c_str()).GetValue());
    }
    ReportTableSize(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashedNameRegisterNewStd(benchmark::State& state) {
    static int run = 0;
    int const n = static_cast<int>(state.range(0));
    std::unordered_map<std::string, uint32_t> table;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> const texts = MakeTexts(("New" + std::to_string(run++)).c_str(), n);
        state.ResumeTiming();
        for (std::string const& t : texts) {
            auto const inserted = table.emplace(std::string(t.c_str()), static_cast<uint32_t>(table.size()));
            benchmark::DoNotOptimize(inserted.first->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Registering texts that are already in the table: the usual case of names built from constants.
void BM_HashedNameRegisterExisting(benchmark::State& state) {
    std::vector<std::string> const texts = MakeTexts("Existing", static_cast<int>(state.range(0)));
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
        benchmark::DoNotOptimize(a == b);
        benchmark::ClobberMemory();
    }
}

void BM_HashedNameCompareStd(benchmark::State& state) {
    std::string const a("CompareLeftName");
    std::string const b("CompareLeftNamf");
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Chains grow with every registered text, so the table's size is reported beside each result.
BENCHMARK(BM_HashedNameRegisterExisting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameRegisterExistingStd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameGetString)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameGetStringStd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameCompare);
BENCHMARK(BM_HashedNameCompareStd);
BENCHMARK(BM_HashedNameRegisterNew)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedNameRegisterNewStd)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMicrosecond);
