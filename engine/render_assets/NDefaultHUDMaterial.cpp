/*
 * Holds the shader and the two textures of a flat HUD or menu piece, and answers the shader's
 * questions about them and about the screen's size. The file and name fields must be set before
 * Initialize, which loads by them. The destructor gives the references back by the same names, so
 * those must not change in between. The menu variant replaces only the offsets and scales and
 * leaves every other parameter to the base.
 */
#include "NDefaultHUDMaterial.h"

#include "NLogger.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NStringMgr.h"
#include "NTexture.h"
#include "NUtilSet.h"
#include "NVec4.h"

NDefaultHUDMaterial::NDefaultHUDMaterial()
    : NMaterial(kEnforce), shaderFile(nullptr), elementTextureFile(nullptr), modTextureFile(nullptr), initialised(false) {}

NDefaultHUDMaterial::~NDefaultHUDMaterial() {
    // Without Initialize no reference was taken, and a release by name here could drop one that
    // another material holds.
    if (!initialised) return;
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    renderer->ReleaseShader(shaderName);
    renderer->ReleaseTexture(elementTextureName);
    renderer->ReleaseTexture(modTextureName);
}

namespace {

// A font or glyph sheet that could not be read leaves its text as blank squares or nothing at all, which a
// player reports without knowing why: the first material to meet a missing sheet says so, whatever the
// logging setting, and later ones that share the sheet stay quiet.
void WarnOnceIfEmpty(NTexture const* texture, char const* fileName) {
    if (texture != nullptr && texture->HasImage()) return;
    static NUtilSet<NHashedString> warned;
    // A null file name is filed under the empty name, so all materials without one share a single
    // warning.
    NHashedString const file(fileName != nullptr ? fileName : "");
    if (warned.contains(file)) return;
    warned.insert(file);
    LogWarning(FormatString("The texture \"%s\" of a font or glyph material is missing or unreadable; its characters are not drawn", fileName != nullptr ? fileName : ""));
}

}  // namespace

void NDefaultHUDMaterial::Initialize() {
    if (initialised) return;
    // Set before the loads, so a repeated call cannot take a second set of references that the
    // destructor would release only once.
    initialised = true;
    NRenderer* const renderer = NRenderer::GetInstance();
    SetTechnique(renderer->LoadShader(shaderFile, shaderName), techniqueName);
    WarnOnceIfEmpty(renderer->LoadTexture(elementTextureFile, elementTextureName, nullptr), elementTextureFile);
    WarnOnceIfEmpty(renderer->LoadTexture(modTextureFile, modTextureName, nullptr), modTextureFile);
}

bool NDefaultHUDMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kElemTex("elemTex", true);
    static NHashedString const kModTex("modTex", true);
    static NHashedString const kModColor("modColor", true);
    static NHashedString const kXOffset("xOffset", true);
    static NHashedString const kYOffset("yOffset", true);
    static NHashedString const kInvHalfWidth("invHalfScreenWidth", true);
    static NHashedString const kInvHalfHeight("invHalfScreenHeight", true);
    NHashedString const& name = mapping->name;
    // The scales are 2 / size: at a width of 1920, x = 1920 gives 1920 * 2 / 1920 - 1 = 1, the
    // right edge. A size of zero or less counts as 1, which keeps the division finite.
    if (name == kElemTex) mapping->SetTexture(elementTextureName);
    else if (name == kModTex) mapping->SetTexture(modTextureName);
    else if (name == kModColor) mapping->SetVector(NVec4(1.0f, 1.0f, 1.0f, 1.0f));
    else if (name == kXOffset || name == kYOffset) mapping->SetFloat(0.0f);
    else if (name == kInvHalfWidth) mapping->SetFloat(2.0f / static_cast<float>(NRendererHost::RenderWidth() > 0 ? NRendererHost::RenderWidth() : 1));
    else if (name == kInvHalfHeight) mapping->SetFloat(2.0f / static_cast<float>(NRendererHost::RenderHeight() > 0 ? NRendererHost::RenderHeight() : 1));
    else return NMaterial::InformShaderParam(mapping, passName, asker);
    return true;
}

bool NDefaultHUDMaterial_Menu::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kXOffset("xOffset", true);
    static NHashedString const kYOffset("yOffset", true);
    static NHashedString const kInvHalfWidth("invHalfScreenWidth", true);
    static NHashedString const kInvHalfHeight("invHalfScreenHeight", true);
    NHashedString const& name = mapping->name;
    // Anything but the four placement names, textures and modColor included, leaves here. That is
    // why the final else below can only mean invHalfScreenHeight.
    if (name != kXOffset && name != kYOffset && name != kInvHalfWidth && name != kInvHalfHeight) {
        return NDefaultHUDMaterial::InformShaderParam(mapping, passName, asker);
    }
    float x = 0.0f, y = 0.0f, iw = 0.0f, ih = 0.0f;
    // Fills all four values at once, although each query uses just one of them.
    NRendererHost::MenuSpace(x, y, iw, ih);
    if (name == kXOffset) mapping->SetFloat(x);
    else if (name == kYOffset) mapping->SetFloat(y);
    else if (name == kInvHalfWidth) mapping->SetFloat(iw);
    else mapping->SetFloat(ih);
    return true;
}
