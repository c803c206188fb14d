/*
 * Builds one mesh on request and hands out render instances of it. Make comes first, since
 * AddInstance gives null until the mesh exists, and the instances go through RemoveInstance before
 * Release deletes the mesh they came from. Adding and removing both use the group name that Make
 * stored.
 */
#include "NMenuSharedQuad.h"

#include "NMaterialInterface.h"
#include "NMesh.h"
#include "NRenderableInst.h"
#include "NRenderer.h"

namespace {

float const kUnitPositions[12] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
float const kUnitTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
// Two triangles sharing the edge between corners 1 and 2, both wound the same way.
unsigned short const kUnitIndices[6] = {0, 2, 1, 1, 2, 3};

}  // namespace

void NMenuSharedQuad::Make(NMaterialInterface* material, NHashedString groupName) {
    if (mesh != nullptr) return;
    mesh = new NMesh(kEnforce);
    mesh->SetGeometry(4, kUnitPositions, nullptr, nullptr, kUnitTexCoords, 6, kUnitIndices);
    mesh->SetMaterial(material);
    group = groupName;
}

NRenderableInst* NMenuSharedQuad::AddInstance(NShaderParamInformant* piece) {
    if (mesh == nullptr) return nullptr;
    NRenderableInst* const instance = mesh->CreateInstance();
    instance->SetParentInformant(piece);
    instance->SetVisible(false);
    NRenderer::GetInstance()->AddToRenderGroup(instance, group);
    return instance;
}

void NMenuSharedQuad::RemoveInstance(NRenderableInst*& instance) {
    if (instance == nullptr) return;
    // The renderer may already be gone here; the instance is deleted all the same.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RemoveFromRenderGroup(instance, group);
    delete instance;
    instance = nullptr;
}

void NMenuSharedQuad::Release() {
    DeleteWithMaterial(mesh);
    mesh = nullptr;
}

void NMenuSharedQuad::DeleteWithMaterial(NMesh* mesh) {
    if (mesh == nullptr) return;
    NMaterialInterface* const material = mesh->material;
    // Detached before the delete, so the mesh never points at a freed material.
    mesh->SetMaterial(nullptr);
    delete material;
    mesh->DeleteGeometry();
    delete mesh;
}
