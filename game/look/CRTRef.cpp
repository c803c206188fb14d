/*
 * Draws one textured rectangle over the whole viewport to hold a fixed reference picture. The
 * entity's constructor builds the quad, the quad builds its geometry and material, and the
 * material loads its shader at once but its picture only on request. That request runs from the
 * entity through its renderable component and quad to the material. Teardown follows the same
 * chain, each owner destroying what it made.
 */
#include "CRTRef.h"

#include "LookShaders.h"
#include "NBitmap.h"
#include "NIndexBuffer.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

NHashedString CRTRefShaderName() { return NHashedString("CRT Reference Shader"); }
NHashedString TextureName() { return NHashedString("CRT Reference Texture"); }

float const kPositions[4][3] = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
// Texture rows run downwards while clip space runs upwards, so the bottom corners (y = -1) take v
// = 1 and the top corners v = 0.
float const kTexCoords[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
unsigned short const kIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

CRTRefMaterial::CRTRefMaterial() : NMaterial(kEnforce), pictureLoaded(false) {
    LoadLookShader(this, "crtref.fxo", CRTRefShaderName(), NHashedString("CRTRefTech"));
}

CRTRefMaterial::~CRTRefMaterial() {
    ReleaseLookShader(CRTRefShaderName());
    if (pictureLoaded) ReleaseLookTexture(TextureName());
}

void CRTRefMaterial::LoadPicture() {
    if (pictureLoaded) return;
    // Set before the load, so a failed load is not tried again and the destructor releases the
    // name either way.
    pictureLoaded = true;
    // Held once per material, as the shader is, and let go with it.
    NRenderer::GetInstance()->LoadTexture("crtref.bmp", TextureName(), &ReplaceWithNTSCPicture);
}

void CRTRefMaterial::ReplaceWithNTSCPicture(NBitmap* image) {
    // The reader leaves the image as it was when the file is missing or is no BMP it takes.
    if (image != nullptr) image->LoadBMP("ntsc.pal");
}

bool CRTRefMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kTex("CRTRefTex", true);
    static NHashedString const kScroll("Scroll", true);
    if (mapping != nullptr && mapping->name == kTex) {
        mapping->SetTexture(TextureName());
        return true;
    }
    if (mapping != nullptr && mapping->name == kScroll) {
        mapping->SetFloat(0.0f);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

CRTRefQuad::CRTRefQuad() : NMesh(kEnforce) {
    NVertStr const streams[2] = {NVertStr(kPositions, sizeof(kPositions[0]), SU_POSITION, false),
                                 NVertStr(kTexCoords, sizeof(kTexCoords[0]), SU_TEXCOORD0, false)};
    // The counts, 2 streams of 4 vertices and 6 indices, must be kept in step with the arrays
    // above.
    vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
    indexBuffer = new NIndexBuffer(kIndices, 6, false);
    SetMaterial(new CRTRefMaterial());
}

CRTRefQuad::~CRTRefQuad() {
    // Detached before deletion, so the mesh never points at a freed material. Whichever material
    // is set at this moment is the one deleted, so a replacement passes into the quad's ownership.
    NMaterialInterface* const own = GetMaterial();
    SetMaterial(nullptr);
    delete own;
    DeleteGeometry();
}

CRTRef::CRTRef(EEnforcement enforcement) : NEntity(enforcement) {
    NRenderableComponent* const renderables = AddComponent<NRenderableComponent>();
    CRTRefQuad* const quad = new CRTRefQuad();
    NRenderer::GetInstance()->AddToRenderGroup(quad, NHashedString("Debug Background Group"));
    // Filed under the default-constructed name, which Material() must look up as well. Without a
    // component nothing would own the quad, so it is deleted here.
    if (renderables != nullptr) renderables->SetRenderable(quad, NHashedString());
    else delete quad;
}

CRTRefMaterial* CRTRef::Material() {
    NRenderableComponent* const renderables = GetComponent<NRenderableComponent>();
    NRenderableInterface* const quad = renderables != nullptr ? renderables->GetRenderable(NHashedString()) : nullptr;
    return quad != nullptr ? Cast<CRTRefMaterial>(quad->GetMaterial()) : nullptr;
}

void CRTRef::LoadPicture() {
    if (CRTRefMaterial* const material = Material()) material->LoadPicture();
}

CRTRef::~CRTRef() {
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>()) renderables->DestroyRenderables();
}
