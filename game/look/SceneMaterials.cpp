#include "SceneMaterials.h"

#include "LookSettings.h"
#include "LookShaders.h"
#include "NRendererHost.h"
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
    static LookSetting const background("CRT", "BackgroundColor");
    if (mapping != nullptr && mapping->name == kColor) {
        mapping->SetVector(useOwnColor ? NVec4(ownColor.r, ownColor.g, ownColor.b, ownColor.a) : background.Vec4());
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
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
