/*
 * Loads the backdrop shader and answers two of its parameters by name, the pixel scale and the
 * opacity, leaving other names to NMaterial.
 */
#include "NConsoleBackdropMaterial.h"

#include "NColor.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"

namespace {

char const* const kShaderFile = "__VORK_Console_Backdrop.fxo";
char const* const kShaderName = "__Console_Backdrop Shader";

}  // namespace

NConsoleBackdropMaterial::NConsoleBackdropMaterial(EEnforcement enforcement, int menuFlag) : NMaterial(enforcement), menu(menuFlag), shader(nullptr) {
    shader = NRenderer::GetInstance()->LoadShader(kShaderFile, NHashedString(kShaderName));
    SetTechnique(shader, NHashedString("Backdrop"));
}

NConsoleBackdropMaterial::~NConsoleBackdropMaterial() {
    shader = nullptr;
    // Release uses the same name as LoadShader, and is skipped when the renderer is already gone.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(NHashedString(kShaderName));
}

bool NConsoleBackdropMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kInvHalfHeight("invHalfScreenHeight", true);
    static NHashedString const kOpacity("BackdropOpacity", true);
    if (mapping->name == kInvHalfHeight) {
        int const h = NRendererHost::RenderHeight();
        // Clip space is 2 units high, so at height 1080 a 300-pixel panel spans about 0.556. A
        // height of 0 or less counts as 1 to avoid dividing by zero.
        mapping->SetFloat(2.0f / static_cast<float>(h > 0 ? h : 1));
        return true;
    }
    // With menu 0 the opacity is always 1; otherwise an alpha of 128 gives about 0.502.
    if (mapping->name == kOpacity) {
        // The menus' fade reaches the menu backdrop through the menu colour's alpha.
        mapping->SetFloat(menu != 0 ? static_cast<float>(NColor32::FromPacked(NRendererHost::MenuColor()).a) / 255.0f : 1.0f);
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}
