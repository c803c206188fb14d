#include "CRTMaterials.h"

#include "LookSettings.h"
#include "LookShaders.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString ScanlinesName() { return NHashedString("Scanlines"); }
NHashedString ScreenShader() { return NHashedString("Screen Shader"); }
NHashedString MonitorShader() { return NHashedString("Monitor Shader"); }

// One float setting answered under one parameter name.
struct FloatParam {
    NHashedString parameter;
    LookSetting setting;
};

}  // namespace

// ---- CRTBaseMaterial ------------------------------------------------------------------------------

CRTBaseMaterial::CRTBaseMaterial() : frameFlag(false) { LoadLookTexture("scanlines_tall_crt_wide.dds", ScanlinesName()); }

CRTBaseMaterial::~CRTBaseMaterial() { ReleaseLookTexture(ScanlinesName()); }

NHashedString CRTBaseMaterial::CompositeFrameName() const {
    static NHashedString const frame1("Composite Frame 1");
    static NHashedString const frame2("Composite Frame 2");
    return frameFlag ? frame2 : frame1;
}

float CRTBaseMaterial::Overscan() {
    static LookSetting const overscan("CRT", "Overscan");
    return LookDivide(1.0f, overscan.Float(), 1.0f);
}

bool CRTBaseMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kComp("compFrameMap", true);
    static NHashedString const kScanlines("scanlinesMap", true);
    static NHashedString const kMaskScale("CRTMask_Scale", true);
    static NHashedString const kMaskOffset("CRTMask_Offset", true);
    static NHashedString const kOverscan("Tuning_Overscan", true);
    static NHashedString const kLightPos("Tuning_LightPos", true);
    static NHashedString const kUVScalar("UVScalar", true);
    static NHashedString const kUVOffset("UVOffset", true);
    static FloatParam const floats[] = {
        {NHashedString("Tuning_Dimming", true), LookSetting("CRT", "Dim")},
        {NHashedString("Tuning_Satur", true), LookSetting("CRT", "Sat")},
        {NHashedString("Tuning_ReflScalar", true), LookSetting("CRT", "Refl")},
        {NHashedString("Tuning_ReflBlur", true), LookSetting("CRT", "ReflBlur")},
        {NHashedString("Tuning_ReflBlurInnerAmt", true), LookSetting("CRT", "ReflBlurInnerAmt")},
        {NHashedString("Tuning_ReflBlurInnerDir", true), LookSetting("CRT", "ReflBlurInnerDir")},
        {NHashedString("Tuning_Barrel", true), LookSetting("CRT", "Barrel")},
        {NHashedString("Tuning_Scanline_Brightness", true), LookSetting("CRT", "ScanBright")},
        {NHashedString("Tuning_Scanline_Opacity", true), LookSetting("CRT", "ScanOpacity")},
        {NHashedString("Tuning_Diff_Brightness", true), LookSetting("Lighting", "DiffuseLight")},
        {NHashedString("Tuning_Spec_Brightness", true), LookSetting("Lighting", "SpecularLight")},
        {NHashedString("Tuning_Spec_Power", true), LookSetting("Lighting", "SpecularPower")},
        {NHashedString("Tuning_Fres_Brightness", true), LookSetting("Lighting", "FresnelLight")},
    };
    static LookSetting const lightX("Lighting", "LightPosX");
    static LookSetting const lightY("Lighting", "LightPosY");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kComp) {
        mapping->SetTexture(CompositeFrameName());
        return true;
    }
    if (name == kScanlines) {
        mapping->SetTexture(ScanlinesName());
        return true;
    }
    if (name == kMaskScale) {
        mapping->SetVector(NVec4(kMaskScaleX, kMaskScaleY, 0.0f, 0.0f));
        return true;
    }
    if (name == kMaskOffset) {
        mapping->SetVector(NVec4(0.0f, 0.0f, 0.0f, 0.0f));
        return true;
    }
    if (name == kOverscan) {
        mapping->SetFloat(Overscan());
        return true;
    }
    for (FloatParam const& p : floats) {
        if (name != p.parameter) continue;
        mapping->SetFloat(p.setting.Float());
        return true;
    }
    if (name == kLightPos) {
        mapping->SetVector(NVec4(-10.0f, -lightX.Float(), -lightY.Float(), 0.0f));
        return true;
    }
    if (name == kUVScalar || name == kUVOffset) {
        float const scale = kVerticalFit * GameLookLinks::PixelAspectRatio();
        if (name == kUVScalar) mapping->SetVector(NVec4(1.0f, scale, 0.0f, 0.0f));
        else mapping->SetVector(NVec4(0.0f, (1.0f - scale) * 0.5f, 0.0f, 0.0f));
        return true;
    }
    return GameSceneMaterial::InformShaderParam(mapping, passName, asker);
}

// ---- ScreenMaterial and MonitorMaterial ---------------------------------------------------------------

ScreenMaterial::ScreenMaterial() : shader(nullptr) { shader = LoadLookShader(this, "screen.fxo", ScreenShader(), NHashedString("Screen")); }

ScreenMaterial::~ScreenMaterial() {
    shader = nullptr;
    ReleaseLookShader(ScreenShader());
}

bool ScreenMaterial::ShowsShadowMask(int rows, float overscan, float pixelAspect) {
    // The glass's width on the screen grows with the window's rows (the camera frames the set by its
    // height), and the picture's share of it shrinks with the overscan setting; the lines' spacing grows
    // with the pixel aspect ratio too. The mask's triads come closer than half a screen pixel everywhere
    // on the picture below about 806 rows per unit of overscan (read back from frames through the filmic
    // camera, which brings the bulge of the glass nearest: none of it shows at 800 rows, much at 830, at
    // the default overscan of 0.98), the lines' finest harmonic below about 803 rows per unit of overscan
    // times pixel aspect (none at 900 rows at the defaults, ratio 8:7).
    constexpr float kMaskRowsPerOverscan = 806.0f;
    constexpr float kHarmonicRowsPerOverscanAndAspect = 803.0f;
    float const r = static_cast<float>(rows);
    if (!(overscan > 0.0f) || !(pixelAspect > 0.0f)) return true;
    return !(r < kMaskRowsPerOverscan * overscan && r < kHarmonicRowsPerOverscanAndAspect * overscan * pixelAspect);
}

NTechnique* ScreenMaterial::GetTechniqueForPass(NHashedString pass) {
    static NHashedString const kNoMask("ScreenNoMask");
    static LookSetting const overscan("CRT", "Overscan");
    NTechnique* const chosen = CRTBaseMaterial::GetTechniqueForPass(pass);
    // A shader forgotten by the material (chosen null) is asked nothing more.
    if (chosen == nullptr || shader == nullptr || ShowsShadowMask(LookScreenHeight(), overscan.Float(), GameLookLinks::PixelAspectRatio())) return chosen;
    NTechnique* const plain = FindLookTechnique(shader, kNoMask);
    return plain != nullptr ? plain : chosen;
}

bool ScreenMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    if (InformLookCamera(mapping, true)) return true;
    return CRTBaseMaterial::InformShaderParam(mapping, passName, asker);
}

MonitorMaterial::MonitorMaterial() { LoadLookShader(this, "monitor.fxo", MonitorShader(), NHashedString("MonitorTech")); }

MonitorMaterial::~MonitorMaterial() { ReleaseLookShader(MonitorShader()); }

bool MonitorMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kColor("MonitorColor", true);
    static LookSetting const border("Lighting", "BorderBrightness");
    if (mapping != nullptr && mapping->name == kColor) {
        float const b = border.Float();
        mapping->SetVector(NVec4(b, b, b, 0.0f));
        return true;
    }
    if (InformLookCamera(mapping, true)) return true;
    return CRTBaseMaterial::InformShaderParam(mapping, passName, asker);
}
