// Swept moves through the collision space. The space's broad phase (a uniform grid, filed again once
// per fixed step) hands a sweep only the shapes near it: compare BM_SweepInRoom with
// BM_BoundsScanReference, a plain scan of the same number of 2D boxes that rejects each by bounds (the
// least any unpartitioned query does), and BM_SweepStep with the fixed-step budget (1/60 s; the
// collision part of a step should stay well under a millisecond), and BM_SweepStepTiles with the same
// steps where the room's tiles are one interface. Each step advances the fixed-step clock, as the game's
// loop does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "CollisionBenchPlacement.h"
#include "NCollisionBox.h"
#include "NCollisionSpace.h"
#include "NFixedStepClock.h"

namespace {

float gStepTime = 0.0f;
float StepTime() { return gStepTime; }

constexpr float kSpacing = 16.0f;  // 8-unit boxes with 8-unit gaps between them
constexpr int kColumns = 50;

// A room of blocking 8 x 8 boxes on a grid, and movers of the same size starting in the gaps.
struct Room {
    std::vector<std::unique_ptr<Place>> places;
    std::vector<std::unique_ptr<NCollisionBox>> boxes;
    std::vector<NCollisionBox*> movers;
    std::vector<NVec3> steps;

    Room(int elements, int moverCount) {
        for (int i = 0; i < elements; ++i) Add(NVec3(static_cast<float>(i % kColumns) * kSpacing, static_cast<float>(i / kColumns) * kSpacing, 0), true);
        if (moverCount == 0) return;
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> cell(0, elements - 1);
        std::uniform_real_distribution<float> speed(-4.0f, 4.0f);  // units per fixed step: a fast actor
        for (int i = 0; i < moverCount; ++i) {
            int const c = cell(rng);
            NVec3 const gap(static_cast<float>(c % kColumns) * kSpacing + kSpacing / 2, static_cast<float>(c / kColumns) * kSpacing + kSpacing / 2, 0);
            movers.push_back(Add(gap, false));
            steps.push_back(NVec3(speed(rng), speed(rng), 0));
        }
    }
    NCollisionBox* Add(NVec3 const& at, bool blocking) {
        places.push_back(std::make_unique<Place>(at));
        boxes.push_back(std::make_unique<NCollisionBox>(NVec3(blocking ? 4.0f : 3.0f, blocking ? 4.0f : 3.0f, 0), NVec3()));
        NCollisionBox* const box = boxes.back().get();
        box->SetController(places.back().get());
        if (blocking) box->blockList.functions.push(&Blocks);
        return box;
    }
    // One fixed step: every mover sweeps by its step and takes the end of the sweep; a blocked mover
    // turns round so the scene keeps moving.
    void Step(NUtilVector<NCollisionResult>& results) {
        NFixedStepClock::Set(NFixedStepClock{&StepTime, nullptr, nullptr});
        gStepTime += 1.0f / 60.0f;
        uint64_t const flags = 0, mask = ~0ull;
        NCollisionSpace* const space = NCollisionSpace::GetInstance();
        for (size_t i = 0; i < movers.size(); ++i) {
            Place* const place = static_cast<Place*>(movers[i]->GetController());
            results.count = 0;
            if (!space->Sweep(results, movers[i], place->position, place->position + steps[i], &flags, &mask)) steps[i] = -steps[i];
            place->position = results[results.count - 1].point;
        }
    }
};

void BM_SweepInRoom(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)), 1);
    NUtilVector<NCollisionResult> results;
    for (auto _ : state) {
        room.Step(results);
        benchmark::DoNotOptimize(results.data);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetComplexityN(state.range(0));
}

// The reference: one pass over as many boxes, rejecting each by a 2D bounds test against a swept box.
void BM_BoundsScanReference(benchmark::State& state) {
    struct Box {
        float minX, minY, maxX, maxY;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < state.range(0); ++i) {
        float const x = static_cast<float>(i % kColumns) * kSpacing, y = static_cast<float>(i / kColumns) * kSpacing;
        boxes.push_back({x - 4, y - 4, x + 4, y + 4});
    }
    Box const swept{kSpacing / 2 - 7, kSpacing / 2 - 7, kSpacing / 2 + 7, kSpacing / 2 + 7};
    for (auto _ : state) {
        int near = 0;
        for (Box const& b : boxes) near += !(b.minX > swept.maxX || b.minY > swept.maxY || swept.minX > b.maxX || swept.minY > b.maxY);
        benchmark::DoNotOptimize(near);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetComplexityN(state.range(0));
}

// A fixed step of many movers in a room of 2,000 boxes.
void BM_SweepStep(benchmark::State& state) {
    Room room(2000, static_cast<int>(state.range(0)));
    NUtilVector<NCollisionResult> results;
    for (auto _ : state) room.Step(results);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The shape rooms have in the game: the tiles are one collision interface that expands only the tiles
// under a sweep's bounds (8-unit tiles, each solid one offering its four sides), and the actors are boxes.
class TileGrid : public NCollisionInstance {
public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 50;
    static constexpr float kTile = 8.0f;
    std::vector<uint8_t> solid;
    Place origin{NVec3()};

    TileGrid() : solid(kWidth * kHeight, 0) {
        SetController(&origin);
        blockList.functions.push(&Blocks);
        // Pillars on every other tile of every other row, and a solid border: 2,000 solid tiles with
        // open lanes between them.
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                bool const border = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
                bool const pillar = (x % 2 == 0 && y % 2 == 0);
                if ((border || pillar) && count < 2000) solid[y * kWidth + x] = 1, ++count;
            }
        }
    }
    static int Cell(float v, int limit) {
        int const c = static_cast<int>(std::floor(v / kTile));
        return c < 0 ? 0 : (c >= limit ? limit - 1 : c);
    }
    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface* counterpart,
                                 NCollisionInterface*, NAABB const& bounds) override {
        NCollisionBox const* const box = Cast<NCollisionBox>(counterpart);
        NVec3 const grow = box != nullptr ? box->halfExtents : NVec3();
        for (int y = Cell(bounds.min.y - kTile, kHeight); y <= Cell(bounds.max.y + kTile, kHeight); ++y) {
            for (int x = Cell(bounds.min.x - kTile, kWidth); x <= Cell(bounds.max.x + kTile, kWidth); ++x) {
                if (!solid[y * kWidth + x]) continue;
                float const x0 = x * kTile - grow.x, y0 = y * kTile - grow.y, x1 = (x + 1) * kTile + grow.x, y1 = (y + 1) * kTile + grow.y;
                NVec3 const k[4] = {NVec3(x0, y0, 0), NVec3(x1, y0, 0), NVec3(x1, y1, 0), NVec3(x0, y1, 0)};
                for (int i = 0; i < 4; ++i) out.push(NExpandedCollision::MakeSegment(k[i], k[(i + 1) % 4]));
            }
        }
        return true;
    }
    bool TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) override { return false; }
    NAABB GetLocalBounds() override { return NAABB(NVec3(-10000, -10000, -10000), NVec3(10000, 10000, 10000)); }
};

// A fixed step of many actors in a room of 2,000 solid tiles held by one tile interface.
void BM_SweepStepTiles(benchmark::State& state) {
    TileGrid grid;
    Room actors(0, 0);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> column(0, TileGrid::kWidth / 2 - 2), row(0, TileGrid::kHeight / 2 - 2);
    std::uniform_real_distribution<float> speed(-4.0f, 4.0f);
    for (int i = 0; i < state.range(0); ++i) {
        // Odd tiles are open lanes: start in one.
        NVec3 const at((2 * column(rng) + 1.5f) * TileGrid::kTile, (2 * row(rng) + 1.5f) * TileGrid::kTile, 0);
        actors.movers.push_back(actors.Add(at, false));
        actors.movers.back()->halfExtents = NVec3(2, 2, 0);
        actors.steps.push_back(NVec3(speed(rng), speed(rng), 0));
    }
    NUtilVector<NCollisionResult> results;
    for (auto _ : state) actors.Step(results);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SweepStepTiles)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepInRoom)->Arg(500)->Arg(2000)->Arg(8000)->Complexity();
BENCHMARK(BM_BoundsScanReference)->Arg(500)->Arg(2000)->Arg(8000)->Complexity();
BENCHMARK(BM_SweepStep)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
