/*
 * Sets up a flat textured quad that shows the finished logo. The constructor loads one shader and
 * two textures under fixed names, and the destructor releases those same names, so each load needs
 * its matching release. While drawing, InformShaderParam answers the two textures and the matrix
 * itself and passes everything else to the base informant.
 */
#include "RZQMaterial_FinalLogo.h"

#include "LookShaders.h"
#include "NDefaultSplashCinematic.h"
#include "NMatrix.h"
#include "NShaderParamMapping.h"
#include "RZQMaterials.h"

namespace {

constexpr char const* kShaderName = "RZQ Shader - Final Logo";
// The same pictures the animated logo draws, registered under the same names, so they load once.
constexpr char const* kFillName = "Opaque Logo - Fill";
constexpr char const* kOutlineName = "Opaque Logo - Outline";
constexpr float kFinalLogoFourThirds = 4.0f / 3.0f;
constexpr float kHalfPi = 1.5707964f;

}  // namespace

RZQMaterial_FinalLogo::RZQMaterial_FinalLogo(HLVIntroSplash_LaserGrid* owner) : NMaterial(kEnforce), splash(owner) {
    LoadLookShader(this, "rzq_final_logo.fxo", NHashedString(kShaderName), NHashedString("Tech"));
    LoadLookTexture("rzq_logo_fill.dds", NHashedString(kFillName));
    LoadLookTexture("rzq_logo_outline.dds", NHashedString(kOutlineName));
}

RZQMaterial_FinalLogo::~RZQMaterial_FinalLogo() {
    ReleaseLookShader(NHashedString(kShaderName));
    ReleaseLookTexture(NHashedString(kFillName));
    ReleaseLookTexture(NHashedString(kOutlineName));
}

bool RZQMaterial_FinalLogo::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kFill("Texture_Fill", true), kOutline("Texture_Outline", true), kWvp("wvpMat", true);
    if (mapping != nullptr && (mapping->name == kFill || mapping->name == kOutline)) {
        // The parameter name picks the registered texture name, so both pictures share one branch.
        mapping->SetTexture(NHashedString(mapping->name == kFill ? kFillName : kOutlineName));
        return true;
    }
    if (mapping != nullptr && mapping->name == kWvp) {
        // Placed as the animated logo is: fitted to the screen and turned upright.
        NDefaultSplashCinematic::AppHooks const& hooks = NDefaultSplashCinematic::GetAppHooks();
        float fx = 1.0f, fy = 1.0f;
        // Without an aspect hook the fit is worked out for a 4:3 screen.
        LogoSplashTimeline::Fit(hooks.getAspectRatio != nullptr ? hooks.getAspectRatio() : kFinalLogoFourThirds, fx, fy);
        // The turn stands before the scale, so fx and fy stretch the screen's axes, not the
        // picture's own.
        mapping->SetMatrix(NMatrix::MakeRotationZ(-kHalfPi) * NMatrix::MakeScale(NVec3(fx, fy, 1.0f)));
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
