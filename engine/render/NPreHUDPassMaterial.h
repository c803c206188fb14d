#pragma once
// The engine's post material of the pre-HUD pass: it draws the scene's texture through one of five
// anti-aliasing (FXAA) shaders chosen by quality level, and fades it by the application's fade-out level.

#include "NPostMaterial.h"

class NPreHUDPassMaterial : public NPostMaterial {
    N_DECLARE_RTTI(NPreHUDPassMaterial, NPostMaterial)
public:
    static constexpr int kMaxAntiAliasLevel = 4;

    int antiAliasLevel;         // 0 (off) to 4
    NHashedString shaderName;   // released by the destructor once acquired
    bool shaderAcquired;        // the shader is loaded and its technique set

    // The level (held to 0 to 4) picks the shader; its "PreHUDPassTechnique" becomes the technique. The
    // shader is built when the pass is first drawn (the opening frames and a passed-through scene never
    // draw it), or at once when it is loaded already (a material remade at the same level takes it over).
    NPreHUDPassMaterial(EEnforcement enforcement, int level);
    ~NPreHUDPassMaterial() override;

    NTechnique* GetTechniqueForPass(NHashedString pass) override;  // acquires the shader first

    // "PreHUDPassBackbuffer" (texture "__VORK_PreHUD_Pass_Texture"), "rcpFrame" (1 / render width,
    // 1 / render height, 0, 0), "bUseFXAA" (true), "FadeOut" (the fade-out level); others go to the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // Without anti-aliasing and with the picture fully shown the pass copies the scene as it is.
    bool IsPassThrough() override;
    // With the fade-out level at black (within rounding) the pass writes opaque black whatever the scene holds.
    bool IsBlackOut() override;

    static char const* GetShaderFile(int level);  // "__VORK_FXAA_None.fxo" ... "__VORK_FXAA_Ultra.fxo"
    static char const* GetShaderName(int level);  // "__PreHUD_Pass Shader (FXAA: None)" ...
};
