/*
 * Feeds the shaders of four splash layers with matrices, textures and blend values computed afresh
 * at each query. The base class loads the shader, records texture names and releases both, and
 * each layer turns parameter names into values. Two clocks are used: the splash timeline drives
 * the zoom, the fade and the blend, while the game's interpolated time drives the scrolling of the
 * grid and the logo texture. Fit links the layers to the screen's shape, as a scale of the quad
 * for glow and logo and as its inverse on texture coordinates for the backdrop.
 */
#include "RZQMaterials.h"

#include "LookSettings.h"
#include "LookShaders.h"
#include "NBaseGame.h"
#include "NCamera.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kFourThirds = 4.0f / 3.0f;
constexpr float kLogoTilt = -0.26180148f;  // about minus 15 degrees
constexpr float kSwitchPoint = 0.6f;       // where the logo's middle texture is alone

float RZQClamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// A null mapping matches no name, so the layers below need no null check of their own and such a
// query falls through to the parent.
bool Is(NShaderParamMapping const* mapping, NHashedString const& name) { return mapping != nullptr && mapping->name == name; }

// Shared by glow and logo, so the two stay aligned. Products here apply from left to right: the
// quarter turn comes first, and the fit then scales along the turned axes.
NMatrix FitMatrix() {
    float fx = 1.0f, fy = 1.0f;
    LogoSplashTimeline::Fit(LookScreenAspect(), fx, fy);
    return NMatrix::MakeRotationZ(-kHalfPi) * NMatrix::MakeScale(NVec3(fx, fy, 1.0f));
}

}  // namespace

// With the default timing the divisor is 5 - 0.05 - 0.2 = 4.75, so 2.575 seconds gives (2.575 -
// 0.2) / 4.75 = 0.5. The clamp holds the ends before and after that span.
float LogoSplashTimeline::Progress() const {
    return RZQClamp01(LookDivide(elapsed - startOffset, timeLimit - endMargin - startOffset, 0.0f));
}

// With the default window of 0 to 0.5, a splash progress of 0.25 gives 0.5, and from 0.5 on the
// result stays at 1.
float LogoSplashTimeline::LogoProgress() const { return RZQClamp01(LookDivide(Progress() - logoWindowStart, logoWindowEnd - logoWindowStart, 0.0f)); }

// In both branches fx times a equals fy, which gives both axes the same length on screen. At 16:9
// the result is 0.5625 and 1. At 5:4 it is 0.75 and 0.9375: below 4:3 the width share stays at
// 0.75 and the height shrinks instead. Both branches give 0.75 and 1 at exactly 4:3, so nothing
// jumps there.
void LogoSplashTimeline::Fit(float a, float& fx, float& fy) {
    if (a < kFourThirds) {
        fx = LookDivide(1.0f, a, 1.0f) * (a / kFourThirds);
        fy = a / kFourThirds;
    } else {
        fx = LookDivide(1.0f, a, 1.0f);
        fy = 1.0f;
    }
}

RZQMaterial::RZQMaterial(LogoSplashTimeline const* splash, char const* shaderFile, char const* name)
    : NMaterial(kEnforce), timeline(splash), shaderName(name) {
    LoadLookShader(this, shaderFile, shaderName, NHashedString("Tech"));
}

// Everything is released by registered name, so the names given to the constructor and to
// AddTexture must be the ones used for loading.
RZQMaterial::~RZQMaterial() {
    ReleaseLookShader(shaderName);
    for (uint32_t i = 0; i < textures.count; ++i) ReleaseLookTexture(textures[i]);
}

// The position in the list is the texture's identity: the layers bind by index, so the order of
// these calls in a constructor must match the indices in its InformShaderParam. The name is
// recorded whatever the load returns, which keeps later indices in place.
void RZQMaterial::AddTexture(char const* file, char const* name) {
    NHashedString const registered(name);
    LoadLookTexture(file, registered);
    textures.push(registered);
}

// Gives 0 when there is no core or it is not an NBaseGame, and the scrolling then stands still.
float RZQMaterial::InterpolatedTime() {
    NCore* const core = NCore::PeekInstance();
    NBaseGame const* const game = core != nullptr ? dynamic_cast<NBaseGame*>(core) : nullptr;
    return game != nullptr ? game->interpolatedTime : 0.0f;
}

// ---- Backdrop ---------------------------------------------------------------------------------------

RZQMaterial_Backdrop::RZQMaterial_Backdrop(LogoSplashTimeline const* splash) : RZQMaterial(splash, "rzq_backdrop.fxo", "RZQ Shader - Backdrop") {
    AddTexture("mottled.dds", "Mottled Backdrop");
    AddTexture("starfield.dds", "Starfield Texture");
}

bool RZQMaterial_Backdrop::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kMap1("DiffuseMap1", true), kMap2("DiffuseMap2", true), kWVP("wvpMat", true), kUV1("uvMat1", true), kUV2("uvMat2", true);
    if (Is(mapping, kMap1) || Is(mapping, kMap2)) {
        mapping->SetTexture(textures[Is(mapping, kMap1) ? 0 : 1]);
        return true;
    }
    if (Is(mapping, kWVP)) {
        // No fit is applied to this quad; the texture matrices below make up for the screen's
        // shape instead.
        mapping->SetMatrix(NMatrix::MakeRotationZ(-kHalfPi));
        return true;
    }
    if (Is(mapping, kUV1) || Is(mapping, kUV2)) {
        float const u = timeline != nullptr ? timeline->Progress() : 0.0f;
        // Over the splash the scale falls from 1 to 0.95 for the first map and to 0.9 for the
        // second. A smaller scale reads less of the texture and so enlarges it, and the different
        // rates make the maps drift apart in depth: halfway they stand at 0.975 and 0.95.
        float const s = 1.0f + ((Is(mapping, kUV1) ? 0.95f : 0.9f) - 1.0f) * u;
        float fx = 1.0f, fy = 1.0f;
        LogoSplashTimeline::Fit(LookScreenAspect(), fx, fy);
        // Moving the centre to the origin and back keeps the point (0.5, 0.5) fixed during the
        // zoom. At 16:9 and progress 0 the first axis is scaled by 1 / 0.5625 = 1.78, so
        // coordinates 0 to 1 become about -0.39 to 1.39.
        mapping->SetMatrix(NMatrix::MakeTranslation(NVec3(-0.5f, -0.5f, 0.0f)) * NMatrix::MakeScale(NVec3(s / fx, s / fy, 1.0f)) *
                           NMatrix::MakeTranslation(NVec3(0.5f, 0.5f, 0.0f)));
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

// ---- Grid ---------------------------------------------------------------------------------------------

RZQMaterial_Grid::RZQMaterial_Grid(LogoSplashTimeline const* splash) : RZQMaterial(splash, "rzq_grid.fxo", "RZQ Shader - Grid") {
    AddTexture("lasergrid.dds", "Laser Grid Texture");
}

bool RZQMaterial_Grid::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWVP("wvpMat", true), kOffset("UVOffset", true), kMap("DiffuseMap", true);
    if (Is(mapping, kWVP)) {
        NCamera* const camera = timeline != nullptr ? timeline->camera : nullptr;
        NMatrix const viewProj = camera != nullptr ? camera->GetViewProjMatrix() : NMatrix();
        // The shift of -1 follows the scale, so it is one world unit and not a hundred. View and
        // projection must come last.
        mapping->SetMatrix(NMatrix::MakeUniformScale(100.0f) * NMatrix::MakeRotationY(kHalfPi) * NMatrix::MakeTranslation(NVec3(-1.0f, 0.0f, 0.0f)) * viewProj);
        return true;
    }
    if (Is(mapping, kOffset)) {
        // Only the second coordinate moves, by 4 for each unit of game time; the first stays half
        // a texture across.
        mapping->SetVector(NVec4(0.5f, 4.0f * InterpolatedTime(), 0.0f, 0.0f));
        return true;
    }
    if (Is(mapping, kMap)) {
        mapping->SetTexture(textures[0]);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

// ---- Glow ---------------------------------------------------------------------------------------------

RZQMaterial_Glow::RZQMaterial_Glow(LogoSplashTimeline const* splash) : RZQMaterial(splash, "rzq_glow.fxo", "RZQ Shader - Glow") {
    AddTexture("rzq_glow.dds", "Logo Back Glow");
}

bool RZQMaterial_Glow::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kMap("DiffuseMap", true), kWVP("wvpMat", true), kOpacity("ExtraOpacity", true);
    if (Is(mapping, kMap)) {
        mapping->SetTexture(textures[0]);
        return true;
    }
    if (Is(mapping, kWVP)) {
        mapping->SetMatrix(FitMatrix());
        return true;
    }
    if (Is(mapping, kOpacity)) {
        // The glow's opacity follows the same progress as the logo's blend, so they finish
        // together. Without a timeline it is 0.
        mapping->SetFloat(timeline != nullptr ? timeline->LogoProgress() : 0.0f);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

// ---- Logo ---------------------------------------------------------------------------------------------

RZQMaterial_Logo::RZQMaterial_Logo(LogoSplashTimeline const* splash) : RZQMaterial(splash, "rzq_logo.fxo", "RZQ Shader - Logo") {
    // This order must match kTextures in InformShaderParam, which uses its own index to pick from
    // the list.
    AddTexture("rzq_logo_fill.dds", "Opaque Logo - Fill");
    AddTexture("rzq_logo_outline.dds", "Opaque Logo - Outline");
    AddTexture("rzq_crt1.dds", "Opaque Logo - CRT 1");
    AddTexture("rzq_crt2.dds", "Opaque Logo - CRT 2");
    AddTexture("rzq_crt3.dds", "Opaque Logo - CRT 3");
}

// As p rises the blend passes from w3 through w2 to w1. At 0 the weights w1, w2, w3 are 0, 0, 1;
// at 0.3 they are 0, 0.5, 0.5; at 0.6 only w2 is left; at 0.8 they are 0.5, 0.5, 0. The clamps
// keep w1 and w3 from both being above 0, so w2 stays within 0 and 1 and the sum is 1.
void RZQMaterial_Logo::Weights(float p, float& w1, float& w2, float& w3) {
    w1 = RZQClamp01((p - kSwitchPoint) / (1.0f - kSwitchPoint));
    w3 = RZQClamp01((p - kSwitchPoint) / -kSwitchPoint);
    w2 = 1.0f - w3 - w1;
}

bool RZQMaterial_Logo::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kTextures[5] = {NHashedString("Texture_Fill", true), NHashedString("Texture_Outline", true),
                                               NHashedString("Texture_CRT1", true), NHashedString("Texture_CRT2", true),
                                               NHashedString("Texture_CRT3", true)};
    static NHashedString const kUV("uvMat", true), kW1("Weight1", true), kW2("Weight2", true), kW3("Weight3", true), kWVP("wvpMat", true);
    for (int i = 0; i < 5; ++i) {
        if (!Is(mapping, kTextures[i])) continue;
        mapping->SetTexture(textures[static_cast<uint32_t>(i)]);
        return true;
    }
    if (Is(mapping, kUV)) {
        float fx = 1.0f, fy = 1.0f;
        LogoSplashTimeline::Fit(LookScreenAspect(), fx, fy);
        // The fit is undone before the tilt, so the angle is not skewed by the screen's shape. The
        // scroll comes after the tilt and therefore runs along the texture's own second axis.
        mapping->SetMatrix(NMatrix::MakeScale(NVec3(1.25f / fx, 1.25f / fy, 1.0f)) * NMatrix::MakeRotationZ(kLogoTilt) *
                           NMatrix::MakeTranslation(NVec3(0.0f, 2.0f * InterpolatedTime(), 0.0f)));
        return true;
    }
    if (Is(mapping, kW1) || Is(mapping, kW2) || Is(mapping, kW3)) {
        float w1 = 0.0f, w2 = 0.0f, w3 = 0.0f;
        // Each weight query works out all three from the same progress, so they add up to 1 across
        // queries while the timeline is unchanged. Without a timeline the third weight is 1.
        Weights(timeline != nullptr ? timeline->LogoProgress() : 0.0f, w1, w2, w3);
        mapping->SetFloat(Is(mapping, kW1) ? w1 : Is(mapping, kW2) ? w2 : w3);
        return true;
    }
    if (Is(mapping, kWVP)) {
        mapping->SetMatrix(FitMatrix());
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
