#pragma once
// The base of the two materials that put the console picture on the screen, through the simulated CRT
// (CRTBaseMaterial) or flat (NoCRTMaterial): the console's own picture size and how sharply its pixels
// are drawn.

#include "NPostMaterial.h"

class GameSceneMaterial : public NPostMaterial {
    N_DECLARE_RTTI(GameSceneMaterial, NPostMaterial)
public:
    static constexpr float kScreenWidth = 256.0f;   // the console picture in pixels
    static constexpr float kScreenHeight = 240.0f;
    // The sharpness sent to the shaders stays inside these bounds, so a blur kernel never collapses to
    // nothing nor spreads over the whole picture.
    static constexpr float kMinSharpness = 0.01f;
    static constexpr float kMaxSharpness = 0.99f;

    GameSceneMaterial() : NPostMaterial(kEnforce) {}
    ~GameSceneMaterial() override {}

    // "ScreenSize" (256, 240), "RcpScreenSize" (1/256, 1/240), "PixelSharpness" (1 - "CRT"."PixelSharpness"
    // held to 0.01..0.99); any other name goes to NPostMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    static float PixelSharpness();  // the value "PixelSharpness" sends
};
