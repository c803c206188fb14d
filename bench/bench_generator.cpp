// The level generator's cost per map: one whole map generated from the test library of data/game (region
// chain, cell layouts, room placement), beside the least any generator pays for the same map (copying
// the same number of chunks into the same number of rooms) and beside the aim of 10 ms per map, so that
// travel between maps never stalls on generation. The aim holds for the slow maps too: the maps of the
// first 600 seeds, each timed, give the percentiles (p50, p90, p99 and the slowest), and digests of what
// they hold (the layout checksum the generator's tests pin for the first seeds, and every tile of every
// layer with the rooms' instances and the regions' spawns), so that a faster generator can show it still makes the same maps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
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

constexpr unsigned int kSeeds = 600;

double ThreadCPUMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// FNV-1a over every tile of every layer of every room, with the rooms' instances and links (room map order).
uint32_t WholeMapDigest(World const& world) {
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    };
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next()) {
        for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
            WorldRoom const& room = entry.node->value;
            mix(static_cast<uint32_t>(column.node->key));
            mix(static_cast<uint32_t>(entry.node->key));
            for (WorldTile const& t : room.tiles) {
                mix(static_cast<uint32_t>(t.column));
                mix(static_cast<uint32_t>(t.row));
                mix(static_cast<uint32_t>(t.kind));
                mix(static_cast<uint32_t>(t.swatch));
                mix(static_cast<uint32_t>(t.subpalette));
            }
            for (RoomLink const& link : room.links) {
                mix(static_cast<uint32_t>(link.kind));
                mix(static_cast<uint32_t>(link.destRoomX));
                mix(static_cast<uint32_t>(link.destRoomY));
            }
            for (uint32_t i = 0; i < room.instances.count; ++i) {
                mix(room.instances[i].instanceID);
                mix(room.instances[i].guid);
                mix(static_cast<uint32_t>(room.instances[i].cell.x));
                mix(static_cast<uint32_t>(room.instances[i].cell.y));
            }
        }
    }
    // The regions' spawns, their names by text (hashed values depend on the order names were first met).
    auto mixText = [&mix](NHashedString name) {
        for (char const* c = name.GetString(); c != nullptr && *c != '\0'; ++c) mix(static_cast<uint32_t>(static_cast<unsigned char>(*c)));
        mix(0);
    };
    for (uint32_t r = 0; r < world.activeRegions.count; ++r) {
        NUtilVector<OpportunitySpawn> const& spawns = world.activeRegions[r].spawns;
        for (uint32_t i = 0; i < spawns.count; ++i) {
            mix(spawns[i].SpawnPointGUID);
            for (uint32_t t = 0; t < spawns[i].Templates.count; ++t) mixText(spawns[i].Templates[t]);
            for (uint32_t t = 0; t < spawns[i].Tags.count; ++t) mixText(spawns[i].Tags[t]);
        }
    }
    return h;
}

// One iteration generates the maps of seeds 1 to 600, each timed on its own.
void BM_GenerateMapsOfSixHundredSeeds(benchmark::State& state) {
    World& world = Library();
    if (!LoadOnce(world)) {
        state.SkipWithError("Quenor.npk is not built beside the benchmark");
        return;
    }
    std::vector<double> ms, cpuMs;
    uint32_t layouts = 2166136261u, wholeMaps = 2166136261u;
    for (auto _ : state) {
        ms.clear();
        cpuMs.clear();
        layouts = wholeMaps = 2166136261u;
        for (unsigned int seed = 1; seed <= kSeeds; ++seed) {
            world.rooms.clear();
            CampaignMap map = GenTest::GenTestMap();
            NMersenne generator(seed);
            double const cpuStarted = ThreadCPUMs();
            auto const started = std::chrono::steady_clock::now();
            bool const ok = GenerateMapLayout(world, map, generator, nullptr, nullptr);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            cpuMs.push_back(ThreadCPUMs() - cpuStarted);
            if (!ok) state.SkipWithError("a map failed to generate");
            layouts = (layouts ^ GenTest::LayoutChecksum(world)) * 16777619u;
            wholeMaps = (wholeMaps ^ WholeMapDigest(world)) * 16777619u;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    auto at = [](std::vector<double> const& v, double q) {
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    state.counters["p50_ms"] = at(ms, 0.50);
    state.counters["p90_ms"] = at(ms, 0.90);
    state.counters["p99_ms"] = at(ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
    // The same from the processor time of this thread, which a loaded machine stretches far less.
    state.counters["cpu_p50_ms"] = at(cpuMs, 0.50);
    state.counters["cpu_p99_ms"] = at(cpuMs, 0.99);
    state.counters["aim_ms"] = kAimMs;
    char digests[64];
    std::snprintf(digests, sizeof(digests), "layouts %08x maps %08x", layouts, wholeMaps);
    state.SetLabel(digests);
}

}  // namespace

BENCHMARK(BM_GenerateMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyChunksIntoRooms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMapsOfSixHundredSeeds)->Unit(benchmark::kMillisecond)->Iterations(1);
