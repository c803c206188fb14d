#pragma once
// The two meshes of each of the three layers that a world entity draws: the live one, rebuilt for the
// rooms in play, and the spare one, which keeps the picture of the rooms being left while a room
// transition scrolls and is drawn through the game's second camera. Both are renderables of the entity's
// renderable component, stored under the live and the spare name, each with its own world material and
// the entity as parent informant, in the render group "World Layer N Group". Shared by WorldEntity and
// DynWorldEntity, which differ in their mesh class.

#include "NHashedString.h"
#include "NMatrix.h"

class NRenderableComponent;
class NRenderableInterface;
class NShaderParamInformant;
class NShaderParamMapping;
class NCameraComponent;

struct WorldLayerMeshes {
    static constexpr int kLayers = 3;

    NHashedString liveNames[kLayers];
    NHashedString spareNames[kLayers];
    NShaderParamInformant* spareInformants[kLayers] = {nullptr, nullptr, nullptr};

    // Names both meshes of each layer and, unless the component holds a mesh under either name already,
    // makes them (newMesh), each with a new world material, into their render group, the live one shown
    // and the spare one hidden.
    void Create(NRenderableComponent* renderables, NShaderParamInformant* parent, NRenderableInterface* (*newMesh)());
    void Swap(NRenderableComponent* renderables);      // live and spare change names; the spare informant follows
    void HideSpares(NRenderableComponent* renderables);
    void SetVisible(NRenderableComponent* renderables, bool visible);  // the live meshes to the flag, the spares hidden
    NRenderableInterface* Live(NRenderableComponent* renderables, int layer) const;
    // "wvpMat": the second camera's view-projection for a spare mesh, else the camera component's; false
    // for any other parameter.
    bool InformViewProjection(NShaderParamMapping* mapping, NShaderParamInformant* asker, NCameraComponent* camera) const;
    // The materials of the meshes under both original names go, then every renderable of the component.
    void Destroy(NRenderableComponent* renderables);
};
