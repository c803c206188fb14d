/*
 * Gives each layer two meshes in one renderable component and trades their roles by exchanging
 * names, so the meshes themselves never move. Create fills the component, Swap turns the shown
 * picture into the spare, and InformViewProjection picks a camera by comparing the asker with
 * spareInformants. The names and spareInformants are shared by these methods, so each call needs
 * the component that Create filled.
 */
#include "WorldLayerMeshes.h"

#include "NCamera.h"
#include "NCameraComponent.h"
#include "NMaterialInterface.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NStringMgr.h"
#include "World.h"

namespace {

NHashedString LayerName(char const* format, int layer) { return NHashedString(FormatString(format, layer).text); }

}  // namespace

void WorldLayerMeshes::Create(NRenderableComponent* renderables, NShaderParamInformant* parent, NRenderableInterface* (*newMesh)()) {
    if (renderables == nullptr) return;
    World::Links const& links = World::GetLinks();
    for (int l = 0; l < kLayers; ++l) {
        // Names are given only once: after an odd number of swaps layer 0 is live as
        // "Layer0Mesh2", and naming it afresh would undo that.
        if (liveNames[l] == NHashedString() && spareNames[l] == NHashedString()) {
            liveNames[l] = LayerName("Layer%dMesh1", l);
            spareNames[l] = LayerName("Layer%dMesh2", l);
        }
        // One mesh under either name is enough to leave the layer alone, so a repeated call keeps
        // its meshes and its spare informant.
        if (renderables->GetRenderable(liveNames[l]) != nullptr || renderables->GetRenderable(spareNames[l]) != nullptr) continue;
        NRenderableInterface* meshes[2];
        for (NRenderableInterface*& mesh : meshes) {
            mesh = newMesh();
            // The look's world material comes through the game's link (the look library sits above this
            // one); a world without the link, as in the world's own tests, builds meshes that draw nothing.
            mesh->SetMaterial(links.newWorldMaterial != nullptr ? links.newWorldMaterial() : nullptr);
            mesh->SetParentInformant(parent);
            if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->AddToRenderGroup(mesh, LayerName("World Layer %d Group", l));
        }
        meshes[0]->SetVisible(true);
        meshes[1]->SetVisible(false);
        spareInformants[l] = meshes[1];
        renderables->SetRenderable(meshes[0], liveNames[l]);
        renderables->SetRenderable(meshes[1], spareNames[l]);
    }
}

NRenderableInterface* WorldLayerMeshes::Live(NRenderableComponent* renderables, int layer) const {
    return renderables != nullptr && layer >= 0 && layer < kLayers ? renderables->GetRenderable(liveNames[layer]) : nullptr;
}

void WorldLayerMeshes::Swap(NRenderableComponent* renderables) {
    for (int l = 0; l < kLayers; ++l) {
        NHashedString const live = liveNames[l];
        liveNames[l] = spareNames[l];
        spareNames[l] = live;
        // Looked up after the exchange, when spareNames holds the former live name, so this is the
        // mesh shown until now. Without a component the names still change and no informant counts
        // as spare. Visibility is left to SetVisible and HideSpares.
        spareInformants[l] = renderables != nullptr ? renderables->GetRenderable(spareNames[l]) : nullptr;
    }
}

void WorldLayerMeshes::HideSpares(NRenderableComponent* renderables) {
    if (renderables == nullptr) return;
    for (int l = 0; l < kLayers; ++l) {
        if (NRenderableInterface* const spare = renderables->GetRenderable(spareNames[l])) spare->SetVisible(false);
    }
}

void WorldLayerMeshes::SetVisible(NRenderableComponent* renderables, bool visible) {
    if (renderables == nullptr) return;
    for (int l = 0; l < kLayers; ++l) {
        if (NRenderableInterface* const live = renderables->GetRenderable(liveNames[l])) live->SetVisible(visible);
    }
    HideSpares(renderables);
}

bool WorldLayerMeshes::InformViewProjection(NShaderParamMapping* mapping, NShaderParamInformant* asker, NCameraComponent* camera) const {
    static NHashedString const wvp("wvpMat");
    if (mapping == nullptr || mapping->name != wvp) return false;
    bool spare = false;
    // The null test matters because spareInformants starts out null: an absent asker would
    // otherwise match and be taken for a spare.
    for (NShaderParamInformant* const informant : spareInformants) spare = spare || (asker != nullptr && asker == informant);
    World::Links const& links = World::GetLinks();
    NCamera* const second = spare && links.getSecondCamera != nullptr ? links.getSecondCamera() : nullptr;
    if (spare) {
        // A spare without a second camera gets a default matrix rather than the main camera's, and
        // the parameter still counts as answered.
        mapping->SetMatrix(second != nullptr ? second->GetViewProjMatrix() : NMatrix());
    } else {
        mapping->SetMatrix(camera != nullptr ? camera->GetViewProjectionMatrix() : NMatrix());
    }
    return true;
}

void WorldLayerMeshes::Destroy(NRenderableComponent* renderables) {
    if (renderables == nullptr) return;
    for (int l = 0; l < kLayers; ++l) {
        // The two formats cover both meshes whichever is live now, so the number of swaps before
        // this makes no difference.
        for (char const* format : {"Layer%dMesh1", "Layer%dMesh2"}) {
            NRenderableInterface* const mesh = renderables->GetRenderable(LayerName(format, l));
            if (mesh == nullptr) continue;
            NMaterialInterface* const material = mesh->GetMaterial();
            // Detached before the delete, so the mesh no longer refers to the material when
            // DestroyRenderables runs.
            mesh->SetMaterial(nullptr);
            delete material;
        }
    }
    renderables->DestroyRenderables();
}
