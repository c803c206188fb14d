#pragma once
// The material of the title picture: the application's title texture on a quad over clip space, keeping
// the picture's proportions in any window shape, at the application's scale and height, moved with the
// menus' scrolling and faded in with them (opaque first, then brightening from black).

#include "NMaterial.h"
#include "NMatrix.h"

class NTexture;

class NDefaultTitleScreenMaterial : public NMaterial {
    N_DECLARE_RTTI(NDefaultTitleScreenMaterial, NMaterial)
public:
    NTexture* titleTexture;  // one reference of the registry, under "__Default_Title Texture"

    explicit NDefaultTitleScreenMaterial(EEnforcement enforcement = kEnforce);
    ~NDefaultTitleScreenMaterial() override;

    // "wvpMat", "OpacityColor", "TitleTex"; others up the chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // The engine's own class: its shader darkens the picture by "FoldedDim", the renderer's folded dimming.
    bool FoldsDimming() override;

    // The placement for a screen of that aspect and a texture of that size (exposed for testing).
    static NMatrix Placement(float screenAspect, float textureWidth, float textureHeight, float scale, float offset, float scroll);
    static void Fade(float menuAlpha, float out[4]);  // menuAlpha 0..1
};
