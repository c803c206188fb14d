/*
 * Builds the full-target quad at the far plane together with its material, and skips the draw when
 * it would change nothing. The quad owns its material, whether the host supplied it or the
 * engine's default was made. The skip and the folded dimming both rest on the material being
 * exactly the engine's class, because only that one is known to leave colour alone.
 */
#include "NDepthBackdropQuad.h"

#include <typeinfo>

#include "NIndexBuffer.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

char const* const kQuadShaderFile = "__VORK_Depth_Backdrop.fxo";
char const* const kQuadShaderName = "__Depth_Backdrop Shader";
float const kQuadPositions[4][3] = {{-1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}};
float const kTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
// Two triangles sharing the diagonal between corners 1 and 2, wound the same way; swapping indices
// in one would let culling drop half the quad.
unsigned short const kQuadIndices[6] = {0, 2, 1, 1, 2, 3};

}  // namespace

NDepthBackdropQuad::NDepthBackdropQuad(EEnforcement enforcement) : NMesh(enforcement) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    // Without a graphics context no buffers are made, yet the material below is still created and
    // owned.
    if (renderer != nullptr && renderer->context != nullptr) {
        NVertStr const streams[2] = {NVertStr(kQuadPositions, sizeof(kQuadPositions[0]), SU_POSITION, false),
                                     NVertStr(kTexCoords, sizeof(kTexCoords[0]), SU_TEXCOORD0, false)};
        vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
        indexBuffer = new NIndexBuffer(kQuadIndices, 6, false);
    }
    NMaterialInterface* own = NRendererHost::NewDepthBackdropMaterial();
    if (own == nullptr) own = new NDepthBackdropMaterial(kEnforce);
    SetMaterial(own);
}

NDepthBackdropQuad::~NDepthBackdropQuad() {
    NMaterialInterface* const owned = material;
    // The material is detached before it is deleted, so the mesh never holds a dangling pointer to
    // it.
    SetMaterial(nullptr);
    delete owned;
    DeleteGeometry();
}

void NDepthBackdropQuad::RenderWith(NRenderer* renderer, NRenderableInst* instance) {
    // Only the engine's material is known to keep the picture; a derived or supplied one may draw colour.
    NMaterialInterface const* const drawnWith = instance != nullptr ? instance->GetMaterial() : GetMaterial();
    // An instance's material takes precedence over the quad's own, so the test looks at the one
    // that will really be used. With no material at all the draw goes on to the base class.
    bool const depthOnly = drawnWith != nullptr && typeid(*drawnWith) == typeid(NDepthBackdropMaterial);
    if (depthOnly && renderer != nullptr && renderer->DepthHoldsFarPlane()) return;
    NMesh::RenderWith(renderer, instance);
}

NDepthBackdropMaterial::NDepthBackdropMaterial(EEnforcement enforcement) : NMaterial(enforcement) {
    SetTechnique(NRenderer::GetInstance()->LoadShader(kQuadShaderFile, NHashedString(kQuadShaderName)), NHashedString("BackdropTech"));
}

NDepthBackdropMaterial::~NDepthBackdropMaterial() {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(NHashedString(kQuadShaderName));
}

bool NDepthBackdropMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kColor("BackdropColor", true);
    if (mapping->name == kColor) {
        // A constant colour; with the engine's shader it does not reach the picture.
        mapping->SetVector(NVec4(0.5f, 0.5f, 0.5f, 0.5f));
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}

bool NDepthBackdropMaterial::FoldsDimming() { return typeid(*this) == typeid(NDepthBackdropMaterial); }
