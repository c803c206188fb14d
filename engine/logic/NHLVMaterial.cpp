/*
 * Draws the flat logo with a shader and a texture taken by name in the constructor and given back
 * under the same names in the destructor. In between, InformShaderParam answers the two parameters
 * it knows and hands the rest to the base. Its matrix comes from Placement, worked out anew on
 * each request, so a changed screen aspect takes effect at the next one.
 */
#include "NHLVMaterial.h"

#include "NDefaultSplashCinematic.h"
#include "NMatrix.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NTexMgr.h"
#include "NTexture.h"

namespace {

constexpr char const* kHLVShaderFile = "__VORK_HLV.fxo";
constexpr char const* kHLVShaderName = "__Default_HLV Shader";
constexpr char const* kHLVTextureFile = "hlv.bmp";
constexpr char const* kHLVTextureName = "__Default_HLV Texture";
// The golden section of the screen height, the logo's height.
constexpr float kLogoHeight = 0.618f;
constexpr float kNarrowestAspect = 4.0f / 3.0f;
constexpr float kQuarterTurn = 1.5707963f;

}  // namespace

NHLVMaterial::NHLVMaterial(EEnforcement enforcement) : NMaterial(enforcement), shader(nullptr) {
    NRenderer* const renderer = NRenderer::GetInstance();
    shader = renderer->LoadShader(kHLVShaderFile, NHashedString(kHLVShaderName));
    SetTechnique(shader, NHashedString("HLVTech"));
    renderer->LoadTexture(kHLVTextureFile, NHashedString(kHLVTextureName), nullptr);
}

NHLVMaterial::~NHLVMaterial() {
    shader = nullptr;
    // Peeks where the constructor gets: a material that outlives the renderer has nothing to give
    // back.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        renderer->ReleaseShader(NHashedString(kHLVShaderName));
        renderer->ReleaseTexture(NHashedString(kHLVTextureName));
    }
}

NMatrix NHLVMaterial::Placement(float aspect, float pictureAspect) {
    // Written as a negated test so that NaN takes the fallback too.
    if (!(aspect > 0.0f)) aspect = kNarrowestAspect;
    if (!(pictureAspect > 0.0f)) pictureAspect = 1.0f;
    // Below 4:3 the aspect cancels out of sx, so the width keeps its 4:3 share and the height
    // shrinks to match: a square picture at aspect 1 has q = 0.75 and sx = sy = 0.4635. At 16:9 q
    // is 1, sx 0.348 and sy 0.618.
    float const q = aspect < kNarrowestAspect ? aspect / kNarrowestAspect : 1.0f;
    float const sx = kLogoHeight * pictureAspect / aspect * q;
    float const sy = kLogoHeight * q;
    return NMatrix::MakeRotationZ(-kQuarterTurn) * NMatrix::MakeScale(NVec3(sx, sy, kLogoHeight));
}

bool NHLVMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kTexture("HLVTexture", true), kWvp("wvpMat", true);
    if (mapping == nullptr) return false;
    if (mapping->name == kTexture) {
        mapping->SetTexture(NHashedString(kHLVTextureName));
        return true;
    }
    // Answered here and not left to the parent: NHLVIntroSplashShiny has a wvpMat of its own, that
    // of the flying camera.
    if (mapping->name == kWvp) {
        NTexMgr* const textures = NTexMgr::PeekInstance();
        NTexture* const texture = textures != nullptr ? textures->FindTexture(NHashedString(kHLVTextureName)) : nullptr;
        float const pictureAspect = texture != nullptr && texture->height > 0 ? float(texture->width) / float(texture->height) : 1.0f;
        NDefaultSplashCinematic::AppHooks const& hooks = NDefaultSplashCinematic::GetAppHooks();
        mapping->SetMatrix(Placement(hooks.getAspectRatio != nullptr ? hooks.getAspectRatio() : kNarrowestAspect, pictureAspect));
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}
