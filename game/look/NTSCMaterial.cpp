/*
 * Loads "ntsc.fxo" for its material and answers the parameters that shader asks for.
 * InformShaderParam compares the requested name with a fixed set and writes a texture name or a
 * number into the mapping, leaving unknown names to the base class. The material keeps no copy of
 * these values: the fade step, the blend strength and the look-up height are asked for again at
 * each request.
 */
#include "NTSCMaterial.h"

#include "FadeMaterial.h"
#include "LookSettings.h"
#include "LookShaders.h"
#include "NShaderParamMapping.h"
#include "NSubPalMgr.h"
#include "NTSCPalette.h"
#include "NTexMgr.h"
#include "NTexture.h"

namespace {

// The constructor registers and the destructor releases through this one name, so the two cannot
// drift apart.
NHashedString NTSCShaderName() { return NHashedString("NTSC Shader"); }

}  // namespace

NTSCMaterial::NTSCMaterial() : NPostMaterial(kEnforce) { LoadLookShader(this, "ntsc.fxo", NTSCShaderName(), NHashedString("NTSC")); }

NTSCMaterial::~NTSCMaterial() { ReleaseLookShader(NTSCShaderName()); }

// The height is also the number of green levels, so the shader's grading follows the texture
// found; without a manager, a texture or a positive height it is kLUTHeight.
float NTSCMaterial::GradingResolution() {
    static NHashedString const lut("NTSC_LUT_Texture");
    NTexMgr* const textures = NTexMgr::PeekInstance();
    NTexture const* const texture = textures != nullptr ? textures->FindTexture(lut) : nullptr;
    return texture != nullptr && texture->height > 0 ? static_cast<float>(texture->height) : static_cast<float>(kLUTHeight);
}

bool NTSCMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kClean("cleanFrameTexture", true);
    static NHashedString const kLUT("lutTexture", true);
    static NHashedString const kStrength("Tuning_Strength", true);
    static NHashedString const kGrading("GradingRes", true);
    static NHashedString const kFadeLUT("fadeLutTexture", true);
    static NHashedString const cleanFrame("Clean Frame");
    static NHashedString const lutTexture("NTSC_LUT_Texture");
    static LookSetting const blend("CRT", "NTSCLUTBlend");
    if (mapping == nullptr) return false;
    if (mapping->name == kClean) {
        mapping->SetTexture(cleanFrame);
        return true;
    }
    if (mapping->name == kFadeLUT) {
        NSubPalMgr const* const palettes = NSubPalMgr::PeekInstance();
        // Without a palette manager the step is 0, so a fade look-up is still named.
        mapping->SetTexture(FadeMaterial::LUTName(palettes != nullptr ? palettes->GetFadeStep() : 0));
        return true;
    }
    if (mapping->name == kLUT) {
        mapping->SetTexture(lutTexture);
        return true;
    }
    if (mapping->name == kStrength) {
        mapping->SetFloat(blend.Float());
        return true;
    }
    if (mapping->name == kGrading) {
        mapping->SetFloat(GradingResolution());
        return true;
    }
    return NPostMaterial::InformShaderParam(mapping, passName, asker);
}
