// The per-step work of actors and their small components, each beside a plain reference in the same
// program: a fixed step of plain entities through the tickable manager against a loop over bare
// positions; condition keywords through the engine's handler against a std::unordered_map of functions;
// player-controller queries against asking the control configuration directly.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineConditionHandler.h"
#include "NControlConfig.h"
#include "NEntityFactory.h"
#include "NPhysicsComponent.h"
#include "NPlainEntity.h"
#include "NPlayerControllerComponent.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"

namespace {

constexpr int kActors = 1000;
constexpr float kStep = 1.0f / 60.0f;

// Three tickables each (the actor, its camera and spatial components); run at two sizes, because the
// time per actor should not grow with the number of actors.
void BM_PlainEntitiesFixedStep(benchmark::State& state) {
    int const count = static_cast<int>(state.range(0));
    std::vector<NPlainEntity*> actors;
    for (int i = 0; i < count; ++i) {
        actors.push_back(new NPlainEntity());
        actors.back()->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3(1.0f, 0.5f, 0.0f);
    }
    NTickableManager* const ticks = NTickableManager::GetInstance();
    for (auto _ : state) ticks->Tick(kTickGroupFixedStep, kStep);
    benchmark::DoNotOptimize(actors.front()->GetComponent<NSpatialComponent>()->Game_Curr.Position.x);
    for (NPlainEntity* actor : actors) delete actor;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainEntitiesFixedStep)->Arg(250)->Arg(kActors);

// Reference: the same motion over bare arrays, with no entity, component or tickable around it.
void BM_ReferenceBarePositionsStep(benchmark::State& state) {
    struct Body {
        float px, py, pz, vx, vy, vz;
    };
    std::vector<Body> bodies(kActors, Body{0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f});
    for (auto _ : state) {
        for (Body& b : bodies) {
            b.px += b.vx * kStep;
            b.py += b.vy * kStep;
            b.pz += b.vz * kStep;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(bodies.front().px);
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_ReferenceBarePositionsStep);

void BM_EngineConditionKeyword(benchmark::State& state) {
    NEntity entity;
    entity.AddComponent<NPhysicsComponent>()->bGrounded = true;
    NUtilVector<NString> words;
    words.push(NString("grounded"));
    NHashedString const keyword("grounded");
    for (auto _ : state) {
        bool result = false;
        benchmark::DoNotOptimize(EngineConditionHandler(result, keyword, words, entity.GetHandle(), NHandle()));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_EngineConditionKeyword);

// Reference: a keyword table of the standard library, looked up by the keyword's text.
void BM_ReferenceUnorderedMapKeyword(benchmark::State& state) {
    bool grounded = true;
    std::unordered_map<std::string, std::function<bool()>> table;
    for (char const* name : {"data", "canspawn", "canmove", "facingplayer", "roll", "foundtarget", "hastag"}) table[name] = [] { return false; };
    table["grounded"] = [&grounded] { return grounded; };
    std::string const keyword("grounded");
    for (auto _ : state) {
        auto const found = table.find(keyword);
        benchmark::DoNotOptimize(found != table.end() && found->second());
    }
}
BENCHMARK(BM_ReferenceUnorderedMapKeyword);

void SetUpControls() {
    NControlConfig* const config = NControlConfig::GetInstance();
    if (config->GetControlGroup(NHashedString("Gameplay")) != nullptr) return;
    config->AddControlGroup(NHashedString("Gameplay"), false, true, false, false);
    for (char const* name : {"MoveLeft", "MoveRight", "Jump", "Attack", "Item", "Crouch"}) config->AddNamedControl(NHashedString("Gameplay"), NHashedString(name), false);
}

void BM_PlayerControllerHeld(benchmark::State& state) {
    SetUpControls();
    NPlayerControllerComponent controller;
    NHashedString const group("Gameplay"), jump("Jump");
    for (auto _ : state) benchmark::DoNotOptimize(controller.IsControlHeld(group, jump));
}
BENCHMARK(BM_PlayerControllerHeld);

// Reference: the control configuration asked directly, without the controller and the pause test.
void BM_ReferenceControlConfigHeld(benchmark::State& state) {
    SetUpControls();
    NControlConfig* const config = NControlConfig::GetInstance();
    NHashedString const group("Gameplay"), jump("Jump");
    for (auto _ : state) benchmark::DoNotOptimize(config->IsControlHeld(group, jump, 0.5f));
}
BENCHMARK(BM_ReferenceControlConfigHeld);

}  // namespace
