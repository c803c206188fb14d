#pragma once
// The NTSC pass: re-colours the console picture through the palette look-up texture, as an analogue
// decoder would show each palette colour. It reads the clean frame through the palette fade's look-up
// itself, as the fade pass would leave it, so the television's chain spends no pass of its own on the
// fade. Its pass renders into "NTSC Frame".

#include "NPostMaterial.h"

class NShader;

class NTSCMaterial : public NPostMaterial {
    N_DECLARE_RTTI(NTSCMaterial, NPostMaterial)
public:
    NTSCMaterial();   // "ntsc.fxo" as "NTSC Shader", technique "NTSC"
    ~NTSCMaterial() override;

    // "cleanFrameTexture" ("Clean Frame"), "fadeLutTexture" (the fade step's look-up, as the fade
    // material names it), "lutTexture" ("NTSC_LUT_Texture"), "Tuning_Strength" ("CRT"."NTSCLUTBlend"),
    // "GradingRes" (the look-up texture's height); others go to NPostMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    static float GradingResolution();  // the height of "NTSC_LUT_Texture" in texels; 32 without the texture
};
