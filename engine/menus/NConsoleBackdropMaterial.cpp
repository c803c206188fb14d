#include "NConsoleBackdropMaterial.h"

#include <typeinfo>

#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"

namespace {

char const* const kShaderFile = "__VORK_Console_Backdrop.fxo";
char const* const kShaderName = "__Console_Backdrop Shader";

}  // namespace

NConsoleBackdropMaterial::NConsoleBackdropMaterial(EEnforcement enforcement, int menuFlag) : NMaterial(enforcement), menu(menuFlag) {
    NShader* const shader = NRenderer::GetInstance()->LoadShader(kShaderFile, NHashedString(kShaderName));
    SetTechnique(shader, NHashedString("Backdrop"));
}

NConsoleBackdropMaterial::~NConsoleBackdropMaterial() {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(NHashedString(kShaderName));
}

bool NConsoleBackdropMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const invHalfScreenHeight("invHalfScreenHeight");
    static NHashedString const backdropOpacity("BackdropOpacity");
    if (mapping == nullptr) return false;
    if (mapping->name == invHalfScreenHeight) {
        // The backdrop's height is in the pixels of the text drawn over it, which the HUD materials place by
        // the render height. The window's height differs from it whenever the picture is scaled into the
        // window ("PixelSize" above 1, for one): scaled by the window's, the band would end above the
        // console's last lines.
        int const height = NRendererHost::RenderHeight() > 0 ? NRendererHost::RenderHeight() : 1;
        mapping->SetFloat(2.0f / static_cast<float>(height));
        return true;
    }
    if (mapping->name == backdropOpacity) {
        mapping->SetFloat(GetOpacity());
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}

float NConsoleBackdropMaterial::GetOpacity() const {
    if (menu == 0) return 1.0f;
    NMenuMgr* const mgr = NMenuMgr::PeekInstance();
    return mgr != nullptr ? mgr->GetBackdropOpacity(false) : 0.0f;
}

bool NConsoleBackdropMaterial::DrawsNothing() { return typeid(*this) == typeid(NConsoleBackdropMaterial) && (folded || GetOpacity() <= 0.0f); }
