#pragma once
// The first pass of the console picture: the clean frame through one of five colour look-up textures
// chosen by the sub-palette manager's fade step, so a palette fade moves through five discrete looks,
// as a console darkening its palette row by row would. Renders into "Fade Frame".

#include "NPostMaterial.h"

class FadeMaterial : public NPostMaterial {
    N_DECLARE_RTTI(FadeMaterial, NPostMaterial)
public:
    static constexpr int kSteps = 5;

    FadeMaterial();   // "fade.fxo" as "Fade Shader", technique "Fade"; "FadePal0.dds" .. "FadePal4.dds"
    ~FadeMaterial() override;

    // "cleanFrameTexture" ("Clean Frame"), "lutTexture" ("Fade_LUT_Texture_" and the fade step),
    // "GradingRes" (32); others go to NPostMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    static NHashedString LUTName(int step);  // steps 1 to 4 name their texture; every other value texture 0
};
