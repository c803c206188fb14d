// Ordering tickables by priority beside std::sort of the same pointers with the same comparison (the
// reference), and a whole tick of the group beside a plain loop that sorts with std::sort and makes the
// same calls. 4,000 tickables of equal priority (the default 0), as a level full of components has.
// Removing many tickables at once (a room unloading), while idle and during a tick, beside one pass of
// std::remove_if over a std::vector of the same pointers: linear when ten times the tickables take ten
// times as long.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_set>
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

// range(0) tickables registered after the 4,000 that stay, then destroyed in a shuffled order (the order
// a room's entities go in need not be the order they came in). Only the destruction is timed.
std::vector<NTickableBase*> ShuffledNewTickables(int count) {
    Tickables();
    std::vector<NTickableBase*> made;
    for (int i = 0; i < count; ++i) made.push_back(new BenchTickable());
    std::shuffle(made.begin(), made.end(), std::mt19937(12345));
    return made;
}

void BM_TickableRemoveWhileIdle(benchmark::State& state) {
    int const count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<NTickableBase*> const made = ShuffledNewTickables(count);
        state.ResumeTiming();
        for (NTickableBase* t : made) delete t;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same removals from inside a tick: one tickable destroys all the others in its Tick, and the post
// pass compacts the group.
class RoomUnloader : public NTickableEngine {
public:
    std::vector<NTickableBase*> victims;
    void Tick(uint8_t, float) override {
        for (NTickableBase* t : victims) delete t;
        victims.clear();
    }
    void PostTick(uint8_t, float) override {}
};

void BM_TickableRemoveDuringTick(benchmark::State& state) {
    int const count = static_cast<int>(state.range(0));
    NTickableManager* const manager = NTickableManager::GetInstance();
    for (auto _ : state) {
        state.PauseTiming();
        RoomUnloader unloader;
        unloader.SetPriority(-1);
        unloader.victims = ShuffledNewTickables(count);
        state.ResumeTiming();
        manager->Tick(kTickGroupEngine, 1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The reference: the same pointers taken out of a std::vector, order kept, in one pass with a hash set
// of the removed ones.
void BM_TickableRemoveStd(benchmark::State& state) {
    int const count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<NTickableBase*> members;
        for (auto const& t : Tickables()) members.push_back(t.get());
        std::vector<NTickableBase*> removed;
        for (int i = 0; i < count; ++i) removed.push_back(reinterpret_cast<NTickableBase*>(static_cast<uintptr_t>(16 * (i + 1))));
        members.insert(members.end(), removed.begin(), removed.end());
        std::shuffle(removed.begin(), removed.end(), std::mt19937(12345));
        state.ResumeTiming();
        std::unordered_set<NTickableBase*> const gone(removed.begin(), removed.end());
        members.erase(std::remove_if(members.begin(), members.end(), [&](NTickableBase* t) { return gone.count(t) != 0; }), members.end());
        benchmark::DoNotOptimize(members.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_TickableRemoveWhileIdle)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickableRemoveDuringTick)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickableRemoveStd)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickableSortUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableSortUnchangedStd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableSortOneChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableSortOneChangedStd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickableTickStd)->Unit(benchmark::kMicrosecond);
