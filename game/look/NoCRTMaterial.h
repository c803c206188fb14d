#pragma once
// The flat picture, shown while the CRT simulation is off ("CRT"."Sim" off or high-performance mode on):
// the faded console frame on a full-screen quad of "No CRT Group", letterboxed or pillarboxed to the
// screen's shape, sampled smoothly or, for sharp pixels, point by point.

#include "GameSceneMaterial.h"

class NShader;

class NoCRTMaterial : public GameSceneMaterial {
    N_DECLARE_RTTI(NoCRTMaterial, GameSceneMaterial)
public:
    static constexpr float kPictureAspect = 1.0666667f;  // 256 / 240

    NShader* shader;  // "No CRT Shader"; kept to switch techniques; null when loading failed

    NoCRTMaterial();   // "nocrt.fxo" as "No CRT Shader", technique "NoCRT", then UpdateTechnique
    ~NoCRTMaterial() override;

    // "NoCRTPointSample" when "CRT"."PixelSharpness" is 1 or more or "HighPerfMode" is on, else "NoCRT".
    // Nothing when the shader did not load. The game calls it whenever the video settings are applied.
    void UpdateTechnique();

    // "compFrameMap" ("Fade Frame"), "overscan", "UVScalar", "UVOffset" and the camera's depth values;
    // others go to GameSceneMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // Its shaders darken the picture by "FoldedDim", so a menu's backdrop over it needs no draw of its own.
    bool FoldsDimming() override { return true; }

    // The picture's placement on a screen of aspect a with pixel aspect p: the scale and offset of the
    // screen's texture coordinates that show the 256 x 240 picture undistorted in its middle.
    static void Placement(float a, float p, float& scaleX, float& scaleY, float& offsetX, float& offsetY);
};
