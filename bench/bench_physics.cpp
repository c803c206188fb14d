// Fixed steps of platformer physics: actors built through the entity factory from a definition (spatial,
// collision and physics components), driven as a game drives them (walking back and forth, jumping now
// and then), in a room of 2,000 collision elements. The budget is the fixed step of 1/60 s: the physics
// of a whole step should stay well under a millisecond. Two rooms: 2,000 static boxes, each its own
// interface in the collision space (the hard case for a space that visits every interface), and
// 2,000 solid tiles behind one interface, as the game's rooms are held. Run at 50, 200 and 800 actors
// to see how a step grows with the number of actors.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "InstallEngineComponents.h"
#include "NActorEntity.h"
#include "CollisionBenchPlacement.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NDefMgr.h"
#include "NEntityFactory.h"
#include "NFixedStepClock.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kElements = 2000;
constexpr int kRowLength = 100;                     // boxes per floor
constexpr float kBox = 8.0f;                        // box size
constexpr float kFloorSpacing = 64.0f;              // floors are stacked this far apart
constexpr float kRoomWidth = kRowLength * kBox;     // 800

float gNow = 0.0f;
float ClockTime() { return gNow; }
float ClockStep() { return kStep; }
float ClockFraction() { return 1.0f; }

// An actor that walks one way for two seconds, then the other, and jumps every 1.5 s (each its own phase).
class BenchActor : public NActorEntity {
    N_DECLARE_RTTI(BenchActor, NActorEntity)
public:
    float phase = 0.0f;
    BenchActor() : NActorEntity(kEnforce) {}
    // Draws nothing, so it answers no shader parameter.
    bool InformShaderParam(NShaderParamMapping*, NHashedString, NShaderParamInformant*) override { return false; }
    void Tick(uint8_t group, float dt) override {
        if (group != kTickGroupFixedStep) return;
        NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>();
        phase += dt;
        float const direction = static_cast<int>(phase / 2.0f) % 2 == 0 ? 1.0f : -1.0f;
        bool const jump = static_cast<int>(phase / 1.5f) != static_cast<int>((phase - dt) / 1.5f);
        NVec3 input(direction, 0.0f, 0.0f);
        physics->ApplyWallGrip(input.x, dt);
        physics->SetJumpHeld(jump);
        physics->ApplyMovementInput(input, false, false, false, false, dt);
        physics->ProcessJump(input, jump, false);
    }
    void PostTick(uint8_t group, float dt) override {
        if (group != kTickGroupFixedStep) return;
        NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>();
        physics->ApplyWallJumpForce(dt);
        physics->IntegrateSpatial(dt);
        physics->ApplyTerminalVelocity();
        physics->UpdateTimers(dt);
    }
};

NEntity* CreateBenchActor(NHashedString name) { return name == BenchActor::StaticGetClassName() ? new BenchActor() : nullptr; }

void AddDefinition(char const* name, std::string const& xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const fileName(name);
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
    defs->files.insert(file, fileName);
}

// The tiles of a room behind one interface: it offers only the tiles under a sweep's bounds, each solid
// tile's sides grown by the mover's half extents.
class TileFloors : public NCollisionInstance {
public:
    static constexpr int kColumns = kRowLength;
    static constexpr int kRows = 20 * 8;  // 20 floors, 64 units (8 tiles) apart
    std::vector<uint8_t> solid;
    Place origin{NVec3()};

    TileFloors() : solid(kColumns * kRows, 0) {
        SetController(&origin);
        blockList.functions.push(&Blocks);
        for (int floor = 0; floor < 20; ++floor) {
            for (int x = 0; x < kColumns; ++x) solid[(floor * 8 + 7) * kColumns + x] = 1;
        }
    }
    bool Solid(int x, int y) const { return x >= 0 && y >= 0 && x < kColumns && y < kRows && solid[y * kColumns + x] != 0; }
    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface* counterpart,
                                 NCollisionInterface*, NAABB const& bounds) override {
        NCollisionBox const* const box = Cast<NCollisionBox>(counterpart);
        NVec3 const g = box != nullptr ? box->halfExtents : NVec3();
        int const x0 = static_cast<int>(std::floor((bounds.min.x - g.x) / kBox)) - 1, x1 = static_cast<int>(std::floor((bounds.max.x + g.x) / kBox)) + 1;
        int const y0 = static_cast<int>(std::floor((bounds.min.y - g.y) / kBox)) - 1, y1 = static_cast<int>(std::floor((bounds.max.y + g.y) / kBox)) + 1;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (!Solid(x, y)) continue;
                float const l = x * kBox - g.x, t = y * kBox - g.y, r = (x + 1) * kBox + g.x, b = (y + 1) * kBox + g.y;
                if (!Solid(x, y - 1)) out.push(NExpandedCollision::MakeSegment(NVec3(l, t, 0), NVec3(r, t, 0)));
                if (!Solid(x + 1, y)) out.push(NExpandedCollision::MakeSegment(NVec3(r, t, 0), NVec3(r, b, 0)));
                if (!Solid(x, y + 1)) out.push(NExpandedCollision::MakeSegment(NVec3(r, b, 0), NVec3(l, b, 0)));
                if (!Solid(x - 1, y)) out.push(NExpandedCollision::MakeSegment(NVec3(l, b, 0), NVec3(l, t, 0)));
            }
        }
        return true;
    }
    bool TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) override { return false; }
    NAABB GetLocalBounds() override { return NAABB(NVec3(-10000, -10000, -10000), NVec3(10000, 10000, 10000)); }
};

// 20 floors of 100 boxes each: 2,000 blocking boxes, each its own interface.
struct BoxFloors {
    std::vector<std::unique_ptr<Place>> places;
    std::vector<std::unique_ptr<NCollisionBox>> boxes;
    BoxFloors() {
        for (int i = 0; i < kElements; ++i) {
            float const x = (static_cast<float>(i % kRowLength) + 0.5f) * kBox;
            float const y = static_cast<float>(i / kRowLength) * kFloorSpacing + kFloorSpacing - kBox / 2;
            places.push_back(std::make_unique<Place>(NVec3(x, y, 0)));
            boxes.push_back(std::make_unique<NCollisionBox>(NVec3(kBox / 2, kBox / 2, 0), NVec3()));
            boxes.back()->SetController(places.back().get());
            boxes.back()->blockList.functions.push(&Blocks);
            boxes.back()->respondList.functions.push(&Blocks);
        }
    }
};

// Builds the actors standing on the floors (the same floors in both rooms: tops at 64 k + 56).
std::vector<NEntity*> BuildActors(int count) {
    NEntityFactory::ClearRegistries();
    NEntityFactory::RegisterEntityCreator(&CreateBenchActor);
    InstallEngineComponents();
    std::vector<NEntity*> actors;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> floor(0, 19);
    std::uniform_real_distribution<float> across(16.0f, kRoomWidth - 16.0f);
    for (int i = 0; i < count; ++i) {
        std::string const name = "bench_actor_" + std::to_string(i) + ".ndd";
        float const top = static_cast<float>(floor(rng)) * kFloorSpacing + kFloorSpacing - kBox;
        std::string xml = "<Spatial><Position><Vector X=\"" + std::to_string(across(rng)) + "\" Y=\"" + std::to_string(top - 10.0f) + "\"/></Position></Spatial>";
        xml += "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>";
        xml += "<Physics><Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"60\" JumpTime=\"0.5\" ShortJumpScalar=\"0.5\"><Jump Height=\"32\"/></Constants></Physics>";
        AddDefinition(name.c_str(), xml);
        NUtilVector<NHashedString> defs;
        defs.push(NHashedString(name.c_str()));
        NEntity* const actor = NEntityFactory::BuildEntity(defs, BenchActor::StaticGetClassName(), NHandle(), kNoGUID);
        if (actor != nullptr) Cast<BenchActor>(actor)->phase = static_cast<float>(i % 97) * 0.031f;
        actors.push_back(actor);
    }
    return actors;
}

void RunSteps(benchmark::State& state) {
    NTickableManager* const ticks = NTickableManager::GetInstance();
    for (int i = 0; i < 30; ++i) {  // settle: everyone lands and starts walking
        gNow += kStep;
        ticks->Tick(kTickGroupFixedStep, kStep);
    }
    for (auto _ : state) {
        gNow += kStep;
        ticks->Tick(kTickGroupFixedStep, kStep);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    NEntityFactory::DestroyAllEntities();
    NEntityFactory::ClearRegistries();
    NDefMgr::DestroyInstance();
}

void Setup() {
    WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    NFixedStepClock::Set(NFixedStepClock{&ClockTime, &ClockStep, &ClockFraction});
}

// One fixed step of N actors among 2,000 boxes that are each an interface of the collision space.
void BM_PhysicsStepBoxes(benchmark::State& state) {
    Setup();
    BoxFloors room;
    BuildActors(static_cast<int>(state.range(0)));
    RunSteps(state);
}

// One fixed step of N actors on 2,000 tiles behind one interface.
void BM_PhysicsStepTiles(benchmark::State& state) {
    Setup();
    TileFloors room;
    BuildActors(static_cast<int>(state.range(0)));
    RunSteps(state);
}

}  // namespace

BENCHMARK(BM_PhysicsStepBoxes)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepTiles)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
