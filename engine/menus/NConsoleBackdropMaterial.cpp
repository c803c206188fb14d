#include "NConsoleBackdropMaterial.h"

#include <typeinfo>

#include "NBaseGame.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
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
        NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
        int const height = game != nullptr && game->WindowHeight > 0 ? game->WindowHeight : 1;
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
