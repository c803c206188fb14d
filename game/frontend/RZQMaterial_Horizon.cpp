/*
 * Draws one texture as a horizontal band at a fixed height on the screen. The constructor and
 * destructor load and release the shader and texture by the same names. InformShaderParam supplies
 * the texture and the matrix from HorizonMatrix, and leaves other parameters to the base
 * informant.
 */
#include "RZQMaterial_Horizon.h"

#include "HLVIntroSplash_LaserGrid.h"
#include "LookShaders.h"
#include "NShaderParamMapping.h"

namespace {

constexpr char const* kHorizonShaderName = "RZQ Shader - Horizon";
constexpr char const* kTextureName = "Laser Horizon";
constexpr float kHorizonFourThirds = 4.0f / 3.0f;
constexpr float kHorizonHalfPi = 1.5707964f;
constexpr float kBandHeight = 0.25f;
// The horizon's height above the middle of the screen, where the camera's grid plane vanishes.
constexpr float kHorizonLift = 0.23606798f;

}  // namespace

RZQMaterial_Horizon::RZQMaterial_Horizon(HLVIntroSplash_LaserGrid* owner) : NMaterial(kEnforce), splash(owner) {
    LoadLookShader(this, "rzq_horizon.fxo", NHashedString(kHorizonShaderName), NHashedString("Tech"));
    LoadLookTexture("laserline.dds", NHashedString(kTextureName));
}

RZQMaterial_Horizon::~RZQMaterial_Horizon() {
    ReleaseLookShader(NHashedString(kHorizonShaderName));
    ReleaseLookTexture(NHashedString(kTextureName));
}

NMatrix RZQMaterial_Horizon::HorizonMatrix(float aspect) {
    // Screens of 4:3 or wider, and a zero or negative aspect, keep f at 1. A square screen gives 1
    // / (4/3) = 0.75, so the band's scale drops from 0.25 to 0.1875 and its lift from about 0.236
    // to 0.177.
    float const f = aspect > 0.0f && aspect < kHorizonFourThirds ? aspect / kHorizonFourThirds : 1.0f;
    // Turn, squeeze, then lift: in another order the squeeze would act on the wrong axis or shrink
    // the lift as well.
    return NMatrix::MakeRotationZ(-kHorizonHalfPi) * NMatrix::MakeScale(NVec3(1.0f, kBandHeight * f, 1.0f)) *
           NMatrix::MakeTranslation(NVec3(0.0f, kHorizonLift * f, 0.0f));
}

bool RZQMaterial_Horizon::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kMap("DiffuseMap", true), kWvp("wvpMat", true);
    if (mapping != nullptr && mapping->name == kMap) {
        mapping->SetTexture(NHashedString(kTextureName));
        return true;
    }
    if (mapping != nullptr && mapping->name == kWvp) {
        NDefaultSplashCinematic::AppHooks const& hooks = NDefaultSplashCinematic::GetAppHooks();
        mapping->SetMatrix(HorizonMatrix(hooks.getAspectRatio != nullptr ? hooks.getAspectRatio() : kHorizonFourThirds));
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
