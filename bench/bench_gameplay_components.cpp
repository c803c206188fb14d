// The fixed step of 250 actors that animate, think and ride moving platforms (50 platforms carrying four
// riders each, the riders hard-attached), beside the same 250 plain actors with only their motion, and
// beside the 60 Hz budget of one step (16.7 ms).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "InstallEngineComponents.h"
#include "NAIComponent.h"
#include "NBasingComponent.h"
#include "NDefMgr.h"
#include "NDefinedComponent.h"
#include "NEntityFactory.h"
#include "NPlainEntity.h"
#include "NRenderer.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NTexMgr.h"
#include "NTickableManager.h"

namespace {

constexpr int kActors = 250;
constexpr int kRidersPerPlatform = 4;
constexpr float kStep = 1.0f / 60.0f;

// Registers a definition from text alone, with no file read: the name is marked as existing, and
// the parsed file is stored under the same name. Both inserts take the value first and the key
// second.
void AddDefinition(char const* name, std::string const& xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const fileName(name);
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
    defs->files.insert(file, fileName);
}

// Sentences of the behaviours go nowhere: the benchmark measures the components, not the logic core.
void Drop(NString const&, NHandle, NHandle) {}
bool Never(NDefFileNode const&, NHandle, NHandle) { return false; }

// Builds from a list holding one definition. Crowd adds both definitions before the first call,
// and doesn't delete the result itself: its destructor ends all entities through the factory.
NEntity* Build(char const* name) {
    NUtilVector<NHashedString> list;
    list.push(NHashedString(name));
    return NEntityFactory::BuildEntity(list, NHashedString("NPlainEntity"), NHandle(), kNoGUID);
}

// Every actor walks (a looping four-frame sequence) and thinks (two weighted behaviours of steps and
// waits); one in five is a platform, the others ride one.
struct Crowd {
    std::vector<NEntity*> platforms;
    std::vector<NEntity*> riders;

    Crowd() {
        InstallEngineComponents();
        // The hooks are process-wide, so the destructor puts empty ones back.
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Drop, &Drop, &Never, nullptr, nullptr, nullptr});
        // Created under the name the Sprite nodes below refer to. The frames reach x = 48 + 16 =
        // 64 and y = 16, well inside 128 by 128.
        NRenderer::GetInstance()->CreateTexture(128, 128, 0, NHashedString("SHEET"), false, false, false);
        // Shared by both definitions, so platforms and riders carry the same animation and
        // behaviour load and differ only in basing role and velocity.
        std::string const common =
            "<Class Name=\"NPlainEntity\"/><Sprite Name=\"SHEET\" Sheet=\"sheet.bmp\"/><Facing Facing=\"right\"/>"
            "<Anim><Sequence Name=\"Walk\" Duration=\"0.4\" Loop=\"yes\" StartPlaying=\"true\"><Frame W=\"16\" H=\"16\"/><Frame X=\"16\" W=\"16\" H=\"16\"/>"
            "<Frame X=\"32\" W=\"16\" H=\"16\"/><Frame X=\"48\" W=\"16\" H=\"16\"/></Sequence></Anim>"
            "<AI><BehaviorSet><Behavior Name=\"Pace\" Weight=\"2\"><Action Text=\"walk\"/><Wait Time=\"0.3\"/><Action Text=\"turn\"/></Behavior>"
            "<Behavior Name=\"Rest\" Weight=\"1\"><Wait Time=\"0.5\"/></Behavior></BehaviorSet></AI>";
        // The same velocity as the plain actors of the reference get. Riders are given none of
        // their own.
        AddDefinition("platform.ndd", common + "<Basing Role=\"parent\"/><Spatial><Velocity><Vector X=\"20\" Y=\"5\"/></Velocity></Spatial>");
        AddDefinition("rider.ndd", common + "<Basing Role=\"child\"/><Spatial/>");
        // 250 / (4 + 1) = 50 platforms and 50 * 4 = 200 riders. Keep kActors a multiple of five:
        // the division truncates, while the items processed are counted from kActors.
        int const platformCount = kActors / (kRidersPerPlatform + 1);
        for (int p = 0; p < platformCount; ++p) {
            NEntity* const platform = Build("platform.ndd");
            platform->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(40.0f * static_cast<float>(p), 0.0f, 0.0f);
            platforms.push_back(platform);
            for (int r = 0; r < kRidersPerPlatform; ++r) {
                NEntity* const rider = Build("rider.ndd");
                // Riders stand 4 apart, starting at their platform's x: for platform 1 they are at
                // 40, 44, 48 and 52, all at y = -8.
                rider->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(40.0f * static_cast<float>(p) + 4.0f * static_cast<float>(r), -8.0f, 0.0f);
                NBasingComponent* const basing = rider->GetComponent<NBasingComponent>();
                basing->BaseOn(platform->GetHandle());
                // Comes after BaseOn, so the rider already has its base when the attachment is
                // made hard.
                basing->MakeHardAttach();
                riders.push_back(rider);
            }
        }
    }
    // Entities go first, while the definitions, textures and renderer they were built with still
    // exist. The tickable manager outlives the crowd, so actors left behind would be ticked in the
    // next benchmark too.
    ~Crowd() {
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{});
        NDefMgr::DestroyInstance();
        NSerialResource::DestroyInstance();
        NRenderer::DestroyInstance();
        NTexMgr::DestroyInstance();
    }
};

void BM_AnimatedThinkingRidingActorsFixedStep(benchmark::State& state) {
    Crowd crowd;
    NTickableManager* const ticks = NTickableManager::GetInstance();
    // One iteration is one step, so the reported time compares directly with the budget of about
    // 16,667 microseconds. Nothing is reset between iterations: the crowd keeps moving.
    for (auto _ : state) ticks->Tick(kTickGroupFixedStep, kStep);
    benchmark::DoNotOptimize(crowd.riders.front()->GetComponent<NSpatialComponent>()->Game_Curr.Position.x);
    // Counted from what was really built, 50 + 200, and not from the constant.
    state.counters["actors"] = static_cast<double>(crowd.platforms.size() + crowd.riders.size());
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_AnimatedThinkingRidingActorsFixedStep)->Unit(benchmark::kMicrosecond);

// Reference: the same number of plain actors, moving only.
void BM_ReferencePlainActorsFixedStep(benchmark::State& state) {
    // These actors are made with new, outside the factory's BuildEntity, so this function owns
    // them and deletes them after the timed loop.
    std::vector<NPlainEntity*> actors;
    for (int i = 0; i < kActors; ++i) {
        actors.push_back(new NPlainEntity());
        actors.back()->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3(20.0f, 5.0f, 0.0f);
    }
    NTickableManager* const ticks = NTickableManager::GetInstance();
    for (auto _ : state) ticks->Tick(kTickGroupFixedStep, kStep);
    benchmark::DoNotOptimize(actors.front()->GetComponent<NSpatialComponent>()->Game_Curr.Position.x);
    for (NPlainEntity* actor : actors) delete actor;
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_ReferencePlainActorsFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
