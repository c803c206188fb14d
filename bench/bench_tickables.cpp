// Ordering tickables by priority beside std::sort of the same pointers with the same comparison (the
// reference), and a whole tick of the group beside a plain loop that sorts with std::sort and makes the
// same calls. 4,000 tickables of equal priority (the default 0), as a level full of components has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "NTickableManager.h"

namespace {

constexpr int kTickables = 4000;

class BenchTickable : public NTickableEngine {
public:
    int ticks = 0;
    void Tick(uint8_t, float) override { ++ticks; }
    void PostTick(uint8_t, float) override { ++ticks; }
};

bool ByPriority(NTickableBase const* a, NTickableBase const* b) { return a->GetPriority() < b->GetPriority(); }

// The engine group's members, all of priority 0; made once and kept for every benchmark.
std::vector<std::unique_ptr<BenchTickable> >& Tickables() {
    static std::vector<std::unique_ptr<BenchTickable> > tickables;
    if (tickables.empty()) {
        for (int i = 0; i < kTickables; ++i) tickables.push_back(std::make_unique<BenchTickable>());
    }
    return tickables;
}

NUtilVector<NTickableBase*> MembersCopy() {
    NUtilVector<NTickableBase*> list;
    for (auto const& t : Tickables()) list.push(t.get());
    return list;
}

// Nothing changed since the last tick: the manager's sort of the members.
void BM_TickableSortUnchanged(benchmark::State& state) {
    NUtilVector<NTickableBase*> list = MembersCopy();
    for (auto _ : state) {
        SortTickablesByPriority(list);
        benchmark::DoNotOptimize(list.data);
    }
    state.SetItemsProcessed(state.iterations() * kTickables);
}

void BM_TickableSortUnchangedStd(benchmark::State& state) {
    std::vector<NTickableBase*> list;
    for (auto const& t : Tickables()) list.push_back(t.get());
    for (auto _ : state) {
        std::sort(list.begin(), list.end(), ByPriority);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kTickables);
}

// One tickable changes its priority before every sort (up, then back), so each sort has work to do.
void BM_TickableSortOneChanged(benchmark::State& state) {
    NUtilVector<NTickableBase*> list = MembersCopy();
    NTickableBase* const moving = list[kTickables / 2];
    int flip = 0;
    for (auto _ : state) {
        moving->SetPriority((flip ^= 1) != 0 ? -1 : 1);
        SortTickablesByPriority(list);
        benchmark::DoNotOptimize(list.data);
    }
    moving->SetPriority(0);
    state.SetItemsProcessed(state.iterations() * kTickables);
}

void BM_TickableSortOneChangedStd(benchmark::State& state) {
    std::vector<NTickableBase*> list;
    for (auto const& t : Tickables()) list.push_back(t.get());
    NTickableBase* const moving = list[kTickables / 2];
    int flip = 0;
    for (auto _ : state) {
        moving->SetPriority((flip ^= 1) != 0 ? -1 : 1);
        std::sort(list.begin(), list.end(), ByPriority);
        benchmark::DoNotOptimize(list.data());
    }
    moving->SetPriority(0);
    state.SetItemsProcessed(state.iterations() * kTickables);
}

// A whole tick of the group: sort, every Tick, every PostTick, the post pass.
void BM_TickableTick(benchmark::State& state) {
    Tickables();
    NTickableManager* const manager = NTickableManager::GetInstance();
    for (auto _ : state) manager->Tick(kTickGroupEngine, 1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kTickables);
}

void BM_TickableTickStd(benchmark::State& state) {
    std::vector<NTickableBase*> list;
    for (auto const& t : Tickables()) list.push_back(t.get());
    for (auto _ : state) {
        std::sort(list.begin(), list.end(), ByPriority);
        for (NTickableBase* t : list) {
            if (!t->GetSuppressTick()) t->Tick(kTickGroupEngine, 1.0f / 60.0f);
        }
        for (NTickableBase* t : list) {
            if (!t->GetSuppressTick()) t->PostTick(kTickGroupEngine, 1.0f / 60.0f);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTickables);
}

}  // namespace

BENCHMARK(BM_TickableSortUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableSortUnchangedStd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableSortOneChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableSortOneChangedStd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableTickStd)->Unit(benchmark::kMicrosecond);
