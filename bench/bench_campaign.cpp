// The two costs of moving through a campaign, in the running game (started once in this process on a
// small window of the virtual display, in the campaign every new game starts in):
// - a room load: the region around a room whose cells hold 60 entity instances (the campaign's spawn
//   points), every one of them built, beside the 0.512 s a room scroll takes, which the load must fit
//   well inside (the counter "scroll_share" is the share of the scroll one load takes);
// - a map's travel step: the map loaded again (texts, tile atlas and swatches, map file), its layout
//   generated and its start room loaded, beside a plain read of the map file's bytes.
// Needs a display (xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1); without one each benchmark reports an error.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NCore.h"
#include "NMenuMgr.h"
#include "NStreamMgr.h"
#include "NSubroutineMgr.h"
#include "NewGameTravel.h"
#include "QuenorGame.h"
#include "WorldComponent.h"

namespace {

constexpr double kRoomScrollSeconds = 0.512;
constexpr uint32_t kInstancesPerRoom = 60;
constexpr uint32_t kSpawnPointKinds = 4;  // QP_EntInst_00000001 to 4
// A room out of the generated maps' way, where the benchmark's own room lies.
constexpr int32_t kBenchRoomX = -40;
constexpr int32_t kBenchRoomY = -40;

// The game started once, in a private user folder, and travelled into the first campaign's start room.
struct RunningGame {
    QuenorGame* game = nullptr;
    std::string error;

    static RunningGame& Get() {
        static RunningGame running;
        return running;
    }

    RunningGame() {
        if (std::getenv("DISPLAY") == nullptr) {
            error = "needs a display (run under xvfb-run -a)";
            return;
        }
        char pattern[] = "/tmp/vork_bench_campaign_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "no temporary folder";
            return;
        }
        std::string folder = pattern;
        setenv("VORK_USER_DIR", folder.c_str(), 1);
        setenv("VORK_HEADLESS", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (char const* part : {"/Halvane", "/Ferrowyn", "/Config"}) {
            folder += part;
            mkdir(folder.c_str(), 0700);
        }
        FILE* const file = std::fopen((folder + "/Config.ini").c_str(), "wb");
        if (file == nullptr) {
            error = "the settings cannot be written";
            return;
        }
        std::fputs("DoLogging: false\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 320\r\nHeightWindowed: 240\r\nVSync: false\r\n", file);
        std::fclose(file);
        game = new QuenorGame();
        NCore::SetInstance(game);
        game->preinit();
        game->init();
        game->postinit();
        if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        if (!TravelIntoNewGame(*game)) {
            error = "the new game's travel did not happen";
            return;
        }
        if (game->world.maps.count == 0) error = "the first campaign did not load";
    }
};

void BM_LoadRoomWith60EntityInstances(benchmark::State& state) {
    RunningGame& running = RunningGame::Get();
    if (!running.error.empty()) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    QuenorGame& game = *running.game;
    WorldRoom& room = game.world.GetRoom(kBenchRoomX, kBenchRoomY);
    room.instances.setSize(0);
    for (uint32_t i = 0; i < kInstancesPerRoom; ++i) {
        RoomEntityInstance instance;
        instance.instanceID = 1 + i % kSpawnPointKinds;
        instance.guid = 0x100u + i;
        instance.cell = RoomCell{kBenchRoomX * 4 + static_cast<int32_t>(i % 4), kBenchRoomY * 2 + static_cast<int32_t>(i / 30)};
        room.instances.push(instance);
    }
    uint32_t built = 0;
    auto const started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game.DestroyGameEntities(false);
        game.PendingEntityInstances.setSize(0);
        game.LoadRoom(kBenchRoomX, kBenchRoomY, false);
        built = game.gameEntities.count;
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.counters["entities"] = static_cast<double>(built);
    // A plain fraction (0.05 is a twentieth of the scroll), from wall time as the player waits it.
    if (state.iterations() > 0) state.counters["scroll_share"] = seconds / (static_cast<double>(state.iterations()) * kRoomScrollSeconds);
    if (built < kInstancesPerRoom) state.SkipWithError("the room's instances were not all built");
}

void BM_MapTravelStep(benchmark::State& state) {
    RunningGame& running = RunningGame::Get();
    if (!running.error.empty()) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    WorldComponent* const place = running.game->GetWorldComponent();
    TravelRequest request;
    request.bForceMapReload = true;
    request.bToStartRoom = true;
    for (auto _ : state) benchmark::DoNotOptimize(place->CommitTravel(NString("Transition"), request));
}

void BM_ReadMapFileBytes(benchmark::State& state) {
    RunningGame& running = RunningGame::Get();
    if (!running.error.empty()) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    for (auto _ : state) {
        char* bytes = nullptr;
        int size = 0;
        NStreamMgr::GetInstance()->ReadFile("GenTest.map", &bytes, &size, NStreamMgr::kLookInSources, false);
        benchmark::DoNotOptimize(bytes);
        delete[] bytes;
    }
}

}  // namespace

BENCHMARK(BM_LoadRoomWith60EntityInstances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapTravelStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapFileBytes)->Unit(benchmark::kMillisecond);
