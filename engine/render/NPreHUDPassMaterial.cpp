#include "NPreHUDPassMaterial.h"

#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

namespace {

int Clamp(int level) { return level < 0 ? 0 : level > NPreHUDPassMaterial::kMaxAntiAliasLevel ? NPreHUDPassMaterial::kMaxAntiAliasLevel : level; }

}  // namespace

char const* NPreHUDPassMaterial::GetShaderFile(int level) {
    static char const* const kFiles[] = {"__VORK_FXAA_None.fxo", "__VORK_FXAA_Low.fxo", "__VORK_FXAA_Medium.fxo", "__VORK_FXAA_High.fxo",
                                         "__VORK_FXAA_Ultra.fxo"};
    return kFiles[Clamp(level)];
}

char const* NPreHUDPassMaterial::GetShaderName(int level) {
    static char const* const kNames[] = {"__PreHUD_Pass Shader (FXAA: None)", "__PreHUD_Pass Shader (FXAA: Low)",
                                         "__PreHUD_Pass Shader (FXAA: Medium)", "__PreHUD_Pass Shader (FXAA: High)",
                                         "__PreHUD_Pass Shader (FXAA: Ultra)"};
    return kNames[Clamp(level)];
}

NPreHUDPassMaterial::NPreHUDPassMaterial(EEnforcement enforcement, int level)
    : NPostMaterial(enforcement), antiAliasLevel(Clamp(level)), shaderName(GetShaderName(level)) {
    NShader* const shader = NRenderer::GetInstance()->LoadShader(GetShaderFile(level), shaderName);
    SetTechnique(shader, NHashedString("PreHUDPassTechnique"));
}

NPreHUDPassMaterial::~NPreHUDPassMaterial() {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(shaderName);
}

bool NPreHUDPassMaterial::IsPassThrough() { return antiAliasLevel == 0 && NRendererHost::FadeOutLevel() == 1.0f; }

bool NPreHUDPassMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kBackbuffer("PreHUDPassBackbuffer", true);
    static NHashedString const kRcpFrame("rcpFrame", true);
    static NHashedString const kUseFXAA("bUseFXAA", true);
    static NHashedString const kFadeOut("FadeOut", true);
    static NHashedString const kTexture("__VORK_PreHUD_Pass_Texture");
    if (mapping == nullptr) return false;
    if (mapping->name == kBackbuffer) {
        mapping->SetTexture(kTexture);
        return true;
    }
    if (mapping->name == kRcpFrame) {
        int const w = NRendererHost::RenderWidth();
        int const h = NRendererHost::RenderHeight();
        mapping->SetVector(NVec4(w > 0 ? 1.0f / static_cast<float>(w) : 0.0f, h > 0 ? 1.0f / static_cast<float>(h) : 0.0f, 0.0f, 0.0f));
        return true;
    }
    if (mapping->name == kUseFXAA) {
        mapping->SetBool(true);
        return true;
    }
    if (mapping->name == kFadeOut) {
        mapping->SetFloat(NRendererHost::FadeOutLevel());
        return true;
    }
    return NPostMaterial::InformShaderParam(mapping, passName, asker);
}
