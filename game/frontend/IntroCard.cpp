/*
 * Shows one picture on a quad held by an entity. The card's renderable component holds the quad
 * and the quad owns its material, which answers the shader with the picture's name. ReleaseTexture
 * lets the picture be exchanged while a card lives, by clearing the shader's hold on it before the
 * renderer gives it up.
 */
#include "IntroCard.h"

#include "LookShaders.h"
#include "NIndexBuffer.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NShaderParamSet.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

// Loading, releasing and finding the shader go through this one name; with a different one
// ReleaseTexture would miss the shader and clear nothing.
NHashedString ShaderName() { return NHashedString("Intro Card Shader"); }

float const kPositions[4][3] = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
// In the order of kPositions, with v running against y: the lower corners take v = 1 and the upper
// ones v = 0.
float const kTexCoords[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
// Two triangles sharing the diagonal from corner 0 to corner 2.
unsigned short const kIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

IntroCardMaterial::IntroCardMaterial() : NMaterial(kEnforce) { LoadLookShader(this, "introcard.fxo", ShaderName(), NHashedString("IntroCardTech")); }

IntroCardMaterial::~IntroCardMaterial() { ReleaseLookShader(ShaderName()); }

bool IntroCardMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kTex("IntroCardTex", true), kScroll("Scroll", true);
    if (mapping != nullptr && mapping->name == kTex) {
        // Answered by name, so a picture released and replaced under the same name is looked up
        // afresh.
        mapping->SetTexture(IntroCard::TextureName());
        return true;
    }
    if (mapping != nullptr && mapping->name == kScroll) {
        mapping->SetFloat(0.0f);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

IntroCardQuad::IntroCardQuad() : NMesh(kEnforce) {
    NVertStr const streams[2] = {NVertStr(kPositions, sizeof(kPositions[0]), SU_POSITION, false),
                                 NVertStr(kTexCoords, sizeof(kTexCoords[0]), SU_TEXCOORD0, false)};
    vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
    indexBuffer = new NIndexBuffer(kIndices, 6, false);
    SetMaterial(new IntroCardMaterial());
}

IntroCardQuad::~IntroCardQuad() {
    NMaterialInterface* const own = GetMaterial();
    // The material is taken off before it is deleted, since the NMesh destructor still runs after
    // this body.
    SetMaterial(nullptr);
    delete own;
    DeleteGeometry();
}

IntroCard::IntroCard() : NEntity(kEnforce) {
    NRenderableComponent* const renderables = AddComponent<NRenderableComponent>();
    IntroCardQuad* const quad = new IntroCardQuad();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->AddToRenderGroup(quad, NHashedString("Intro Card Group"));
    // The component takes the quad over, and the card's destructor has it destroyed there; without
    // a component it is deleted here.
    if (renderables != nullptr) renderables->SetRenderable(quad, NHashedString());
    else delete quad;
}

IntroCard::~IntroCard() {
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>()) renderables->DestroyRenderables();
}

NHashedString IntroCard::TextureName() { return NHashedString("Texture_Intro"); }

void IntroCard::ReleaseTexture() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    // The shader stays loaded while a card lives, its parameter naming the picture it last drew; the next
    // draw names the new picture again.
    NShaderMgr const* const shaders = NShaderMgr::PeekInstance();
    if (NShader* const shader = shaders != nullptr ? shaders->Find(ShaderName()) : nullptr) {
        for (NUtilMapIter<NShaderParamSetWrapper*, void*> it(shader->paramSets); it.valid(); it.next()) {
            // Each parameter set keeps textures per scope, so every scope is cleared before the
            // release below.
            for (int scope = 0; scope < kScopeCount; ++scope) it.node->value->sets[scope]->ClearTextures();
        }
    }
    renderer->ReleaseTexture(TextureName());
}

void IntroCard::SetVisible(bool visible) {
    NRenderableComponent* const renderables = GetComponent<NRenderableComponent>();
    if (renderables != nullptr) renderables->SetVisible(visible);
}
