/*
 * Builds a textured quad whose material scales and places it as a band at the bottom of the
 * screen. The entity creates the quad, the quad creates its material, and destruction follows the
 * same chain. Geometry, shader and texture are created only when the renderer has a context, so
 * without one the objects exist but hold just their values.
 */
#include "NPopupBackdrop.h"

#include "NMatrix.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec3.h"

namespace {

char const* const kShaderFile = "popupbackdrop.fxo";
char const* const kShaderName = "Popup Backdrop Shader";
char const* const kTextureFile = "dialog_backdrop.dds";
char const* const kTextureName = "Popup Backdrop Texture";
float const kPositions[12] = {-1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
float const kTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
// Two triangles sharing the edge between corners 1 and 2, both wound counter-clockwise with y up,
// so face culling treats them alike.
unsigned short const kIndices[6] = {0, 2, 1, 1, 2, 3};

}  // namespace

NPopupBackdrop::NPopupBackdrop(EEnforcement enforcement) : NEntity(enforcement) {
    NRenderableComponent* const renderables = AddComponent<NRenderableComponent>();
    PopupBackdropQuad* const quad = new PopupBackdropQuad(kEnforce);
    // Hidden before it is stored, so it cannot show up before a popup asks for it.
    quad->SetVisible(false);
    renderables->SetRenderable(quad, NHashedString());
}

NPopupBackdrop::~NPopupBackdrop() {
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>()) renderables->DestroyRenderables();
}

PopupBackdropQuad::PopupBackdropQuad(EEnforcement enforcement) : NMesh(enforcement) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr && renderer->context != nullptr) SetGeometry(4, kPositions, nullptr, nullptr, kTexCoords, 6, kIndices);
    SetMaterial(new PopupBackdropMaterial(kEnforce));
}

PopupBackdropQuad::~PopupBackdropQuad() {
    // The pointer is kept because SetMaterial(nullptr) clears the member; detaching before the
    // delete means the mesh never refers to a destroyed material.
    NMaterialInterface* const owned = material;
    SetMaterial(nullptr);
    delete owned;
    DeleteGeometry();
}

PopupBackdropMaterial::PopupBackdropMaterial(EEnforcement enforcement) : NMaterial(enforcement), widthFraction(0.0f), heightFraction(0.0f) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    // Headless (no window), the material only keeps its fractions.
    if (renderer == nullptr || renderer->context == nullptr) return;
    SetTechnique(renderer->LoadShader(kShaderFile, NHashedString(kShaderName)), NHashedString("BackdropTech"));
    renderer->LoadTexture(kTextureFile, NHashedString(kTextureName), nullptr);
}

PopupBackdropMaterial::~PopupBackdropMaterial() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    // The same test as in the constructor, so names are released only where a context exists.
    if (renderer == nullptr || renderer->context == nullptr) return;
    renderer->ReleaseShader(NHashedString(kShaderName));
    renderer->ReleaseTexture(NHashedString(kTextureName));
}

bool PopupBackdropMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvp("wvpMat", true);
    static NHashedString const kTexture("BackdropTexture", true);
    static NHashedString const kTextureHashed(kTextureName, true);
    if (mapping->name == kWvp) {
        // Scale comes first, then the move, so the offset itself is not scaled. With width 0.5 and
        // height 0.25, x runs from -0.5 to 0.5 and y from -0.25 to 0.25; the move by -0.75 takes y
        // to -1 through -0.5, a quarter of the two-unit screen height. With both fractions at 0
        // the quad collapses to a point on the bottom edge.
        NMatrix const scale = NMatrix::MakeScale(NVec3(widthFraction, heightFraction, 1.0f));
        NMatrix const move = NMatrix::MakeTranslation(NVec3(0.0f, heightFraction - 1.0f, 0.0f));
        mapping->SetMatrix(scale * move);
        return true;
    }
    if (mapping->name == kTexture) {
        mapping->SetTexture(kTextureHashed);
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}
