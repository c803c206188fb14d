#pragma once
// The filmic camera look over the finished television picture: chromatic aberration from a seven-tap
// blur whose taps are scaled about the picture's centre and weighted from red through green to blue, and
// animated film grain. Everything follows the filmic effect opacity O, which is 0 while the CRT
// simulation is off, so the taps then collapse into one plain sample. Renders into "Camera Effects Buffer"
// where a render path gives it a pass of its own; the game's path works the effects into its pre-HUD pass.

#include "NPostMaterial.h"
#include "NVec4.h"

class NTexture;

class CameraEffectsMaterial : public NPostMaterial {
    N_DECLARE_RTTI(CameraEffectsMaterial, NPostMaterial)
public:
    static constexpr int kTaps = 7;

    NTexture* grainTexture;  // "Texture_FilmGrain"; null when it did not load

    CameraEffectsMaterial();   // "cameffects.fxo" as "Camera Effects Shader", technique "CameraEffects"; "filmgrain.dds"
    ~CameraEffectsMaterial() override;

    // The values of the taps, the grain, "BloomScale" and "PauseOpacity". Answers false for every name,
    // as the parameter binder ignores the answer; names it does not know go to NPostMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    // Tap i (0..6): its coordinate scale about the centre and its colour weight, for opacity o, spread s
    // and colour strength c; and the reciprocal of the weights' sums.
    static NVec4 TapCoordScalar(int tap, float o, float s);
    static NVec4 TapColorScalar(int tap, float x);   // x = o * c
    static NVec4 RcpTapColorSum(float x);
    // The coordinate scale of one read standing in for all seven taps of one colour channel (0 red, 1 green,
    // 2 blue): the taps' spread weighted by that channel's colour weights.
    static NVec4 ChannelCoordScalar(int channel, float o, float s, float x);
    static NVec4 BloomScale(float factor);           // (H / W x factor, factor)
    // The film grain shared with any pass that works the effects in: the texture's name, the scale that
    // tiles it over the screen (zero without a texture) and a fresh random offset, so it moves every frame.
    static NHashedString GrainTextureName();
    static NVec4 GrainScalar(NTexture const* grain);
    static NVec4 GrainOffset();
};
