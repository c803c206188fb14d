// The per-step work of wall crawlers beside a plain reference in the same program: crawlers circling
// blocks (the outer-corner probe, the move with its contacts, a snap at every corner) against as many
// bodies of the same box sliding along a floor by their spatial integration alone (one swept move each).
// Both run in a room of tiles drawn as text, through the same collision space.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "CrawlComponent.h"
#include "engine/collision/PhysicsHarness.h"

namespace {

constexpr int kBodies = 64;
constexpr float kStep = 1.0f / 60.0f;

NDefinedComponent* CreateCrawl(NEntity* entity, NHashedString word) {
    return NString(word).EqualsNoCase("Crawl") ? entity->TryAddComponent<CrawlComponent>() : nullptr;
}

// kBodies two-tile blocks in rows, 4 tiles apart, with a floor under everything.
std::vector<std::string> BlockField() {
    std::vector<std::string> rows(4 * (kBodies / 16) + 4, std::string(16 * 4 + 2, '.'));
    for (int i = 0; i < kBodies; ++i) {
        int const x = 1 + 4 * (i % 16), y = 1 + 4 * (i / 16);
        rows[y][x] = rows[y][x + 1] = rows[y + 1][x] = rows[y + 1][x + 1] = '#';
    }
    for (char& c : rows.back()) c = '#';
    return rows;
}

struct Scene {
    std::unique_ptr<PhysicsHarness::TextRoom> room;
    std::vector<NEntity*> bodies;

    explicit Scene(bool crawlers) {
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        InstallEngineComponents();
        RegisterComponentCreator(&CreateCrawl);
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
        room.reset(new PhysicsHarness::TextRoom(BlockField()));
        room->SetCollisionFilterType(CrawlComponent::kSurfaceMask);  // the filter bit of the world's tiles
        std::string const box = "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"3\" Y=\"3\"/></Extents></Primitive></Collision>";
        EntityTest::AddDefinition("crawler.ndd", ("<Spatial/>" + box + "<Crawl/>").c_str());
        EntityTest::AddDefinition("slider.ndd", ("<Spatial/>" + box).c_str());
        float const floorY = static_cast<float>(BlockField().size() - 1) * 8.0f;
        for (int i = 0; i < kBodies; ++i) {
            float const x = 8.0f + 32.0f * static_cast<float>(i % 16) + 8.0f, y = 8.0f + 32.0f * static_cast<float>(i / 16);
            NEntity* const e = NEntityFactory::BuildEntity(EntityTest::Defs({crawlers ? "crawler.ndd" : "slider.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
            NSpatialComponent* const s = e->GetComponent<NSpatialComponent>();
            // A crawler on top of its block; a slider on the floor, gliding along it.
            s->Game_Curr.Position = crawlers ? NVec3(x, y - 3.0f - 0.5f, 0.0f) : NVec3(16.0f * static_cast<float>(i), floorY - 3.0f - 0.02f, 0.0f);
            s->Game_Curr.Velocity = crawlers ? NVec3() : NVec3(32.0f, 0.0f, 0.0f);
            s->ResetInterpolation();
            if (crawlers) e->GetComponent<CrawlComponent>()->SetSide(CrawlComponent::kSideUp);
            bodies.push_back(e);
        }
    }
    ~Scene() {
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        NDefMgr::DestroyInstance();
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
    }
};

void BM_CrawlersCirclingBlocks(benchmark::State& state) {
    Scene scene(true);
    for (auto _ : state) {
        for (NEntity* e : scene.bodies) {
            CrawlComponent* const crawl = e->GetComponent<CrawlComponent>();
            crawl->UpdateCrawl(kStep);
            crawl->IntegrateCrawl(kStep);
        }
    }
    int attached = 0;
    for (NEntity* e : scene.bodies) attached += e->GetComponent<CrawlComponent>()->bCrawling ? 1 : 0;
    state.counters["attached"] = attached;
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_CrawlersCirclingBlocks);

// Reference: the same boxes moved by their spatial integration alone, one swept move per step.
void BM_ReferenceSlidersIntegrated(benchmark::State& state) {
    Scene scene(false);
    for (auto _ : state) {
        for (NEntity* e : scene.bodies) {
            NSpatialComponent* const s = e->GetComponent<NSpatialComponent>();
            s->Game_Curr.Velocity.x = 32.0f;
            if (s->Game_Curr.Position.x > 480.0f) s->Game_Curr.Position.x -= 480.0f;  // stays over the floor
            s->Integrate(kStep);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_ReferenceSlidersIntegrated);

}  // namespace
