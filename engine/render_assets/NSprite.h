#pragma once
// The renderable instance that draws one sprite: geometry and default material come from a template the
// game supplies; the sprite adds its sheet, offered to the shader as "DiffuseMap". Its parent informant
// (the sprite component) answers everything else: transform, frame, mirror and sub-palette colours.

#include "NRenderableInst.h"
#include "NString.h"

class NBitmap;
class NTexture;

class NSprite : public NRenderableInst {
    N_DECLARE_RTTI(NSprite, NRenderableInst)
public:
    NHashedString textureName;  // "NULL" until a texture is set
    NTexture* texture;          // one reference of the renderer's registry; null until set

    explicit NSprite(EEnforcement enforcement = kEnforce);
    // The material's texture bindings are cleared and the texture released by name, then the instance
    // leaves its template; as every renderable, it leaves its render groups.
    ~NSprite() override;

    // Loads (or shares, raising its count) the texture registered under the name; a new ".bmp" sheet
    // passes through the callback before upload. A sprite holds one texture: an earlier one is released.
    virtual void SetTexture(NString const& file, NHashedString name, void (*callback)(NBitmap*));
    void GetTextureSize(float& width, float& height) const;  // (0, 0) without a texture
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;  // "DiffuseMap"
};
