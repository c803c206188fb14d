// Building entities of a realistic definition (eight components) through the factory, and restoring
// them from saved blocks, beside a plain `new` of the same entity and components as the reference.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "InstallEngineComponents.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NLifetimeComponent.h"
#include "NNameComponent.h"
#include "NRNGComponent.h"
#include "NRenderableComponent.h"
#include "NSerialResource.h"
#include "NTagComponent.h"
#include "NTimerComponent.h"

namespace {

constexpr int kEntities = 10000;

char const* const kCrate =
    "<GUID GUID=\"assign\"/><Name Name=\"Crate\"/><Tag><Tag Name=\"Breakable\"/><Tag Name=\"Loot\"/></Tag>"
    "<Timer><Timer Name=\"Blink\" Duration=\"2\" Looping=\"true\" Active=\"true\"/></Timer>"
    "<Data><Datum Name=\"Coins\" Type=\"int\" Value=\"5\"/><Datum Name=\"Speed\" Type=\"float\" Value=\"2.5\"/></Data>"
    "<RNG><Rand Name=\"Loot\" Seed=\"guid\"/></RNG><Lifetime Lifetime=\"30\"/><Delete/>";

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    InstallEngineComponents();
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const name("crate.ndd");
    defs->existenceCache.insert(true, name);
    NDefFile file;
    file.LoadXMLFromText(kCrate, static_cast<int>(std::strlen(kCrate)));
    defs->files.insert(file, name);
}

NUtilVector<NHashedString> Definitions() {
    NUtilVector<NHashedString> list;
    list.push(NHashedString("crate.ndd"));
    return list;
}

void BM_BuildFromDefinitions(benchmark::State& state) {
    Setup();
    NUtilVector<NHashedString> const definitions = Definitions();
    std::vector<NEntity*> built(kEntities);
    for (auto _ : state) {
        for (int i = 0; i < kEntities; ++i) built[i] = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), kNoGUID);
        state.PauseTiming();
        for (NEntity* entity : built) delete entity;  // no save: only building is measured
        NSerialResource::DestroyInstance();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_BuildFromDefinitions)->Unit(benchmark::kMillisecond);

void BM_RestoreFromSavedBlocks(benchmark::State& state) {
    Setup();
    NUtilVector<NHashedString> const definitions = Definitions();
    std::vector<NEntity*> built(kEntities);
    // Saved once: every entity's package, with its timers, data, stream positions and lifetime.
    for (int i = 0; i < kEntities; ++i) {
        NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), 0x10000u + i);
        entity->GetComponent<NTimerComponent>()->Tick(kTickGroupFixedStep, 0.75f);
        entity->GetComponent<NRNGComponent>()->RandomFloat(NHashedString("Loot"));
        NEntityFactory::DestroyEntity(entity);
    }
    for (auto _ : state) {
        for (int i = 0; i < kEntities; ++i) built[i] = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), 0x10000u + i);
        state.PauseTiming();
        for (NEntity* entity : built) delete entity;
        state.ResumeTiming();
    }
    NSerialResource::DestroyInstance();
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_RestoreFromSavedBlocks)->Unit(benchmark::kMillisecond);

// Destroying entities whose packages the store already holds, as a room unload does: each destruction
// saves the entity over its earlier package. Beside BM_DeleteUnsaved, the same entities deleted without
// a save. Building them is not timed.
void DestroyEntities(benchmark::State& state, bool save) {
    Setup();
    NUtilVector<NHashedString> const definitions = Definitions();
    std::vector<NEntity*> built(kEntities);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kEntities; ++i) built[i] = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), 0x20000u + i);
        state.ResumeTiming();
        for (NEntity* entity : built) {
            if (save) NEntityFactory::DestroyEntity(entity);
            else delete entity;
        }
    }
    NSerialResource::DestroyInstance();
    state.SetItemsProcessed(state.iterations() * kEntities);
}

void BM_DestroyWithSave(benchmark::State& state) { DestroyEntities(state, true); }
BENCHMARK(BM_DestroyWithSave)->Unit(benchmark::kMillisecond);

void BM_DeleteUnsaved(benchmark::State& state) { DestroyEntities(state, false); }
BENCHMARK(BM_DeleteUnsaved)->Unit(benchmark::kMillisecond);

// The reference: the same entity and eight components made with `new` and attached, nothing read.
void BM_PlainNew(benchmark::State& state) {
    std::vector<NEntity*> built(kEntities);
    for (auto _ : state) {
        for (int i = 0; i < kEntities; ++i) {
            NEntity* const entity = new NEntity();
            entity->AddComponent<NGUIDComponent>();
            entity->AddComponent<NNameComponent>();
            entity->AddComponent<NTagComponent>();
            entity->AddComponent<NTimerComponent>();
            entity->AddComponent<NDataComponent>();
            entity->AddComponent<NRNGComponent>();
            entity->AddComponent<NLifetimeComponent>();
            entity->AddComponent<NDeleteComponent>();
            built[i] = entity;
        }
        state.PauseTiming();
        for (NEntity* entity : built) delete entity;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_PlainNew)->Unit(benchmark::kMillisecond);

}  // namespace
