/*
 * Keeps a shader and two textures loaded in the renderer under fixed names while a mesh material
 * exists. The constructor loads them, the destructor releases them by the same names, and in
 * between shader parameter requests are answered with those names or with an offset worked out
 * from maskProgress. Requests it does not recognise go on to the base material.
 */
#include "HLV_Mesh_Material.h"

#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

namespace {

constexpr char const* kShaderFile = "__VORK_HLV_Mesh.fxo";
constexpr char const* kShaderName = "__Default_HLV_Mesh Shader";
constexpr char const* kTextureFile = "hlv_grid.bmp";
constexpr char const* kTextureName = "__Default_HLV_Mesh Texture";
constexpr char const* kMaskFile = "hlv_grid_mask.bmp";
constexpr char const* kMaskName = "__Default_HLV_Mesh_Mask Texture";

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

}  // namespace

HLV_Mesh_Material::HLV_Mesh_Material(EEnforcement enforcement) : NMaterial(enforcement), shader(nullptr), maskProgress(0.0f) {
    NRenderer* const renderer = NRenderer::GetInstance();
    shader = renderer->LoadShader(kShaderFile, NHashedString(kShaderName));
    SetTechnique(shader, NHashedString("HLVMeshTech"));
    renderer->LoadTexture(kTextureFile, NHashedString(kTextureName), nullptr);
    renderer->LoadTexture(kMaskFile, NHashedString(kMaskName), nullptr);
}

HLV_Mesh_Material::~HLV_Mesh_Material() {
    shader = nullptr;
    // The renderer is only peeked at and may be null here; then nothing is released by name.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        renderer->ReleaseShader(NHashedString(kShaderName));
        renderer->ReleaseTexture(NHashedString(kTextureName));
        renderer->ReleaseTexture(NHashedString(kMaskName));
    }
}

bool HLV_Mesh_Material::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kTexture("HLVMeshTexture", true), kMask("HLVMeshMaskTexture", true), kOffset("MaskOffset", true);
    if (mapping == nullptr) return false;
    if (mapping->name == kTexture) {
        mapping->SetTexture(NHashedString(kTextureName));
        return true;
    }
    if (mapping->name == kMask) {
        mapping->SetTexture(NHashedString(kMaskName));
        return true;
    }
    if (mapping->name == kOffset) {
        // Progress 0 gives an offset of 0.75, 0.5 gives 0.05 and 1 gives -0.65. Clamping keeps
        // progress outside 0 to 1 at those ends, and the same offset goes to x and y, so the mask
        // moves diagonally.
        float const o = 0.75f - 1.4f * Clamp01(maskProgress);
        mapping->SetVector(NVec4(o, o, 0.0f, 0.0f));
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}
