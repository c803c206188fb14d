/*
 * Fills in the shader, technique and texture names of the HUD and menu materials and answers the
 * shader parameters of the two menu panel materials. The constructors pass their names through one
 * helper and differ otherwise only in their base class. The underlay and quad materials read the
 * menu colour from the renderer host and the folded dimming from the renderer each time a
 * parameter is asked for, so they keep no copy that could go stale. Their draw shortcuts hold for
 * the exact engine class only.
 */
#include "NHUDMaterials.h"

#include <typeinfo>

#include "NColor.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

namespace {

// A template, so that classes on the HUD base and on the menu base can share it; T only needs the
// seven fields. The technique and the modulating texture are the same for all callers.
template <class T>
void Name(T* m, char const* shaderFile, char const* shaderName, char const* textureFile, char const* textureName) {
    m->shaderFile = shaderFile;
    m->shaderName = NHashedString(shaderName);
    m->techniqueName = NHashedString("HUD");
    m->elementTextureFile = textureFile;
    m->elementTextureName = NHashedString(textureName);
    m->modTextureFile = "mod_white.dds";
    m->modTextureName = NHashedString("__Default_Mod");
}

}  // namespace

NDefaultFontMaterial::NDefaultFontMaterial() { Name(this, "__VORK_Default_HUD.fxo", "__Default_Font Shader", "Font_Tahoma_8_256.dds", "__Default_Font_Tahoma_8"); }
NDefaultMenuFontMaterial::NDefaultMenuFontMaterial() { Name(this, "__VORK_Default_HUD.fxo", "__Default_Font Shader", "Font_Tahoma_8_256.dds", "__Default_Font_Tahoma_8"); }
NXboxGlyphsMaterial::NXboxGlyphsMaterial() { Name(this, "__VORK_Default_Glyph.fxo", "__Default_Glyph Shader", "xbox_dxt5.dds", "XBOX_BUTTONS_GLYPHS"); }
NXboxGlyphsMaterial_Menu::NXboxGlyphsMaterial_Menu() { Name(this, "__VORK_Default_Glyph.fxo", "__Default_Glyph Shader", "xbox_dxt5.dds", "XBOX_BUTTONS_GLYPHS"); }
NPSGlyphsMaterial::NPSGlyphsMaterial() { Name(this, "__VORK_Default_Glyph.fxo", "__Default_Glyph Shader", "ps_dxt5.dds", "PS_BUTTONS_GLYPHS"); }
NPSGlyphsMaterial_Menu::NPSGlyphsMaterial_Menu() { Name(this, "__VORK_Default_Glyph.fxo", "__Default_Glyph Shader", "ps_dxt5.dds", "PS_BUTTONS_GLYPHS"); }
NGenGlyphsMaterial::NGenGlyphsMaterial() { Name(this, "__VORK_Default_Glyph.fxo", "__Default_Glyph Shader", "gen_dxt5.dds", "GEN_BUTTONS_GLYPHS"); }
NGenGlyphsMaterial_Menu::NGenGlyphsMaterial_Menu() { Name(this, "__VORK_Default_Glyph.fxo", "__Default_Glyph Shader", "gen_dxt5.dds", "GEN_BUTTONS_GLYPHS"); }
NUIGlyphsMaterial_Menu::NUIGlyphsMaterial_Menu() { Name(this, "__VORK_Default_Glyph.fxo", "__Default_Glyph Shader", "uiglyphs.dds", "UI_GLYPHS"); }
NMenuUnderlayMaterial::NMenuUnderlayMaterial() { Name(this, "__VORK_Default_Menu_Underlay.fxo", "__Default_Menu_Underlay Shader", "menu_underlay.dds", "MENU_UNDERLAY_TEXTURE"); }

// Compares the parameter's name with the ones this shader adds and returns true once a value is
// set. Any other name goes to the menu base, whose answer is returned as it is. The names are
// function statics, so they are built on the first call and reused afterwards.
bool NMenuUnderlayMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kOpacityColor("OpacityColor", true);
    static NHashedString const kTexSize("TexSize", true);
    static NHashedString const kTexSplit("TexSplit", true);
    static NHashedString const kCenterScale("CenterScale", true);
    static NHashedString const kFoldedDim("FoldedDim", true);
    NHashedString const& name = mapping->name;
    if (name == kOpacityColor) {
        // The packed colour is widened to float channels before it goes into the vector, in the
        // order r, g, b, a.
        NColor const color(NColor32::FromPacked(NRendererHost::MenuColor()));
        mapping->SetVector(NVec4(color.r, color.g, color.b, color.a));
    } else if (name == kTexSize) {
        mapping->SetFloat(64.0f);
    } else if (name == kTexSplit) {
        mapping->SetFloat(0.25f);
    } else if (name == kCenterScale) {
        mapping->SetFloat(3.0f);
    } else if (name == kFoldedDim) {
        mapping->SetVector(NRenderer::FoldedDimParam());
    } else {
        return NDefaultHUDMaterial_Menu::InformShaderParam(mapping, passName, asker);
    }
    return true;
}

namespace {

// Only the engine's own classes are known to draw with the engine's menu shaders; a derived one may not.
template <class T>
bool EngineMenuMaterialDrawsNothing(T* material) {
    // typeid looks at the object's real class, so an instance of a derived class gives false here
    // and is still drawn. Only an alpha of exactly 0 counts; at alpha 1 of 255 the material draws.
    return typeid(*material) == typeid(T) && NColor32::FromPacked(NRendererHost::MenuColor()).a == 0;
}

}  // namespace

bool NMenuUnderlayMaterial::DrawsNothing() { return EngineMenuMaterialDrawsNothing(this); }

// Goes with the "FoldedDim" answer in InformShaderParam: a class that reports true must have a
// shader that applies that value. A derived class may name another shader, so it gets false until
// it overrides this.
bool NMenuUnderlayMaterial::FoldsDimming() { return typeid(*this) == typeid(NMenuUnderlayMaterial); }

bool NMenuQuadMaterial::DrawsNothing() { return EngineMenuMaterialDrawsNothing(this); }

bool NMenuQuadMaterial::FoldsDimming() { return typeid(*this) == typeid(NMenuQuadMaterial); }

NMenuQuadMaterial::NMenuQuadMaterial() { Name(this, "__VORK_Default_Menu_Quad.fxo", "__Default_Menu_Quad Shader", "menu_quad.dds", "MENU_QUAD_TEXTURE"); }

// Answers two names only; the texture size, split and centre scale that the underlay supplies are
// not answered here and would go to the base.
bool NMenuQuadMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kOpacityColor("OpacityColor", true);
    static NHashedString const kFoldedDim("FoldedDim", true);
    if (mapping->name == kOpacityColor) {
        NColor const color(NColor32::FromPacked(NRendererHost::MenuColor()));
        mapping->SetVector(NVec4(color.r, color.g, color.b, color.a));
        return true;
    }
    if (mapping->name == kFoldedDim) {
        mapping->SetVector(NRenderer::FoldedDimParam());
        return true;
    }
    return NDefaultHUDMaterial_Menu::InformShaderParam(mapping, passName, asker);
}
