#include "BloomMaterials.h"

#include <cmath>

#include "CameraEffectsMaterial.h"
#include "LookSettings.h"
#include "LookShaders.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString ShaderName() { return NHashedString("Post Process Shader"); }

NHashedString const& PauseName() {
    static NHashedString const name("PauseOpacity", true);
    return name;
}

NHashedString const& BloomScaleName() {
    static NHashedString const name("BloomScale", true);
    return name;
}

}  // namespace

DownsampleMaterial::DownsampleMaterial() : NPostMaterial(kEnforce) { LoadLookShader(this, "post_Low.fxo", ShaderName(), NHashedString("PostProcessDownsample")); }

DownsampleMaterial::~DownsampleMaterial() { ReleaseLookShader(ShaderName()); }

bool DownsampleMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kPreHUD("PreHUDBuffer", true);
    static NHashedString const kUnset[] = {NHashedString("DownsampleBuffer", true), NHashedString("DownsampleBufferSampleRegion", true),
                                           NHashedString("RcpScreenSize", true), NHashedString("DownsampleOffset", true)};
    static NHashedString const preHUDTexture("__VORK_PreHUD_Pass_Texture");
    static LookSetting const bloomDown("CRT", "BloomDown");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kPreHUD) {
        // The picture before the camera effects, which the pre-HUD pass works in as it reads it: the glow
        // spreads far wider than their shift of the colours.
        mapping->SetTexture(preHUDTexture);
    } else if (name == BloomScaleName()) {
        mapping->SetVector(CameraEffectsMaterial::BloomScale(bloomDown.Float()));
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

bool UpsampleMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kPreHUD("PreHUDBuffer", true);
    static NHashedString const kBuffer("DownsampleBuffer", true);
    static NHashedString const kRegion("DownsampleBufferSampleRegion", true);
    static NHashedString const kRcp("RcpScreenSize", true);
    static NHashedString const kOffset("DownsampleOffset", true);
    static NHashedString const downsampled("Downsampled Buffer");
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
    } else if (name == kOffset) {
        mapping->SetVector(NVec4(0.0f, 0.0f, 0.0f, 0.0f));
    } else if (name == BloomScaleName()) {
        mapping->SetVector(CameraEffectsMaterial::BloomScale(bloomUp.Float()));
    } else if (name == PauseName()) {
        mapping->SetFloat(LookMenuBackdropOpacity());
    } else {
        return NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
