// The trial room ready to be drawn, as the game's scene would hold it: the game's main camera (orthographic,
// one world pixel a screen pixel, -y up as the game sets it), the world entity and the dynamic world
// entity with their layer meshes in their render groups (the world material a test double), and the
// trial campaign loaded. Open it once the renderer, its render path and Quenor.npk are there. Shared by
// the world's draw tests and its benchmark.
#pragma once

#include <cstring>

#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NEntityFactory.h"
#include "NRenderPathLoader.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "NTexMgr.h"
#include "NTextureImageDecoder.h"
#include "TileAtlasMaterial.h"
#include "TrialCampaign.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace WorldTest {

// The world entity as "World.ndd" makes it: renderable, camera, collision, spatial and world components.
inline WorldEntity* NewWorldEntityAsTheGameBuildsIt() {
    WorldEntity* const entity = new WorldEntity(kEnforce);
    entity->AddComponent<NRenderableComponent>();
    entity->AddComponent<NCameraComponent>();
    entity->AddComponent<NCollisionComponent>();
    entity->AddComponent<NSpatialComponent>();
    entity->AddComponent<WorldComponent>();
    entity->PostBuildEntity();
    return entity;
}

// A render path that clears to black and draws the world's three layer groups, and the trial sheet as
// the tile atlas "Texture_WorldTiles"; needs the renderer on a window and Quenor.npk mounted.
inline bool BuildWorldLayerRenderPath() {
    NTextureImageDecoder::Install();
    ClearRenderPathAssetCreators();
    RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
    char const xml[] =
        "<settarget><clear Color=\"#000000\" /><draw><group Name=\"World Layer 0 Group\" /><group Name=\"World Layer 1 Group\" />"
        "<group Name=\"World Layer 2 Group\" /></draw></settarget>";
    NDefFile path;
    path.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    BuildRenderPath(path);
    return NTexMgr::GetInstance()->LoadTexture("TrialTiles.bmp", NHashedString("Texture_WorldTiles"), nullptr) != nullptr;
}

class TrialScene {
public:
    static constexpr int kWidth = WorldRoom::kPixelWidth;
    static constexpr int kHeight = WorldRoom::kPixelHeight;

    World world;
    NCamera* camera = nullptr;
    WorldEntity* worldEntity = nullptr;
    DynWorldEntity* dynEntity = nullptr;

    TrialScene() : savedHooks(NEntityFactory::GetGameHooks()) {}
    ~TrialScene() { Close(); }

    // False when the trial campaign cannot be loaded.
    bool Open() {
        Current() = this;
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
        camera = new NCamera(60.0f, float(kWidth) / float(kHeight), 0.01f, 1000.0f);
        camera->SetProjection(true, float(kHeight));
        camera->SetPosition(NVec3(kWidth / 2.0f, kHeight / 2.0f, -100.0f));
        camera->SetDirection(NVec3(0.0f, 0.0f, 1.0f));
        NEntityFactory::GameHooks hooks = savedHooks;
        hooks.getCamera = &MainCamera;
        NEntityFactory::SetGameHooks(hooks);
        World::Links links;
        links.getWorldEntity = &WorldEntityLink;
        links.getDynWorldEntity = &DynEntityLink;
        links.getFilePrefix = &Prefix;
        links.newWorldMaterial = &NewMaterial;
        World::SetLinks(links);
        worldEntity = NewWorldEntityAsTheGameBuildsIt();
        dynEntity = new DynWorldEntity(kEnforce);
        return LoadTrialCampaign(world);
    }
    void Close() {
        if (Current() != this) return;
        delete worldEntity;
        delete dynEntity;
        worldEntity = nullptr;
        dynEntity = nullptr;
        World::SetLinks(World::Links());
        NEntityFactory::SetGameHooks(savedHooks);
        delete camera;
        camera = nullptr;
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
        Current() = nullptr;
    }
    // Both entities rebuild every layer for the rooms of the rect.
    void Rebuild(RoomRect const& rect) {
        NUtilVector<int> all;
        worldEntity->RebuildLayers(world, MakeRoomCoord(rect.minX, rect.minY), MakeRoomCoord(rect.maxX, rect.maxY), all);
        dynEntity->RebuildLayers(world, MakeRoomCoord(rect.minX, rect.minY), MakeRoomCoord(rect.maxX, rect.maxY), all);
    }

private:
    NEntityFactory::GameHooks savedHooks;

    static TrialScene*& Current() {
        static TrialScene* current = nullptr;
        return current;
    }
    static NCamera* MainCamera() { return Current() != nullptr ? Current()->camera : nullptr; }
    static NEntity* WorldEntityLink() { return Current() != nullptr ? Current()->worldEntity : nullptr; }
    static NEntity* DynEntityLink() { return Current() != nullptr ? Current()->dynEntity : nullptr; }
    static NString Prefix() { return NString("Trial_"); }
    static NMaterialInterface* NewMaterial() { return new AtlasMaterial(); }
};

}  // namespace WorldTest
