#include "QuenorPreHUDPassMaterial.h"

#include "LookSettings.h"
#include "LookShaders.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"

namespace {

int Clamp(int level) { return level < 0 ? 0 : level > QuenorPreHUDPassMaterial::kMaxLevel ? QuenorPreHUDPassMaterial::kMaxLevel : level; }

}  // namespace

char const* QuenorPreHUDPassMaterial::GetShaderFile(int level) {
    static char const* const kFiles[] = {"Quenor_FXAA_None.fxo", "Quenor_FXAA_Low.fxo", "Quenor_FXAA_Medium.fxo", "Quenor_FXAA_High.fxo",
                                         "Quenor_FXAA_Ultra.fxo"};
    return kFiles[Clamp(level)];
}

char const* QuenorPreHUDPassMaterial::GetShaderName(int level) {
    static char const* const kNames[] = {"Quenor PreHUD_Pass Shader (FXAA: None)", "Quenor PreHUD_Pass Shader (FXAA: Low)",
                                         "Quenor PreHUD_Pass Shader (FXAA: Medium)", "Quenor PreHUD_Pass Shader (FXAA: High)",
                                         "Quenor PreHUD_Pass Shader (FXAA: Ultra)"};
    return kNames[Clamp(level)];
}

QuenorPreHUDPassMaterial::QuenorPreHUDPassMaterial(int level) : NPostMaterial(kEnforce), shaderName(GetShaderName(level)), level(Clamp(level)) {
    LoadLookShader(this, GetShaderFile(level), shaderName, NHashedString("PreHUDPassTechnique"));
}

QuenorPreHUDPassMaterial::~QuenorPreHUDPassMaterial() { ReleaseLookShader(shaderName); }

bool QuenorPreHUDPassMaterial::IsPassThrough() {
    static LookSetting const bloom("CRT", "Bloom");
    bool const blooms = GameLookLinks::IsCRTSimulationActive() && bloom.Float() != 0.0f;
    return level == 0 && NRendererHost::FadeOutLevel() == 1.0f && !blooms && LookMenuBackdropOpacity() == 0.0f &&
           !(GameLookLinks::FilmicEffectOpacity() > 0.0f);
}

bool QuenorPreHUDPassMaterial::IsBlackOut() { return NRendererHost::FadeOutLevel() == 0.0f; }

bool QuenorPreHUDPassMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kPause("PauseOpacity", true);
    static NHashedString const kBloomScalar("BloomScalar", true);
    static NHashedString const kBloomPower("BloomPower", true);
    static NHashedString const kBackbuffer("PreHUDPassBackbuffer", true);
    static NHashedString const kUpsampled("UpsampledBuffer", true);
    static NHashedString const kRcpFrame("rcpFrame", true);
    static NHashedString const kUseFXAA("bUseFXAA", true);
    static NHashedString const kFadeOut("FadeOut", true);
    static NHashedString const cameraEffects("Camera Effects Buffer");
    static NHashedString const preHUDTexture("__VORK_PreHUD_Pass_Texture");
    static NHashedString const upsampled("Upsampled Buffer");
    static LookSetting const bloom("CRT", "Bloom");
    static LookSetting const bloomPower("CRT", "BloomPower");
    if (mapping == nullptr) return false;
    if (InformFoldedDim(mapping)) return true;
    NHashedString const name = mapping->name;
    if (name == kPause) {
        mapping->SetFloat(LookMenuBackdropOpacity());
    } else if (name == kBloomScalar) {
        mapping->SetFloat(GameLookLinks::IsCRTSimulationActive() ? bloom.Float() : 0.0f);
    } else if (name == kBloomPower) {
        mapping->SetFloat(bloomPower.Float());
    } else if (name == kBackbuffer) {
        mapping->SetTexture(GameLookLinks::FilmicEffectOpacity() > 0.0f ? cameraEffects : preHUDTexture);
    } else if (name == kUpsampled) {
        mapping->SetTexture(upsampled);
    } else if (name == kRcpFrame) {
        mapping->SetVector(NVec4(1.0f / static_cast<float>(LookScreenWidth()), 1.0f / static_cast<float>(LookScreenHeight()), 0.0f, 0.0f));
    } else if (name == kUseFXAA) {
        mapping->SetBool(true);
    } else if (name == kFadeOut) {
        mapping->SetFloat(NRendererHost::FadeOutLevel());
    } else {
        return NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
