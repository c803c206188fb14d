/*
 * Builds the World's tiles into layer meshes and, for the static entity, into a collision
 * primitive. Both entities leave the live and spare meshes to a WorldLayerMeshes, which works on
 * their renderable component, and add the choice of layers and the camera. RebuildLayers fills the
 * live meshes only; swapping, hiding and showing are passed straight on. WorldEntity is usable
 * after PostBuildEntity has cached its components, DynWorldEntity as soon as it is constructed.
 */
#include "WorldEntity.h"

#include "CollisionDynamic.h"
#include "DynWorldMesh.h"
#include "NCameraComponent.h"
#include "NCollisionComponent.h"
#include "NEntityFactory.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "World.h"
#include "WorldMesh.h"

namespace {

NRenderableInterface* NewWorldMesh() { return new WorldMesh(kEnforce); }
NRenderableInterface* NewDynWorldMesh() { return new DynWorldMesh(kEnforce); }

// The camera every camera component binds to (the game's picture camera, which the sprites draw through
// too): the engine's own main camera is a different, perspective one, and rooms drawn through it land
// outside the picture.
NCamera* MainCamera() {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    // When the first hook is set its answer counts, even a null one; the second is asked only when
    // the first is missing.
    if (hooks.getDefaultCameraForComponents != nullptr) return hooks.getDefaultCameraForComponents();
    return hooks.getCamera != nullptr ? hooks.getCamera() : nullptr;
}

// An empty list stands for every layer; a list holding just 1 lets only layer 1 through.
bool ListsLayer(NUtilVector<int> const& layers, int layer) { return layers.count == 0 || layers.contains(layer); }

}  // namespace

WorldEntity::WorldEntity(EEnforcement enforcement) : NEntity(enforcement) {}

// This body runs before NEntity's destructor. A virtual call made here stops at WorldEntity's own
// ReleaseCollision, so an override in a derived class would not run.
WorldEntity::~WorldEntity() {
    meshes.Destroy(renderables);
    ReleaseCollision();
}

void WorldEntity::PostBuildEntity() {
    NEntity::PostBuildEntity();
    // The pointers are null until this point, and the mesh calls below need renderables, so the
    // caching comes first.
    renderables = GetComponent<NRenderableComponent>();
    camera = GetComponent<NCameraComponent>();
    collision = GetComponent<NCollisionComponent>();
    spatial = GetComponent<NSpatialComponent>();
    if (camera != nullptr) camera->camera = MainCamera();
    meshes.Create(renderables, this, &NewWorldMesh);
    meshes.HideSpares(renderables);
}

void WorldEntity::RebuildLayers(World const& world, RoomCoord rectMin, RoomCoord rectMax, NUtilVector<int> const& layers) {
    // The old primitive goes first so that grids do not pile up. This happens for any layer list,
    // even one naming a single layer.
    ReleaseCollision();
    if (collision != nullptr) {
        CollisionDynamic* const tiles = new CollisionDynamic(&world, kEnforce);
        tiles->SetCollisionFilterType(kCollisionFilterType);
        tiles->SetController(spatial);
        // No pointer is kept here: the component holds the primitive, and ReleaseCollision gets
        // rid of it through the component.
        collision->SetPrimitive(tiles, NHashedString(kCollisionName));
    }
    for (int l = 0; l < WorldLayerMeshes::kLayers; ++l) {
        if (!ListsLayer(layers, l)) continue;
        WorldMesh* const mesh = Cast<WorldMesh>(meshes.Live(renderables, l));
        // A missing mesh or one of another class leaves its layer out; the others are still built.
        if (mesh == nullptr) continue;
        // The live mesh may have been a hidden spare before a swap.
        mesh->SetVisible(true);
        mesh->Build(world, rectMin, rectMax, l);
    }
}

void WorldEntity::ReleaseCollision() {
    // Removes all primitives of the component, not just the one stored under kCollisionName.
    if (collision != nullptr) collision->DestroyPrimitives();
}

void WorldEntity::SwapLayerMeshes() { meshes.Swap(renderables); }

void WorldEntity::HideSpareLayerMeshes() { meshes.HideSpares(renderables); }

void WorldEntity::SetLayersVisible(bool visible) { meshes.SetVisible(renderables, visible); }

bool WorldEntity::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    // The layer meshes answer first; whatever they do not handle goes to the base informant.
    if (meshes.InformViewProjection(mapping, asker, camera)) return true;
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

DynWorldEntity::DynWorldEntity(EEnforcement enforcement) : NEntity(enforcement) {
    // The components are added here because no definition supplies them. The camera is looked up
    // at once, so the game hooks have to be set before the entity is made.
    renderables = AddComponent<NRenderableComponent>();
    camera = AddComponent<NCameraComponent>();
    camera->camera = MainCamera();
    meshes.Create(renderables, this, &NewDynWorldMesh);
}

DynWorldEntity::~DynWorldEntity() { meshes.Destroy(renderables); }

void DynWorldEntity::RebuildLayers(World const& world, RoomCoord rectMin, RoomCoord rectMax, NUtilVector<int> const& layers) {
    for (int l = 0; l < WorldLayerMeshes::kLayers; ++l) {
        if (!ListsLayer(layers, l)) continue;
        DynWorldMesh* const mesh = Cast<DynWorldMesh>(meshes.Live(renderables, l));
        if (mesh == nullptr) continue;
        mesh->SetVisible(true);
        mesh->Build(world, rectMin, rectMax, l);
    }
}

void DynWorldEntity::SwapLayerMeshes() { meshes.Swap(renderables); }

void DynWorldEntity::HideSpareLayerMeshes() { meshes.HideSpares(renderables); }

void DynWorldEntity::SetLayersVisible(bool visible) { meshes.SetVisible(renderables, visible); }

void DynWorldEntity::DetachAnimations() {
    for (int l = 0; l < WorldLayerMeshes::kLayers; ++l) {
        // Spare meshes are included, since they can still hold animations from before a swap.
        // Names without a DynWorldMesh are passed over.
        for (NHashedString const name : {meshes.liveNames[l], meshes.spareNames[l]}) {
            if (DynWorldMesh* const mesh = Cast<DynWorldMesh>(renderables != nullptr ? renderables->GetRenderable(name) : nullptr)) mesh->DetachAnimations();
        }
    }
}

bool DynWorldEntity::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    if (meshes.InformViewProjection(mapping, asker, camera)) return true;
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

NEntity* CreateWorldEntityOfClass(NHashedString className) {
    // Each call makes a new entity and registers it nowhere here; another world class needs its
    // own line.
    if (className == WorldEntity::StaticGetClassName()) return new WorldEntity(kEnforce);
    if (className == DynWorldEntity::StaticGetClassName()) return new DynWorldEntity(kEnforce);
    return nullptr;
}
