#include "SceneMaterials.h"

#include "LookSettings.h"
#include "LookShaders.h"
#include "NRendererHost.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString BackdropShader() { return NHashedString("Backdrop Shader"); }
NHashedString HUDClearShader() { return NHashedString("HUD Clear Shader"); }
NHashedString UnderwaterShader() { return NHashedString("Underwater Shader"); }

// The engine's clear of the scene's target, just before the backdrop's group is drawn.
NHashedString SceneClearPassName() { return NHashedString("__VORK_Default_Clear"); }

// An opaque colour as the shader's output would store it: each channel rounded to the nearest byte.
NColor32 ColorBytes(NColor const& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : static_cast<int>(v * 255.0f + 0.5f)); };
    return NColor32(byte(c.r), byte(c.g), byte(c.b), 255);
}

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
    QuenorBackdropMaterial* const material = quad != nullptr ? Cast<QuenorBackdropMaterial>(quad->GetMaterial()) : nullptr;
    if (material == nullptr) return;
    // The backdrop is a quad over the whole scene at the far plane, drawn first after the scene's clear of
    // colour and depth to the far plane: the same picture as that clear in the backdrop's colour. Behind the
    // television the clear takes the colour and the quad is not drawn (a full-screen fill spared); behind the
    // flat picture the clear stays black. The television's draws after it name their own render states.
    NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>(SceneClearPassName());
    bool const fold = clear != nullptr && clear->clearColor && clear->clearDepth && clear->depth == 1.0f;
    if (fold) clear->color = crt ? ColorBytes(material->Color()) : NColor32(0, 0, 0, 255);
    group->visible = crt && !fold;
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
