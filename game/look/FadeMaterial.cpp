/*
 * Draws the clean console frame through a colour look-up texture, picked afresh whenever the
 * shader asks for it. The constructor loads the shader and the whole set of look-up textures under
 * fixed names, the parameter query answers with one of those names by the current fade step, and
 * the destructor releases the same names. Loading, choosing and releasing share one naming method,
 * so they must keep agreeing on it.
 */
#include "FadeMaterial.h"

#include "LookShaders.h"
#include "NShaderParamMapping.h"
#include "NStringMgr.h"
#include "NSubPalMgr.h"
#include "NTSCPalette.h"

namespace {

NHashedString FadeShaderName() { return NHashedString("Fade Shader"); }

}  // namespace

NHashedString FadeMaterial::LUTName(int step) {
    static NHashedString const names[kSteps] = {NHashedString("Fade_LUT_Texture_0"), NHashedString("Fade_LUT_Texture_1"),
                                                NHashedString("Fade_LUT_Texture_2"), NHashedString("Fade_LUT_Texture_3"),
                                                NHashedString("Fade_LUT_Texture_4")};
    // A step of 5 or -1 falls back to index 0, which keeps the read inside the array.
    return names[step >= 1 && step < kSteps ? step : 0];
}

FadeMaterial::FadeMaterial() : NPostMaterial(kEnforce) {
    LoadLookShader(this, "fade.fxo", FadeShaderName(), NHashedString("Fade"));
    for (int step = 0; step < kSteps; ++step) LoadLookTexture(FormatString("FadePal%d.dds", step).text, LUTName(step));
}

FadeMaterial::~FadeMaterial() {
    ReleaseLookShader(FadeShaderName());
    for (int step = 0; step < kSteps; ++step) ReleaseLookTexture(LUTName(step));
}

bool FadeMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kClean("cleanFrameTexture", true);
    static NHashedString const kLUT("lutTexture", true);
    static NHashedString const kGrading("GradingRes", true);
    static NHashedString const cleanFrame("Clean Frame");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kClean) {
        mapping->SetTexture(cleanFrame);
    } else if (name == kLUT) {
        NSubPalMgr const* const palettes = NSubPalMgr::PeekInstance();
        // With no sub-palette manager the picture takes the look of step 0.
        mapping->SetTexture(LUTName(palettes != nullptr ? palettes->GetFadeStep() : 0));
    } else if (name == kGrading) {
        mapping->SetFloat(static_cast<float>(kLUTLevels));
    } else {
        return NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
