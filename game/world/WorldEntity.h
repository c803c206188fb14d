#pragma once
// The entities that put the World's tiles on screen and into the collision space. WorldEntity draws the
// static tiles of the three layers (a WorldMesh each, live and spare) and owns the tile-grid collision
// (CollisionDynamic, stored as "THE_DYNAMIC_COLLISION"); DynWorldEntity draws the animated tiles
// (DynWorldMesh). Both answer "wvpMat" for their meshes: the camera component's view-projection, or the
// game's second camera for the spare meshes during a room transition. The game builds the world entity
// from "World.ndd" (renderable, camera, collision and spatial components, the world component) and the
// dynamic one without a definition; its entity-class creator asks CreateWorldEntityOfClass.

#include "NEntity.h"
#include "NShaderParamInformant.h"
#include "NUtilVector.h"
#include "WorldLayerMeshes.h"
#include "WorldRoom.h"

class NCameraComponent;
class NCollisionComponent;
class NRenderableComponent;
class NSpatialComponent;
class World;

class WorldEntity : public NEntity, public NShaderParamInformant {
    N_DECLARE_RTTI(WorldEntity, NEntity)
public:
    static constexpr char const* kCollisionName = "THE_DYNAMIC_COLLISION";
    static constexpr uint64_t kCollisionFilterType = 2;

    NRenderableComponent* renderables = nullptr;  // cached after the entity is built
    NCameraComponent* camera = nullptr;
    NCollisionComponent* collision = nullptr;
    NSpatialComponent* spatial = nullptr;
    // The dynamic-entity-record component lives in a library above this one: the game asks the entity for it.
    WorldLayerMeshes meshes;

    explicit WorldEntity(EEnforcement enforcement = kEnforce);
    ~WorldEntity() override;  // the meshes' materials, the meshes, the tile collision

    void PostBuildEntity() override;  // caches the components, binds the main camera, makes the layer meshes
    // Replaces the tile-grid collision and rebuilds the live meshes of the listed layers (all three for an
    // empty list) for the rooms min..max - 1.
    virtual void RebuildLayers(World const& world, RoomCoord rectMin, RoomCoord rectMax, NUtilVector<int> const& layers);
    virtual void ReleaseCollision();  // the collision component's primitives go
    void SwapLayerMeshes();
    void HideSpareLayerMeshes();
    void SetLayersVisible(bool visible);
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class DynWorldEntity : public NEntity, public NShaderParamInformant {
    N_DECLARE_RTTI(DynWorldEntity, NEntity)
public:
    NRenderableComponent* renderables = nullptr;
    NCameraComponent* camera = nullptr;
    WorldLayerMeshes meshes;

    explicit DynWorldEntity(EEnforcement enforcement = kEnforce);  // its renderable and camera components and its meshes
    ~DynWorldEntity() override;

    virtual void RebuildLayers(World const& world, RoomCoord rectMin, RoomCoord rectMax, NUtilVector<int> const& layers);  // the meshes only
    virtual void ReleaseCollision() {}  // it has none
    void SwapLayerMeshes();
    void HideSpareLayerMeshes();
    void SetLayersVisible(bool visible);
    void DetachAnimations();  // every record of every mesh lets go of its animation
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

// A new WorldEntity or DynWorldEntity for those class names, else null: what the game's entity-class
// creator answers for the world's classes.
NEntity* CreateWorldEntityOfClass(NHashedString className);
