/*
 * Places the title picture in the window and fades it with the menus. The constructor loads the
 * shader and the texture; after that each shader query computes its value afresh from the host's
 * current window size, placement and menu colour, so nothing has to be updated when these change.
 * Placement and Fade are pure functions that do the arithmetic for those queries.
 */
#include "NDefaultTitleScreenMaterial.h"

#include <algorithm>
#include <typeinfo>

#include "NColor.h"
#include "NMatrix.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NTexture.h"
#include "NVec3.h"
#include "NVec4.h"

namespace {

char const* const kShaderFile = "__VORK_Default_Title.fxo";
char const* const kShaderName = "__Default_Title Shader";
char const* const kTextureName = "__Default_Title Texture";
constexpr float kFourThirds = 1.3333334f;
constexpr float kGolden = 1.618034f;     // the title turns opaque over the first 1/phi of the fade
constexpr float kGoldenRest = 0.381966f; // and brightens over the rest

}  // namespace

NDefaultTitleScreenMaterial::NDefaultTitleScreenMaterial(EEnforcement enforcement) : NMaterial(enforcement), titleTexture(nullptr) {
    NRenderer* const renderer = NRenderer::GetInstance();
    SetTechnique(renderer->LoadShader(kShaderFile, NHashedString(kShaderName)), NHashedString("TitleTech"));
    // The pointer serves only to read the picture's size; the shader is given the texture by name.
    titleTexture = renderer->LoadTexture(NRendererHost::TitleScreenTextureFilename(), NHashedString(kTextureName), nullptr);
}

NDefaultTitleScreenMaterial::~NDefaultTitleScreenMaterial() {
    titleTexture = nullptr;
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        renderer->ReleaseShader(NHashedString(kShaderName));
        renderer->ReleaseTexture(NHashedString(kTextureName));
    }
}

// The exact type is compared, so a derived class answers false unless it overrides this, as its
// shader may not apply FoldedDim.
bool NDefaultTitleScreenMaterial::FoldsDimming() { return typeid(*this) == typeid(NDefaultTitleScreenMaterial); }

NMatrix NDefaultTitleScreenMaterial::Placement(float a, float textureWidth, float textureHeight, float s, float oy, float mx) {
    // Turns the picture's proportions into clip-space proportions; without a usable size or aspect
    // the quad keeps factor 1.
    float r = textureHeight > 0.0f && a > 0.0f ? (textureWidth / textureHeight) / a : 1.0f;
    float w, sy;
    if (a >= kFourThirds) {
        w = a * r;
        mx = mx * kFourThirds / a;
        sy = 1.0f;
    } else {
        // Narrower than 4:3, height and offset shrink with the window: at aspect 1, f is 0.75 and
        // an offset of 0.35 becomes 0.2625.
        float const f = a / kFourThirds;
        oy *= f;
        r *= f;
        w = r * kFourThirds;
        sy = f;
    }
    // In both branches w is the picture's own aspect at this point. Above 0.9 after scaling, both
    // axes shrink alike, so the proportions hold: a 2:1 picture at scale 0.5 gives w = 1.111, and
    // on a 16:9 screen the scales become 0.506 across and 0.45 up.
    w = w * s / 0.9f;
    if (w > 1.0f) {
        r /= w;
        sy /= w;
    }
    return NMatrix::MakeScale(NVec3(r * s, sy * s, s)) * NMatrix::MakeTranslation(NVec3(mx, oy, 0.0f));
}

void NDefaultTitleScreenMaterial::Fade(float a, float out[4]) {
    // Colour stays black up to 0.382 and is full at 1, while alpha is full from 0.618. At 0.5 the
    // colour is about 0.19 and the alpha about 0.81.
    float const v = std::min(1.0f, std::max(0.0f, (a - kGoldenRest) * kGolden));
    out[0] = out[1] = out[2] = v;
    out[3] = std::min(1.0f, std::max(0.0f, a * kGolden));
}

bool NDefaultTitleScreenMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvp("wvpMat", true);
    static NHashedString const kOpacity("OpacityColor", true);
    static NHashedString const kTitleTex("TitleTex", true);
    static NHashedString const kFoldedDim("FoldedDim", true);
    if (mapping->name == kWvp) {
        int const w = NRendererHost::RenderWidth();
        int const h = NRendererHost::RenderHeight();
        float const aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : kFourThirds;
        float const tw = titleTexture != nullptr ? static_cast<float>(titleTexture->width) : 0.0f;
        float const th = titleTexture != nullptr ? static_cast<float>(titleTexture->height) : 0.0f;
        // These starting values stand wherever the host's call leaves them unchanged.
        float scale = 0.5f, offset = 0.35f, scroll = 0.0f;
        NRendererHost::TitleScreenPlacement(scale, offset, scroll);
        mapping->SetMatrix(Placement(aspect, tw, th, scale, offset, scroll));
        return true;
    }
    if (mapping->name == kOpacity) {
        float c[4];
        Fade(static_cast<float>(NColor32::FromPacked(NRendererHost::MenuColor()).a) / 255.0f, c);
        mapping->SetVector(NVec4(c[0], c[1], c[2], c[3]));
        return true;
    }
    if (mapping->name == kFoldedDim) {
        mapping->SetVector(NRenderer::FoldedDimParam());
        return true;
    }
    if (mapping->name == kTitleTex) {
        mapping->SetTexture(NHashedString(kTextureName));
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}
