#include "BloomMaterials.h"

#include <cmath>

#include "LookSettings.h"
#include "LookShaders.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderTarget.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString ShaderName() { return NHashedString("Post Process Shader"); }

NHashedString const& PauseName() {
    static NHashedString const name("PauseOpacity", true);
    return name;
}

// About how much of the screen's height the television's picture takes, and its width to its height: the
// bloom is spread over the picture in its own coordinates, by as much of the screen as the settings ask.
constexpr float kPictureHeightOnScreen = 0.9f;
constexpr float kPictureAspect = 4.0f / 3.0f;

NHashedString const& BloomScaleName() {
    static NHashedString const name("BloomScale", true);
    return name;
}

}  // namespace

NVec4 DownsampleMaterial::PictureBloomScale(float factor) {
    float const y = factor / kPictureHeightOnScreen;
    return NVec4(y / kPictureAspect, y, 0.0f, 0.0f);
}

DownsampleMaterial::DownsampleMaterial() : NPostMaterial(kEnforce) { LoadLookShader(this, "post_Low.fxo", ShaderName(), NHashedString("PostProcessDownsample")); }

DownsampleMaterial::~DownsampleMaterial() { ReleaseLookShader(ShaderName()); }

bool DownsampleMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kPreHUD("PreHUDBuffer", true);
    static NHashedString const kUnset[] = {NHashedString("DownsampleBuffer", true), NHashedString("DownsampleBufferSampleRegion", true),
                                           NHashedString("RcpScreenSize", true), NHashedString("DownsampleOffset", true)};
    static NHashedString const ntscFrame("NTSC Frame");
    static LookSetting const bloomDown("CRT", "BloomDown");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kPreHUD) {
        // The console picture as the NTSC look-up leaves it, before the composite that adds the glow: the
        // glass then shows the glow where it shows the picture, and nothing after it reads the screen.
        mapping->SetTexture(ntscFrame);
    } else if (name == BloomScaleName()) {
        mapping->SetVector(PictureBloomScale(bloomDown.Float()));
    } else if (name == PauseName()) {
        mapping->SetFloat(LookMenuBackdropOpacity());
    } else {
        for (NHashedString const& unset : kUnset) {
            if (name == unset) return false;
        }
        NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return false;
}

UpsampleMaterial::UpsampleMaterial() : NPostMaterial(kEnforce) { LoadLookShader(this, "post_Low.fxo", ShaderName(), NHashedString("PostProcessUpsample")); }

UpsampleMaterial::~UpsampleMaterial() { ReleaseLookShader(ShaderName()); }

NVec4 UpsampleMaterial::SampleRegion(float s, int w, int h) {
    float const fw = static_cast<float>(w > 0 ? w : 1);
    float const fh = static_cast<float>(h > 0 ? h : 1);
    return NVec4(std::floor(s * fw + 0.5f) / fw, std::floor(s * fh + 0.5f) / fh, 0.0f, 0.0f);
}

NVec4 UpsampleMaterial::RegionInBuffer(NRenderViewport const& view, int bufferW, int bufferH) {
    if (bufferW <= 0 || bufferH <= 0) return NVec4(0.0f, 0.0f, 0.0f, 0.0f);
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    NRenderer::ViewportToPixels(view, bufferW, bufferH, x, y, w, h);
    float const fw = static_cast<float>(bufferW);
    float const fh = static_cast<float>(bufferH);
    // The corner starts at the buffer's origin; a viewport past its edge is cut there, as GL cuts it.
    int const right = x + w < bufferW ? x + w : bufferW;
    int const top = y + h < bufferH ? y + h : bufferH;
    return NVec4(static_cast<float>(right > 0 ? right : 0) / fw, static_cast<float>(top > 0 ? top : 0) / fh, 0.5f / fw, 0.5f / fh);
}

bool UpsampleMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kPreHUD("PreHUDBuffer", true);
    static NHashedString const kBuffer("DownsampleBuffer", true);
    static NHashedString const kRegion("DownsampleBufferSampleRegion", true);
    static NHashedString const kRcp("RcpScreenSize", true);
    static NHashedString const kOffset("DownsampleOffset", true);
    static NHashedString const kInBuffer("DownsampleRegionInBuffer", true);
    static NHashedString const downsampled("Downsampled Buffer");
    static NHashedString const downsampleView("Downsample View");
    static LookSetting const bufferScale("CRT", "BloomBufferScale");
    static LookSetting const bloomUp("CRT", "BloomUp");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kPreHUD) return false;
    if (name == kBuffer) {
        mapping->SetTexture(downsampled);
    } else if (name == kRegion) {
        mapping->SetVector(SampleRegion(bufferScale.Float(), LookScreenWidth(), LookScreenHeight()));
    } else if (name == kRcp) {
        mapping->SetVector(NVec4(1.0f / static_cast<float>(LookScreenWidth()), 1.0f / static_cast<float>(LookScreenHeight()), 0.0f, 0.0f));
    } else if (name == kInBuffer) {
        // Where the down-sample really drew: its viewport on the buffer the render path made. Without them
        // (no render path), a screen-sized buffer holding the corner of the sample region.
        NRenderer* const renderer = NRenderer::PeekInstance();
        NRenderTarget* const target = renderer != nullptr ? renderer->FindRenderTarget(downsampled) : nullptr;
        NRenderPass_SetViewport* const view = renderer != nullptr ? renderer->GetRenderPass<NRenderPass_SetViewport>(downsampleView) : nullptr;
        if (target != nullptr && view != nullptr && target->width > 0 && target->height > 0) {
            mapping->SetVector(RegionInBuffer(view->viewport, target->width, target->height));
        } else {
            NVec4 const region = SampleRegion(bufferScale.Float(), LookScreenWidth(), LookScreenHeight());
            mapping->SetVector(NVec4(region.x, region.y, 0.5f / static_cast<float>(LookScreenWidth()), 0.5f / static_cast<float>(LookScreenHeight())));
        }
    } else if (name == kOffset) {
        mapping->SetVector(NVec4(0.0f, 0.0f, 0.0f, 0.0f));
    } else if (name == BloomScaleName()) {
        mapping->SetVector(DownsampleMaterial::PictureBloomScale(bloomUp.Float()));
    } else if (name == PauseName()) {
        mapping->SetFloat(LookMenuBackdropOpacity());
    } else {
        return NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
