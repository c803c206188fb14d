// The costs of moving through a campaign and of a crowded room, in the running game (started once in
// this process on a small window of the virtual display, in the campaign every new game starts in):
// - a room load: the region around a room whose cells hold 60 entity instances (the campaign's spawn
//   points), every one of them built, beside the 0.512 s a room scroll takes, which the load must fit
//   well inside (the counter "scroll_share" is the share of the scroll one load takes); and the same
//   load at 15, 60, 240 and 960 instances, each four times the last, whose times should grow four times
//   too (linear in the instances);
// - a map's travel step: the map loaded again (texts, tile atlas and swatches, map file), its layout
//   generated and its start room loaded, beside a plain read of the map file's bytes;
// - the fixed step of the game with 0, 10, 100, 300 and 1,000 live foes (the City's watchmen, pacing on
//   their own minds) spread over the open tiles of the start room, beside the fixed-step budget of
//   1/60 s: the step should grow with the foes no faster than about linearly (1,000 foes within 15
//   times 100), and 100 foes should stay under a millisecond. The hero stands in the room, unhurt.
//   Its label is a hash of the bits of every foe's position after the timed steps: a faster collision
//   space that meets the same contacts in the same order moves the foes the same way, bit for bit, so
//   two builds run the same way must show the same labels.
// Needs a display (xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1); without one each benchmark reports an error.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NCore.h"
#include "NDeleteComponent.h"
#include "NEntityFactory.h"
#include "NGodModeComponent.h"
#include "NMenuMgr.h"
#include "NSpatialComponent.h"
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

// Loads the benchmark's room holding that many instances of the spawn points, once per iteration.
void LoadRoomWithInstances(benchmark::State& state, uint32_t count) {
    RunningGame& running = RunningGame::Get();
    if (!running.error.empty()) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    QuenorGame& game = *running.game;
    WorldRoom& room = game.world.GetRoom(kBenchRoomX, kBenchRoomY);
    room.instances.setSize(0);
    for (uint32_t i = 0; i < count; ++i) {
        RoomEntityInstance instance;
        instance.instanceID = 1 + i % kSpawnPointKinds;
        instance.guid = 0x100u + i;
        instance.cell = RoomCell{kBenchRoomX * 4 + static_cast<int32_t>(i % 4), kBenchRoomY * 2 + static_cast<int32_t>(i / 30 % 2)};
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
    game.DestroyGameEntities(false);
    state.counters["entities"] = static_cast<double>(built);
    // A plain fraction (0.05 is a twentieth of the scroll), from wall time as the player waits it.
    if (state.iterations() > 0) state.counters["scroll_share"] = seconds / (static_cast<double>(state.iterations()) * kRoomScrollSeconds);
    if (built < count) state.SkipWithError("the room's instances were not all built");
}

void BM_LoadRoomWith60EntityInstances(benchmark::State& state) { LoadRoomWithInstances(state, kInstancesPerRoom); }

void BM_LoadRoomWithEntityInstances(benchmark::State& state) { LoadRoomWithInstances(state, static_cast<uint32_t>(state.range(0))); }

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

// The top-left corners of the open places of the start room where a watchman's box fits, on a lattice
// of kFoeLattice pixels, in room coordinates.
constexpr float kFoeLattice = 4.0f;
constexpr float kFoeHalfWidth = 5.0f;  // the watchman's box
constexpr float kFoeHalfHeight = 8.0f;
constexpr float kFixedStepBudgetMs = 1000.0 / 60.0;
// Steps run before the timing: the foes fall to their floors and start pacing.
constexpr int kFoeSettleSteps = 60;
constexpr int kFoeTimedSteps = 120;

bool OpenTile(WorldRoom const& room, float x, float y) {
    int const tx = static_cast<int>(x) / 8, ty = static_cast<int>(y) / 8;
    if (tx < 0 || ty < 0 || tx >= WorldRoom::kWidth || ty >= WorldRoom::kHeight) return false;
    WorldTile const& tile = room.Tile(WorldRoom::kCollisionLayer, tx, ty);
    return !tile.HasCell() || (tile.column == 0 && tile.row == 0);
}

std::vector<NVec3> OpenPlaces(QuenorGame& game) {
    std::vector<NVec3> places;
    WorldComponent const* const place = game.GetWorldComponent();
    WorldRoom const* const room = place != nullptr ? game.world.FindRoomOrNull(place->CurLoc.RoomX, place->CurLoc.RoomY) : nullptr;
    if (room == nullptr) return places;
    for (float y = 2 * kFoeHalfHeight; y + 2 * kFoeHalfHeight < WorldRoom::kPixelHeight; y += kFoeLattice) {
        for (float x = 2 * kFoeHalfWidth; x + 2 * kFoeHalfWidth < WorldRoom::kPixelWidth; x += kFoeLattice) {
            bool open = true;
            for (float dx : {-kFoeHalfWidth, 0.0f, kFoeHalfWidth})
                for (float dy : {-kFoeHalfHeight, 0.0f, kFoeHalfHeight}) open = open && OpenTile(*room, x + dx, y + dy);
            if (open) places.push_back(NVec3(x, y, 0.0f));
        }
    }
    return places;
}

// FNV-1a over the bits of the position's coordinates: equal only when every foe ended where it did.
constexpr uint64_t kMotionHashStart = 0xcbf29ce484222325ull;
uint64_t HashPosition(uint64_t hash, NVec3 const& p) {
    for (float const coordinate : {p.x, p.y, p.z}) {
        uint32_t bits;
        std::memcpy(&bits, &coordinate, sizeof bits);
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xFFu)) * 0x100000001b3ull;
    }
    return hash;
}

// One fixed step of the game as its loop runs it.
void FixedStep(QuenorGame& game) {
    game.simulationTime += game.stepLength;
    game.FixedUpdate();
    game.interpolatedTime = game.simulationTime;
}

void BM_FixedStepWithFoesInTheRoom(benchmark::State& state) {
    RunningGame& running = RunningGame::Get();
    if (!running.error.empty()) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    QuenorGame& game = *running.game;
    if (game.PlayerEntity == nullptr) {
        state.SkipWithError("no hero");
        return;
    }
    if (!(game.stepLength > 0.0f)) game.stepLength = 1.0f / 60.0f;
    if (NGodModeComponent* const god = game.PlayerEntity->GetComponent<NGodModeComponent>()) god->bEnabled = true;
    std::vector<NVec3> const places = OpenPlaces(game);
    size_t const count = static_cast<size_t>(state.range(0));
    if (count > 0 && places.empty()) {
        state.SkipWithError("the start room has no open place");
        return;
    }
    std::vector<NHandle> foes;
    for (size_t i = 0; i < count; ++i) {
        NEntity* const foe = NEntityFactory::BuildEntity<NEntity>(NHashedString("City Watchman.ndd"), NHandle(), kNoGUID);
        if (foe == nullptr) break;
        foes.push_back(foe->GetHandle());
        NSpatialComponent* const at = foe->GetComponent<NSpatialComponent>();
        at->Game_Curr.Position = places[i * places.size() / count];
        at->ResetInterpolation();
    }
    if (foes.size() != count) state.SkipWithError("a watchman was not built");
    for (int i = 0; i < kFoeSettleSteps; ++i) FixedStep(game);
    for (auto _ : state) FixedStep(game);
    int live = 0;
    uint64_t motion = kMotionHashStart;
    for (NHandle const& handle : foes) {
        NEntity* const foe = Cast<NEntity>(handle.GetObject());
        NDeleteComponent* const deletion = foe != nullptr ? foe->GetComponent<NDeleteComponent>() : nullptr;
        if (foe != nullptr && (deletion == nullptr || !deletion->IsDead())) ++live;
        NSpatialComponent* const at = foe != nullptr ? foe->GetComponent<NSpatialComponent>() : nullptr;
        if (at != nullptr) motion = HashPosition(motion, at->Game_Curr.Position);
        if (foe != nullptr) NEntityFactory::DestroyEntity(foe);
    }
    state.counters["live_foes"] = live;
    char label[40];
    std::snprintf(label, sizeof label, "motion %016" PRIx64, motion);
    state.SetLabel(label);
    state.counters["budget_ms"] = kFixedStepBudgetMs;
}

}  // namespace

BENCHMARK(BM_LoadRoomWith60EntityInstances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRoomWithEntityInstances)->Unit(benchmark::kMillisecond)->Arg(15)->Arg(60)->Arg(240)->Arg(960);
BENCHMARK(BM_MapTravelStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapFileBytes)->Unit(benchmark::kMillisecond);
// Two seconds of play each, so that every count is measured over the same stretch of the foes' pacing.
BENCHMARK(BM_FixedStepWithFoesInTheRoom)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Iterations(kFoeTimedSteps);
