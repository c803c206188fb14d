/*
 * Supplies the shader values for a lens-like pass that splits the colours of the picture and lays
 * moving grain over it. The static functions compute the values from plain arguments, and
 * InformShaderParam matches the requested name, reads the settings and the current effect opacity,
 * and passes them in. Opacity multiplies the spread, the colour strength and the grain intensity,
 * so one number fades all three. The tap table and the colour weights belong together: the
 * reciprocal sums and the per-channel scales hold only for these seven taps.
 */
#include "CameraEffectsMaterial.h"

#include <cstdlib>

#include "LookSettings.h"
#include "LookShaders.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NTexture.h"

namespace {

NHashedString CameraEffectsShaderName() { return NHashedString("Camera Effects Shader"); }

// Tap i's share of the spread, from the outermost tap (1) to the unshifted one (0).
float const kTapSpread[CameraEffectsMaterial::kTaps] = {1.0f, 5.0f / 6.0f, 2.0f / 3.0f, 0.5f, 1.0f / 3.0f, 1.0f / 6.0f, 0.0f};
// Horizontal taps spread by three quarters of the vertical.
constexpr float kHorizontalSpread = 0.75f;
// The steps of the colour weights between the primaries.
constexpr float kThird = 0.333f;
// The two steps add up to exactly 1, so a pair of in-between weights sums to 2 - x. RcpTapColorSum
// relies on that.
constexpr float kTwoThirds = 0.667f;

}  // namespace

CameraEffectsMaterial::CameraEffectsMaterial() : NPostMaterial(kEnforce), grainTexture(nullptr) {
    LoadLookShader(this, "cameffects.fxo", CameraEffectsShaderName(), NHashedString("CameraEffects"));
    // The returned pointer is kept because GrainScalar needs the texture's width and height; the
    // shader itself is given the texture by name.
    grainTexture = NRenderer::GetInstance()->LoadTexture("filmgrain.dds", GrainTextureName(), nullptr);
}

CameraEffectsMaterial::~CameraEffectsMaterial() {
    ReleaseLookShader(CameraEffectsShaderName());
    // Released only if the load gave a texture, so each release answers a successful load.
    if (grainTexture != nullptr) ReleaseLookTexture(GrainTextureName());
    grainTexture = nullptr;
}

NHashedString CameraEffectsMaterial::GrainTextureName() { return NHashedString("Texture_FilmGrain"); }

// Repeats of the grain across and down the screen at one texel per pixel: a 1920 x 1080 screen
// with a 256 x 256 texture gives (7.5, 4.21875). A texture dimension of zero gives 0 for that
// axis.
NVec4 CameraEffectsMaterial::GrainScalar(NTexture const* grain) {
    NVec4 scalar(0.0f, 0.0f, 0.0f, 0.0f);
    if (grain != nullptr) {
        scalar.x = LookDivide(static_cast<float>(LookScreenWidth()), static_cast<float>(grain->width), 0.0f);
        scalar.y = LookDivide(static_cast<float>(LookScreenHeight()), static_cast<float>(grain->height), 0.0f);
    }
    return scalar;
}

// Two successive draws from the shared std::rand sequence, so every call returns a new pair and
// also advances the sequence for other users of rand.
NVec4 CameraEffectsMaterial::GrainOffset() {
    float const r1 = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    float const r2 = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    return NVec4(r1, r2, 0.0f, 0.0f);
}

// Scales below 1 pull the read towards the centre, most for tap 0 and not at all for tap 6. With o
// = 1 and s = 0.012, tap 1 has k = 5/6 and gives (0.9925, 0.99). A tap outside 0..6 gets k = 0, an
// unshifted read.
NVec4 CameraEffectsMaterial::TapCoordScalar(int tap, float o, float s) {
    float const k = tap >= 0 && tap < kTaps ? kTapSpread[tap] : 0.0f;
    return NVec4(1.0f - kHorizontalSpread * o * s * k, 1.0f - o * s * k, 0.0f, 0.0f);
}

// At x = 0 every tap is white, so the blur has no tint. At x = 1 tap 0 is pure red, tap 3 pure
// green and tap 6 pure blue, with tap 1 at (0.667, 0.333, 0) on the way from red to green. Any
// other index is treated as the last tap.
NVec4 CameraEffectsMaterial::TapColorScalar(int tap, float x) {
    float const a = 1.0f - x;
    float const p = 1.0f - kThird * x;
    float const q = 1.0f - kTwoThirds * x;
    switch (tap) {
        case 0: return NVec4(1.0f, a, a, 1.0f);
        case 1: return NVec4(p, q, a, 1.0f);
        case 2: return NVec4(q, p, a, 1.0f);
        case 3: return NVec4(a, 1.0f, a, 1.0f);
        case 4: return NVec4(a, p, q, 1.0f);
        case 5: return NVec4(a, q, p, 1.0f);
        default: return NVec4(a, a, 1.0f, 1.0f);
    }
}

// Replaces seven reads by one at their weighted mean spread. At x = 1 red has weights 1, 0.667 and
// 0.333 on taps 0 to 2, which gives k of about 0.89; green gives 0.5 and blue about 0.11. At x = 0
// all three channels give 0.5, so they coincide.
NVec4 CameraEffectsMaterial::ChannelCoordScalar(int channel, float o, float s, float x) {
    float weights = 0.0f;
    float spread = 0.0f;
    for (int tap = 0; tap < kTaps; ++tap) {
        NVec4 const w = TapColorScalar(tap, x);
        float const weight = channel == 0 ? w.x : channel == 1 ? w.y : w.z;
        weights += weight;
        spread += weight * kTapSpread[tap];
    }
    float const k = LookDivide(spread, weights, 0.5f);
    return NVec4(1.0f - kHorizontalSpread * o * s * k, 1.0f - o * s * k, 0.0f, 0.0f);
}

// Normalises the tinted taps so that their total keeps the picture's brightness: x = 0 gives 1/7
// in every component, x = 1 gives (1/2, 1/3, 1/2, 1).
NVec4 CameraEffectsMaterial::RcpTapColorSum(float x) {
    // The sums of the seven weights per channel: red and blue 7 - 5x, green 7 - 4x; the fourth uses 6.
    return NVec4(LookDivide(1.0f, 7.0f - 5.0f * x, 0.0f), LookDivide(1.0f, 7.0f - 4.0f * x, 0.0f), LookDivide(1.0f, 7.0f - 5.0f * x, 0.0f),
                 LookDivide(1.0f, 7.0f - 6.0f * x, 0.0f));
}

// The horizontal part is reduced by the screen's shape so that the scale is even in pixels: 1920 x
// 1080 with factor 2 gives (1.125, 2).
NVec4 CameraEffectsMaterial::BloomScale(float factor) {
    float const ratio = static_cast<float>(LookScreenHeight()) / static_cast<float>(LookScreenWidth());
    return NVec4(ratio * factor, factor, 0.0f, 0.0f);
}

bool CameraEffectsMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kPreHUD("PreHUDBuffer", true);
    static NHashedString const kGrain("FilmGrainTexture", true);
    static NHashedString const kGrainScalar("FilmGrainScalar", true);
    static NHashedString const kGrainOffset("FilmGrainOffset", true);
    static NHashedString const kGrainIntensity("FilmGrainIntensity", true);
    static NHashedString const kRcpSum("RcpTovelColorSum", true);
    static NHashedString const kBloomScale("BloomScale", true);
    static NHashedString const kPause("PauseOpacity", true);
    static NHashedString const kUnset[] = {NHashedString("DownsampleBuffer", true), NHashedString("DownsampleBufferSampleRegion", true),
                                           NHashedString("RcpScreenSize", true), NHashedString("DownsampleOffset", true)};
    static NHashedString const kCoord[kTaps] = {
        NHashedString("TovelCoordScalar1", true), NHashedString("TovelCoordScalar2", true), NHashedString("TovelCoordScalar3", true),
        NHashedString("TovelCoordScalar4", true), NHashedString("TovelCoordScalar5", true), NHashedString("TovelCoordScalar6", true),
        NHashedString("TovelCoordScalar7", true)};
    static NHashedString const kColor[kTaps] = {
        NHashedString("TovelColorScalar1", true), NHashedString("TovelColorScalar2", true), NHashedString("TovelColorScalar3", true),
        NHashedString("TovelColorScalar4", true), NHashedString("TovelColorScalar5", true), NHashedString("TovelColorScalar6", true),
        NHashedString("TovelColorScalar7", true)};
    static NHashedString const preHUDTexture("__VORK_PreHUD_Pass_Texture");
    static LookSetting const spread("CRT", "ChrAbbSpread");
    static LookSetting const colour("CRT", "ChrAbbColor");
    static LookSetting const grainIntensity("CRT", "GrainIntensity");
    static LookSetting const bloomDown("CRT", "BloomDown");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    // Read afresh for each parameter, so a fade shows without rebuilding anything. At 0 the tap
    // scales and weights all become 1 and the grain intensity 0.
    float const o = GameLookLinks::FilmicEffectOpacity();
    if (name == kPreHUD) {
        mapping->SetTexture(preHUDTexture);
    } else if (name == kGrain) {
        mapping->SetTexture(GrainTextureName());
    } else if (name == kGrainScalar) {
        mapping->SetVector(GrainScalar(grainTexture));
    } else if (name == kGrainOffset) {
        mapping->SetVector(GrainOffset());
    } else if (name == kGrainIntensity) {
        mapping->SetFloat(o * grainIntensity.Float());
    } else if (name == kRcpSum) {
        mapping->SetVector(RcpTapColorSum(o * colour.Float()));
    } else if (name == kBloomScale) {
        mapping->SetVector(BloomScale(bloomDown.Float()));
    } else if (name == kPause) {
        mapping->SetFloat(LookMenuBackdropOpacity());
    } else {
        // Shader names count from 1 while taps count from 0, so "TovelCoordScalar1" is tap 0, the
        // outermost.
        for (int i = 0; i < kTaps; ++i) {
            if (name == kCoord[i]) {
                mapping->SetVector(TapCoordScalar(i, o, spread.Float()));
                return false;
            }
            if (name == kColor[i]) {
                mapping->SetVector(TapColorScalar(i, o * colour.Float()));
                return false;
            }
        }
        // These names are recognised but given no value, and returning here keeps them from being
        // passed on to NPostMaterial.
        for (NHashedString const& unset : kUnset) {
            if (name == unset) return false;
        }
        NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return false;
}
