/*
 * Draws the pre-HUD pass with a shader picked by anti-aliasing level, and answers that shader's
 * parameters from the renderer host's current size and fade. The level is fixed into the shader
 * name at construction, and GetTechniqueForPass loads the shader on its first call. The destructor
 * releases it by the same name, so shaderName must not change in between.
 */
#include "NPreHUDPassMaterial.h"

#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

namespace {

// Keeps the level a valid index into the five-entry tables below: -3 becomes 0 and 9 becomes 4.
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
    : NPostMaterial(enforcement), antiAliasLevel(Clamp(level)), shaderName(GetShaderName(level)), shaderAcquired(false) {
    NShaderMgr const* const shaders = NShaderMgr::PeekInstance();
    // Called for its side effect of acquiring the shader; the returned technique is not needed.
    if (shaders != nullptr && shaders->Contains(shaderName)) GetTechniqueForPass(NHashedString());
}

NPreHUDPassMaterial::~NPreHUDPassMaterial() {
    if (!shaderAcquired) return;
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(shaderName);
}

NTechnique* NPreHUDPassMaterial::GetTechniqueForPass(NHashedString pass) {
    if (!shaderAcquired) {
        // Set before the load, so the shader is requested once and released once.
        shaderAcquired = true;
        NShader* const shader = NRenderer::GetInstance()->LoadShader(GetShaderFile(antiAliasLevel), shaderName);
        SetTechnique(shader, NHashedString("PreHUDPassTechnique"));
    }
    return NPostMaterial::GetTechniqueForPass(pass);
}

// The comparison is exact: at 0.99 the pass still has to darken the picture.
bool NPreHUDPassMaterial::IsPassThrough() { return antiAliasLevel == 0 && NRendererHost::FadeOutLevel() == 1.0f; }

bool NPreHUDPassMaterial::IsBlackOut() {
    // Every shader level writes opaque colour of at most 1 times the fade: below half a step of an 8-bit
    // channel (or negative) it rounds to black everywhere. A fade that is not a number is no black-out.
    return NRendererHost::FadeOutLevel() * 255.0f < 0.5f;
}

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
        // A size of zero or less gives 0 instead of a division by zero.
        mapping->SetVector(NVec4(w > 0 ? 1.0f / static_cast<float>(w) : 0.0f, h > 0 ? 1.0f / static_cast<float>(h) : 0.0f, 0.0f, 0.0f));
        return true;
    }
    if (mapping->name == kUseFXAA) {
        // True at level 0 as well, since the level acts through the choice of shader file.
        mapping->SetBool(true);
        return true;
    }
    if (mapping->name == kFadeOut) {
        mapping->SetFloat(NRendererHost::FadeOutLevel());
        return true;
    }
    return NPostMaterial::InformShaderParam(mapping, passName, asker);
}
