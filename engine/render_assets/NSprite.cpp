/*
 * Holds one counted texture of the renderer's registry for a sprite and answers the shader's
 * request for it by name. SetTexture swaps the reference, InformShaderParam hands out the name,
 * and the destructor gives the reference back once nothing can still draw with it.
 */
#include "NSprite.h"

#include "NMaterialInterface.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NShaderParamMapping.h"
#include "NShaderParamSet.h"
#include "NTexture.h"

NSprite::NSprite(EEnforcement enforcement) : NRenderableInst(enforcement, nullptr), textureName(), texture(nullptr) {}

NSprite::~NSprite() {
    // Out of every render group before anything of it goes: no group may draw a sprite being freed.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ForgetRenderable(this);
    NMaterialInterface* const drawnWith = GetMaterial();
    if (drawnWith != nullptr) {
        // No parameter of the material's technique may keep naming the texture about to go.
        NTechnique* const technique = drawnWith->GetTechniqueForPass(NHashedString());
        if (technique != nullptr && technique->shader != nullptr) {
            // The sets belong to the shader, so this walks all of them, in every scope, and not
            // just values this sprite supplied.
            for (NUtilMapIter<NShaderParamSetWrapper*, void*> it(technique->shader->paramSets); it.valid(); it.next()) {
                for (int scope = 0; scope < kScopeCount; ++scope) it.node->value->sets[scope]->ClearTextures();
            }
        }
    }
    if (texture != nullptr) {
        // PeekInstance may give null, in which case there is no registry to return the reference
        // to.
        if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseTexture(textureName);
        texture = nullptr;
    }
}

void NSprite::SetTexture(NString const& file, NHashedString name, void (*callback)(NBitmap*)) {
    NRenderer* const renderer = NRenderer::GetInstance();
    // The release goes by the old name, so it must come before textureName is overwritten.
    if (texture != nullptr) renderer->ReleaseTexture(textureName);
    textureName = name;
    texture = renderer->LoadTexture(file.text, name, callback);
}

void NSprite::GetTextureSize(float& width, float& height) const {
    width = texture != nullptr ? static_cast<float>(texture->width) : 0.0f;
    height = texture != nullptr ? static_cast<float>(texture->height) : 0.0f;
}

bool NSprite::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kDiffuseMap("DiffuseMap", true);
    if (mapping->name == kDiffuseMap) {
        mapping->SetTexture(textureName);
        return true;
    }
    // Every other parameter goes on to the base class.
    return NRenderableInst::InformShaderParam(mapping, passName, asker);
}
