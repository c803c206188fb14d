#include "SceneMaterials.h"

#include "LookSettings.h"
#include "LookShaders.h"
#include "NRendererHost.h"
#include "NRenderGroup.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString BackdropShader() { return NHashedString("Backdrop Shader"); }
NHashedString HUDClearShader() { return NHashedString("HUD Clear Shader"); }
NHashedString UnderwaterShader() { return NHashedString("Underwater Shader"); }

}  // namespace

QuenorBackdropMaterial::QuenorBackdropMaterial() : NMaterial(kEnforce), useOwnColor(true), ownColor(0.0f, 0.0f, 0.0f, 1.0f) {
    LoadLookShader(this, "backdrop.fxo", BackdropShader(), NHashedString("BackdropTech"));
}

QuenorBackdropMaterial::~QuenorBackdropMaterial() { ReleaseLookShader(BackdropShader()); }

bool QuenorBackdropMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kColor("BackdropColor", true);
    if (mapping != nullptr && mapping->name == kColor) {
        NColor const c = Color();
        mapping->SetVector(NVec4(c.r, c.g, c.b, c.a));
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

NColor QuenorBackdropMaterial::Color() const {
    static LookSetting const background("CRT", "BackgroundColor");
    if (useOwnColor) return ownColor;
    NVec4 const c = background.Vec4();
    return NColor(c.x, c.y, c.z, c.w);
}

void QuenorBackdropMaterial::ShowBehindTelevisionOnly(NHashedString const& backdropGroup, bool crt) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    NRenderGroup* const group = renderer != nullptr ? renderer->GetRenderGroup(backdropGroup) : nullptr;
    NRenderableInterface* const quad = group != nullptr && group->renderables.count == 1 ? group->renderables[0] : nullptr;
    if (quad == nullptr || Cast<QuenorBackdropMaterial>(quad->GetMaterial()) == nullptr) return;
    group->visible = crt;
}

HUDClearMaterial::HUDClearMaterial() : NMaterial(kEnforce) { LoadLookShader(this, "hudclear.fxo", HUDClearShader(), NHashedString("HUDClear")); }

HUDClearMaterial::~HUDClearMaterial() { ReleaseLookShader(HUDClearShader()); }

UnderwaterMaterial::UnderwaterMaterial() : NMaterial(kEnforce) { LoadLookShader(this, "underwater.fxo", UnderwaterShader(), NHashedString("Underwater")); }

UnderwaterMaterial::~UnderwaterMaterial() { ReleaseLookShader(UnderwaterShader()); }

QuenorUnderlayMaterial::QuenorUnderlayMaterial() {
    shaderFile = "__VORK_Default_Menu_Underlay.fxo";
    shaderName = NHashedString("__Default_Menu_Underlay Shader");
    techniqueName = NHashedString("HUD");
    elementTextureFile = "qen_underlay.dds";
    elementTextureName = NHashedString("MENU_UNDERLAY_TEXTURE");
    modTextureFile = "mod_white.dds";
    modTextureName = NHashedString("__Default_Mod");
}

NMaterialInterface* QuenorUnderlayMaterial::Create() { return NHUDMaterialFactory::BuildHUDMaterial<QuenorUnderlayMaterial>(); }

bool QuenorUnderlayMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kOpacity("OpacityColor", true);
    static NHashedString const kTexSize("TexSize", true);
    static NHashedString const kTexSplit("TexSplit", true);
    static NHashedString const kCenterScale("CenterScale", true);
    if (InformFoldedDim(mapping)) return true;
    if (mapping != nullptr) {
        NHashedString const name = mapping->name;
        if (name == kOpacity) {
            NColor const c(NColor32::FromPacked(NRendererHost::MenuColor()));
            mapping->SetVector(NVec4(c.r, c.g, c.b, c.a));
            return true;
        }
        if (name == kTexSize || name == kTexSplit || name == kCenterScale) {
            mapping->SetFloat(name == kTexSize ? 256.0f : name == kTexSplit ? 0.25f : 3.0f);
            return true;
        }
    }
    return NDefaultHUDMaterial_Menu::InformShaderParam(mapping, passName, asker);
}
