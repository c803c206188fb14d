/*
 * Keeps one table of application callbacks and answers the renderer's questions through it. Each
 * question tests its own pointer and falls back to a fixed or computed value when that is null, so
 * a partly filled table works. Install replaces the table as a whole, and it is read afresh on
 * every call, so answers follow the latest Install. The render size falls back to the renderer's
 * back buffer, and the menu space is in turn computed from the render size.
 */
#include "NRendererHost.h"

#include "NRenderer.h"

namespace {
NRendererHost sHost;
}  // namespace

// The whole struct is assigned, so a field left null in the new host brings back its neutral
// answer even if a function was installed before.
void NRendererHost::Install(NRendererHost const& host) { sHost = host; }

// Refers to the live table and not to a snapshot: a later Install shows through a reference kept
// from here.
NRendererHost const& NRendererHost::Get() { return sHost; }

int NRendererHost::RenderWidth() {
    if (sHost.getRenderWidth != nullptr) return sHost.getRenderWidth();
    // Before a renderer exists the answer is 0, so callers that divide by the size must check it,
    // as MenuSpace does.
    NRenderer* const renderer = NRenderer::PeekInstance();
    return renderer != nullptr ? renderer->backBufferWidth : 0;
}

int NRendererHost::RenderHeight() {
    if (sHost.getRenderHeight != nullptr) return sHost.getRenderHeight();
    NRenderer* const renderer = NRenderer::PeekInstance();
    return renderer != nullptr ? renderer->backBufferHeight : 0;
}

float NRendererHost::FadeOutLevel() { return sHost.getFadeOutLevel != nullptr ? sHost.getFadeOutLevel() : 1.0f; }

float NRendererHost::BrightnessFactor() { return sHost.getBrightnessFactor != nullptr ? sHost.getBrightnessFactor() : 1.0f; }

int NRendererHost::ConfigInt(char const* section, char const* name) {
    return sHost.getConfigInt != nullptr ? sHost.getConfigInt(NHashedString(section), NHashedString(name)) : 0;
}

float NRendererHost::ConfigFloat(char const* section, char const* name) {
    return sHost.getConfigFloat != nullptr ? sHost.getConfigFloat(NHashedString(section), NHashedString(name)) : 0.0f;
}

NMaterialInterface* NRendererHost::NewPreHUDPassMaterial() {
    return sHost.getNewPreHUDPassMaterial != nullptr ? sHost.getNewPreHUDPassMaterial() : nullptr;
}

void NRendererHost::MenuSpace(float& xOffset, float& yOffset, float& invHalfWidth, float& invHalfHeight) {
    if (sHost.getMenuSpace != nullptr) {
        sHost.getMenuSpace(xOffset, yOffset, invHalfWidth, invHalfHeight);
        return;
    }
    // The 1024 x 768 area fills the height and is centred when the screen is at least 4:3, else it fills
    // the width and is centred vertically.
    int const w = RenderWidth();
    // Both sizes come through the methods above, so installed resolution functions count here too.
    int const h = RenderHeight();
    // An unknown size is taken as 4:3, which avoids a division by zero and gives zero offsets.
    float const aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 4.0f / 3.0f;
    if (aspect >= 4.0f / 3.0f) {
        invHalfWidth = 1.0f / (384.0f * aspect);
        invHalfHeight = 1.0f / 384.0f;
        // The offset is the margin on each side in clip units, where the screen is 2 wide. At 1920
        // x 1080 the aspect is 1.778 and the half width 682.7, so the 1024 units span 1.5 and
        // leave 0.25 on either side. At exactly 4:3 the half width is 512 and the margin 0, which
        // meets the other branch.
        xOffset = 1.0f - (4.0f / 3.0f) / aspect;
        yOffset = 0.0f;
    } else {
        invHalfWidth = 1.0f / 512.0f;
        // On a 1024 x 1024 screen this is 1/512, so the 768 units span 1.5 of the 2 clip units and
        // yOffset becomes 0.25.
        invHalfHeight = 0.75f * aspect / 384.0f;
        xOffset = 0.0f;
        yOffset = 1.0f - 0.75f * aspect;
    }
}

uint32_t NRendererHost::MenuColor() { return sHost.getMenuColor != nullptr ? sHost.getMenuColor() : 0xFFFFFFFFu; }

NRenderable* NRendererHost::SpriteRenderableTemplate(NHashedString const& name) {
    return sHost.getSpriteRenderableTemplate != nullptr ? sHost.getSpriteRenderableTemplate(name) : nullptr;
}

NMaterialInterface* NRendererHost::SpriteRenderableMaterial(NHashedString const& name) {
    return sHost.getSpriteRenderableMaterial != nullptr ? sHost.getSpriteRenderableMaterial(name) : nullptr;
}

NHashedString NRendererHost::SpriteRenderableGroupName() {
    return sHost.getSpriteRenderableGroupName != nullptr ? sHost.getSpriteRenderableGroupName() : NHashedString("__VORK_Default_Group");
}

NRenderableInterface* NRendererHost::NewDepthBackdropRenderable() {
    return sHost.getNewDepthBackdropRenderable != nullptr ? sHost.getNewDepthBackdropRenderable() : nullptr;
}

NMaterialInterface* NRendererHost::NewDepthBackdropMaterial() {
    return sHost.getNewDepthBackdropMaterial != nullptr ? sHost.getNewDepthBackdropMaterial() : nullptr;
}

NHashedString NRendererHost::DefaultBackdropGroupName() {
    return sHost.getDefaultBackdropGroupName != nullptr ? sHost.getDefaultBackdropGroupName() : NHashedString("__VORK_Default_Backdrop_Group");
}

char const* NRendererHost::TitleScreenTextureFilename() {
    return sHost.getTitleScreenTextureFilename != nullptr ? sHost.getTitleScreenTextureFilename() : "default_title.dds";
}

void NRendererHost::TitleScreenPlacement(float& scale, float& offset, float& scroll) {
    // The defaults are written before the call, so an installed function may leave any of the
    // three untouched.
    scale = 0.5f;
    offset = 0.35f;
    scroll = 0.0f;
    if (sHost.getTitleScreenPlacement != nullptr) sHost.getTitleScreenPlacement(scale, offset, scroll);
}

NFont* NRendererHost::DefaultFont() { return sHost.getDefaultFont != nullptr ? sHost.getDefaultFont() : nullptr; }
