// The engine's containers beside the standard library's. Compare each benchmark with its "Std" twin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "NUtilMap.h"
#include "NUtilVector.h"

namespace {

// Distinct keys in a fixed shuffled order, so every run and both containers see the same sequence.
std::vector<int> ShuffledKeys(int n) {
    std::vector<int> keys(static_cast<size_t>(n));
    // Keys run 3, 10, 17 and so on, so no two are equal; at the largest size used here, 1000000,
    // the last is 6999996, well inside an int.
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = i * 7 + 3;
    // The constant seed is what makes the order repeat between runs. A different standard library
    // may shuffle differently from the same seed, so compare times only within one build.
    std::mt19937 rng(12345);
    std::shuffle(keys.begin(), keys.end(), rng);
    return keys;
}

// Builds and frees one map of every size first, so neither container pays the first page faults of its
// nodes' memory in the timed loop (the one that runs first would otherwise pay for both).
template <class Map> void WarmUp(std::vector<int> const& keys) {
    Map m;
    for (int k : keys) m[k] = k;
}

// One iteration inserts all n keys into an empty map, so the reported time is for n inserts.
// Freeing the nodes is kept out of it by clearing the map while the clock is stopped.
void BM_NUtilMapInsert(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    WarmUp<NUtilMap<int, int> >(keys);
    for (auto _ : state) {
        NUtilMap<int, int> m;
        // Key and value are the same number, so the order of the two arguments makes no
        // difference.
        for (int k : keys) m.insert(k, k);
        benchmark::DoNotOptimize(m.root);
        state.PauseTiming();
        // Without this the destructor at the end of the loop body, which runs with the clock going
        // again, would free all n nodes inside the measurement.
        m.clear();
        state.ResumeTiming();
    }
    // Supplies the n that the complexity fit asked for at registration is computed against.
    state.SetComplexityN(state.range(0));
    // Counts single inserts: 50 iterations at n = 1000 report 50000 items, so the items rate can
    // be compared across sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NUtilMapInsertStd(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    WarmUp<std::map<int, int> >(keys);
    for (auto _ : state) {
        std::map<int, int> m;
        for (int k : keys) m[k] = k;
        benchmark::DoNotOptimize(m.size());
        state.PauseTiming();
        m.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Removes keys last inserted first: keys inserted as 17, 3, 10 leave as 10, 3, 17. Each pass needs
// a full map, so it is rebuilt with the clock stopped; by the end of the pass every key has been
// removed.
void BM_NUtilMapErase(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    std::vector<int> order = keys;
    std::reverse(order.begin(), order.end());
    for (auto _ : state) {
        state.PauseTiming();
        NUtilMap<int, int> m;
        for (int k : keys) m.insert(k, k);
        state.ResumeTiming();
        for (int k : order) m.remove(k);
        benchmark::DoNotOptimize(m.root);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NUtilMapEraseStd(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    std::vector<int> order = keys;
    std::reverse(order.begin(), order.end());
    for (auto _ : state) {
        state.PauseTiming();
        std::map<int, int> m;
        for (int k : keys) m[k] = k;
        state.ResumeTiming();
        // Erases by key rather than by iterator, so the search for the node is timed here as it is
        // in the twin.
        for (int k : order) m.erase(k);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Erasing every key in ascending order (the smallest entry each time), as a queue drained in key order does.
void BM_NUtilMapEraseAscending(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    std::vector<int> order = keys;
    // Only the removal order is sorted; the map is still built from the shuffled keys.
    std::sort(order.begin(), order.end());
    for (auto _ : state) {
        state.PauseTiming();
        NUtilMap<int, int> m;
        for (int k : keys) m.insert(k, k);
        state.ResumeTiming();
        for (int k : order) m.remove(k);
        benchmark::DoNotOptimize(m.root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NUtilMapEraseAscendingStd(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    std::vector<int> order = keys;
    std::sort(order.begin(), order.end());
    for (auto _ : state) {
        state.PauseTiming();
        std::map<int, int> m;
        for (int k : keys) m[k] = k;
        state.ResumeTiming();
        for (int k : order) m.erase(k);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The map is built once, before the loop, since lookups leave the keys in place for every
// iteration.
void BM_NUtilMapFind(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    NUtilMap<int, int> m;
    for (int k : keys) m.insert(k, k);
    for (auto _ : state) {
        int64_t sum = 0;
        // Each key looked up was inserted above, so the result is dereferenced without a check;
        // searching for absent keys would need one.
        for (int k : keys) sum += m.find(k)->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NUtilMapFindStd(benchmark::State& state) {
    std::vector<int> const keys = ShuffledKeys(static_cast<int>(state.range(0)));
    std::map<int, int> m;
    for (int k : keys) m[k] = k;
    for (auto _ : state) {
        // 64 bits are needed: at n = 100000 the values add up to 34999950000, beyond a 32-bit int.
        // Passing the sum on keeps the lookups from being optimised away.
        int64_t sum = 0;
        for (int k : keys) sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each iteration starts from an empty vector with nothing reserved, so growth during the pushes is
// timed, and so is the destructor.
void BM_NUtilVectorPush(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        NUtilVector<int> v;
        for (int i = 0; i < n; ++i) v.push(i);
        benchmark::DoNotOptimize(v.data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NUtilVectorPushStd(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// The four sizes give the n log n fit its points; a benchmark registered with Complexity must also
// call SetComplexityN.
BENCHMARK(BM_NUtilMapInsert)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_NUtilMapInsertStd)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_NUtilMapErase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_NUtilMapEraseStd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
// No fit is requested for the ascending pair, which is why those functions set no complexity size.
BENCHMARK(BM_NUtilMapEraseAscending)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NUtilMapEraseAscendingStd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NUtilMapFind)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NUtilMapFindStd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NUtilVectorPush)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NUtilVectorPushStd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
