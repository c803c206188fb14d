// The level generator's cost per map: one whole map generated from the test library of data/game (region
// chain, cell layouts, room placement), beside the least any generator pays for the same map (copying
// the same number of chunks into the same number of rooms) and beside the aim of 10 ms per map, so that
// travel between maps never stalls on generation.

#include <benchmark/benchmark.h>

#include <vector>

#include "GenTestLibrary.h"
#include "LevelGenerator.h"

namespace {

constexpr double kAimMs = 10.0;

bool LoadOnce(World& world) { return world.chunks.count > 0 || GenTest::LoadGenTestLibrary(world); }

World& Library() {
    static World world;
    return world;
}

void BM_GenerateMap(benchmark::State& state) {
    World& world = Library();
    if (!LoadOnce(world)) {
        state.SkipWithError("Quenor.npk is not built beside the benchmark");
        return;
    }
    unsigned int seed = 1;
    double rooms = 0;
    for (auto _ : state) {
        world.rooms.clear();
        CampaignMap map = GenTest::GenTestMap();
        NMersenne generator(seed++);
        if (!GenerateMapLayout(world, map, generator, nullptr, nullptr)) state.SkipWithError("a map failed to generate");
        benchmark::DoNotOptimize(world.rooms.count);
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next()) rooms += column.node->value.count;
    }
    state.counters["rooms"] = rooms / static_cast<double>(state.iterations());
    state.counters["aim_ms"] = kAimMs;
}

// The rooms of one generated map (seed 1) filled again chunk by chunk, with no layout: what stamping
// alone costs.
void BM_CopyChunksIntoRooms(benchmark::State& state) {
    World& world = Library();
    if (!LoadOnce(world)) {
        state.SkipWithError("Quenor.npk is not built beside the benchmark");
        return;
    }
    world.rooms.clear();
    CampaignMap map = GenTest::GenTestMap();
    NMersenne generator(1);
    if (!GenerateMapLayout(world, map, generator, nullptr, nullptr)) state.SkipWithError("a map failed to generate");
    std::vector<GenTest::Room> rooms;
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
        for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) rooms.push_back(GenTest::Room(column.node->key, entry.node->key));
    LayoutChunk const& chunk = world.chunks.root->value.root->value;
    World target;
    for (auto _ : state) {
        target.rooms.clear();
        for (GenTest::Room const& r : rooms) {
            WorldRoom& room = target.GetRoom(r.first, r.second);
            for (int q = 0; q < 4; ++q)
                for (int l = 0; l < LayoutChunk::kLayers; ++l)
                    for (int x = 0; x < LayoutChunk::kWidth; ++x)
                        for (int y = 0; y < 12 + 2 * (q & 1); ++y) room.Tile(l, (q >> 1) * 16 + x, (q & 1) * 12 + y) = chunk.Tile(l, x, y);
        }
        benchmark::DoNotOptimize(target.rooms.count);
    }
    state.counters["rooms"] = static_cast<double>(rooms.size());
}

}  // namespace

BENCHMARK(BM_GenerateMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyChunksIntoRooms)->Unit(benchmark::kMillisecond);
