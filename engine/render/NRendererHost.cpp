#include "NRendererHost.h"

#include "NRenderer.h"

namespace {
NRendererHost sHost;
}  // namespace

void NRendererHost::Install(NRendererHost const& host) { sHost = host; }

NRendererHost const& NRendererHost::Get() { return sHost; }

int NRendererHost::RenderWidth() {
    if (sHost.getRenderWidth != nullptr) return sHost.getRenderWidth();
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
