#pragma once
// The simulated television: the curved screen ("Screen.m3d", ScreenMaterial) inside its casing
// ("Monitor4.m3d", MonitorMaterial), both in "Screen Group". CRTBaseMaterial, their base, gives every
// tuning value of the picture from the configuration: the composite frame written this frame, the
// scanline texture and shadow mask, overscan, dimming, saturation, glass reflections, barrel distortion
// and the lighting of the glass and casing. A bare CRTBaseMaterial (as the render path may make one)
// answers all of them but loads no shader and draws nothing.

#include "GameSceneMaterial.h"

class NShader;

class CRTBaseMaterial : public GameSceneMaterial {
    N_DECLARE_RTTI(CRTBaseMaterial, GameSceneMaterial)
public:
    static constexpr float kMaskScaleX = 128.0f;  // shadow-mask repeats across and down the picture
    static constexpr float kMaskScaleY = 240.0f;
    static constexpr float kVerticalFit = 0.8f;   // the picture's height on the glass per unit of pixel aspect

    bool frameFlag;  // set while "Composite Frame 2" is written this frame; false at construction

    CRTBaseMaterial();   // loads "scanlines_tall_crt_wide.dds" as "Scanlines"
    ~CRTBaseMaterial() override;

    // "compFrameMap", "scanlinesMap", "CRTMask_Scale", "CRTMask_Offset", the "Tuning_*" values, "UVScalar"
    // and "UVOffset"; others go to GameSceneMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    NHashedString CompositeFrameName() const;  // "Composite Frame 2" when the flag is set, else "Composite Frame 1"
    static float Overscan();                   // 1 / "CRT"."Overscan" (1 when that cannot be divided by)
};

class ScreenMaterial : public CRTBaseMaterial {
    N_DECLARE_RTTI(ScreenMaterial, CRTBaseMaterial)
public:
    NShader* shader;  // "Screen Shader", holding both techniques; null when it did not load

    ScreenMaterial();   // "screen.fxo" as "Screen Shader", technique "Screen"
    ~ScreenMaterial() override;
    // The camera's "nearPlaneDepth", "invNearFarPlaneDepth" and "camPos"; others go to CRTBaseMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // "ScreenNoMask" while the window is too coarse for the shadow mask to show (ShowsShadowMask false;
    // "Screen" when the shader lacks it), else "Screen"; null once the shader is gone.
    NTechnique* GetTechniqueForPass(NHashedString pass) override;

    // Whether a window of that many rows draws any of the shadow mask (or the finest harmonic of the lines'
    // shape) with the picture cropped by that overscan setting and stretched by that pixel aspect ratio:
    // both fade out where the screen's pixels grow too coarse for them. Errs towards true.
    static bool ShowsShadowMask(int rows, float overscan, float pixelAspect);
};

class MonitorMaterial : public CRTBaseMaterial {
    N_DECLARE_RTTI(MonitorMaterial, CRTBaseMaterial)
public:
    MonitorMaterial();   // "monitor.fxo" as "Monitor Shader", technique "MonitorTech"
    ~MonitorMaterial() override;
    // "MonitorColor" (the casing's brightness as a grey) and the camera's values; others go to CRTBaseMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
