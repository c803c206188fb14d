/*
 * Ties one shader file, picked by level at construction, to live settings that are read again at
 * each query. The filmic opacity is the common switch: the same test above 0 decides whether the
 * pass can be left out, which technique draws it and what the shader's filmic flag says, so these
 * agree as long as the opacity holds still within a frame. The shake rows are state of the whole
 * program rather than of one material, so they must be set before the parameters of the draw that
 * needs them are asked for.
 */
#include "QuenorPreHUDPassMaterial.h"

#include "CameraEffectsMaterial.h"
#include "LookSettings.h"
#include "LookShaders.h"
#include "NRendererHost.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NTexture.h"

namespace {

// Rows x, y and w of the read transform, shared by all instances. They start as the identity, so a
// draw before the first SetShakeRead reads the picture unmoved.
NVec4 shakeRead[3] = {NVec4(1.0f, 0.0f, 0.0f, 0.0f), NVec4(0.0f, 1.0f, 0.0f, 0.0f), NVec4(0.0f, 0.0f, 1.0f, 0.0f)};

// Keeps a level inside the file and name tables below, which need kMaxLevel + 1 entries each: -3
// gives 0 and 9 gives 4.
int Clamp(int level) { return level < 0 ? 0 : level > QuenorPreHUDPassMaterial::kMaxLevel ? QuenorPreHUDPassMaterial::kMaxLevel : level; }

}  // namespace

// Replaces all three rows together, since a mix of old and new rows would describe neither
// transform. They stay in force until the next call or a reset.
void QuenorPreHUDPassMaterial::SetShakeRead(NVec4 const& x, NVec4 const& y, NVec4 const& w) {
    shakeRead[0] = x;
    shakeRead[1] = y;
    shakeRead[2] = w;
}

void QuenorPreHUDPassMaterial::ResetShakeRead() { SetShakeRead(NVec4(1.0f, 0.0f, 0.0f, 0.0f), NVec4(0.0f, 1.0f, 0.0f, 0.0f), NVec4(0.0f, 0.0f, 1.0f, 0.0f)); }

// An out-of-range row is pulled to the nearest one, so -1 reads x and 5 reads w.
NVec4 QuenorPreHUDPassMaterial::ShakeRead(int row) { return shakeRead[row < 0 ? 0 : row > 2 ? 2 : row]; }

char const* QuenorPreHUDPassMaterial::GetShaderFile(int level) {
    static char const* const kFiles[] = {"Quenor_FXAA_None.fxo", "Quenor_FXAA_Low.fxo", "Quenor_FXAA_Medium.fxo", "Quenor_FXAA_High.fxo",
                                         "Quenor_FXAA_Ultra.fxo"};
    return kFiles[Clamp(level)];
}

// These are registration names, so each level needs its own: materials of two levels can then
// exist together without one taking the other's shader.
char const* QuenorPreHUDPassMaterial::GetShaderName(int level) {
    static char const* const kNames[] = {"Quenor PreHUD_Pass Shader (FXAA: None)", "Quenor PreHUD_Pass Shader (FXAA: Low)",
                                         "Quenor PreHUD_Pass Shader (FXAA: Medium)", "Quenor PreHUD_Pass Shader (FXAA: High)",
                                         "Quenor PreHUD_Pass Shader (FXAA: Ultra)"};
    return kNames[Clamp(level)];
}

// The name and the stored level are clamped alike, so level 7 registers as Ultra and is kept as 4.
QuenorPreHUDPassMaterial::QuenorPreHUDPassMaterial(int level)
    : NPostMaterial(kEnforce), shaderName(GetShaderName(level)), level(Clamp(level)), grainTexture(nullptr), shader(nullptr) {
    shader = LoadLookShader(this, GetShaderFile(level), shaderName, NHashedString("PreHUDPassTechnique"));
    // The texture is registered under the name CameraEffectsMaterial uses, and parameters bind it
    // by that name. The pointer serves for the grain scale and to tell the destructor whether
    // there is anything to release.
    grainTexture = NRenderer::GetInstance()->LoadTexture("filmgrain.dds", CameraEffectsMaterial::GrainTextureName(), nullptr);
}

QuenorPreHUDPassMaterial::~QuenorPreHUDPassMaterial() {
    shader = nullptr;
    ReleaseLookShader(shaderName);
    if (grainTexture != nullptr) ReleaseLookTexture(CameraEffectsMaterial::GrainTextureName());
    grainTexture = nullptr;
}

bool QuenorPreHUDPassMaterial::IsPassThrough() {
    // The comparisons are exact on purpose of the result: a fade of 0.99 or a menu opacity of 0.01
    // still changes the picture, so the pass must be drawn even at level 0.
    return level == 0 && NRendererHost::FadeOutLevel() == 1.0f && LookMenuBackdropOpacity() == 0.0f &&
           !(GameLookLinks::FilmicEffectOpacity() > 0.0f);
}

NTechnique* QuenorPreHUDPassMaterial::GetTechniqueForPass(NHashedString pass) {
    static NHashedString const kFilmic("PreHUDPassFilmicTechnique");
    NTechnique* const chosen = NPostMaterial::GetTechniqueForPass(pass);
    // A shader forgotten by the material (chosen null) is asked nothing more.
    if (chosen == nullptr || shader == nullptr || !(GameLookLinks::FilmicEffectOpacity() > 0.0f)) return chosen;
    // The base class's choice comes first and is only swapped, never created: a null choice has
    // already been returned above.
    NTechnique* const filmic = FindLookTechnique(shader, kFilmic);
    return filmic != nullptr ? filmic : chosen;
}

bool QuenorPreHUDPassMaterial::IsBlackOut() { return NRendererHost::FadeOutLevel() == 0.0f; }

bool QuenorPreHUDPassMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kPause("PauseOpacity", true);
    static NHashedString const kBackbuffer("PreHUDPassBackbuffer", true);
    static NHashedString const kRcpFrame("rcpFrame", true);
    static NHashedString const kUseFXAA("bUseFXAA", true);
    static NHashedString const kFadeOut("FadeOut", true);
    static NHashedString const kFilmic("bFilmic", true);
    static NHashedString const kCoordRG("FilmicCoordRG", true);
    static NHashedString const kCoordB("FilmicCoordB", true);
    static NHashedString const kGrain("FilmGrainTexture", true);
    static NHashedString const kGrainScalar("FilmGrainScalar", true);
    static NHashedString const kGrainOffset("FilmGrainOffset", true);
    static NHashedString const kGrainIntensity("FilmGrainIntensity", true);
    static NHashedString const kShakeX("ShakeX", true);
    static NHashedString const kShakeY("ShakeY", true);
    static NHashedString const kShakeW("ShakeW", true);
    static NHashedString const preHUDTexture("__VORK_PreHUD_Pass_Texture");
    static LookSetting const spread("CRT", "ChrAbbSpread");
    static LookSetting const colour("CRT", "ChrAbbColor");
    static LookSetting const grainIntensity("CRT", "GrainIntensity");
    // The null check has to precede the read of the name further down. The folded dimming is tried
    // before the name chain, as FoldsDimming promises it.
    if (mapping == nullptr) return false;
    if (InformFoldedDim(mapping)) return true;
    NHashedString const name = mapping->name;
    if (name == kPause) {
        mapping->SetFloat(LookMenuBackdropOpacity());
    } else if (name == kBackbuffer) {
        mapping->SetTexture(preHUDTexture);
    } else if (name == kFilmic) {
        mapping->SetBool(GameLookLinks::FilmicEffectOpacity() > 0.0f);
    } else if (name == kCoordRG || name == kCoordB) {
        // Red and green share one vector, red's scale in x and y and green's in z and w, while
        // blue has a vector to itself. The colour strength fades with the effect: opacity 0.5 and
        // a setting of 0.2 give 0.1. The spread goes in unscaled, with the opacity beside it.
        float const o = GameLookLinks::FilmicEffectOpacity();
        float const x = o * colour.Float();
        NVec4 const first = CameraEffectsMaterial::ChannelCoordScalar(name == kCoordRG ? 0 : 2, o, spread.Float(), x);
        NVec4 const green = CameraEffectsMaterial::ChannelCoordScalar(1, o, spread.Float(), x);
        mapping->SetVector(name == kCoordRG ? NVec4(first.x, first.y, green.x, green.y) : first);
    } else if (name == kGrain) {
        mapping->SetTexture(CameraEffectsMaterial::GrainTextureName());
    } else if (name == kGrainScalar) {
        mapping->SetVector(CameraEffectsMaterial::GrainScalar(grainTexture));
    } else if (name == kGrainOffset) {
        mapping->SetVector(CameraEffectsMaterial::GrainOffset());
    } else if (name == kGrainIntensity) {
        // Grain fades with the same opacity, so at 0.25 a setting of 0.4 gives 0.1.
        mapping->SetFloat(GameLookLinks::FilmicEffectOpacity() * grainIntensity.Float());
    } else if (name == kShakeX) {
        mapping->SetVector(shakeRead[0]);
    } else if (name == kShakeY) {
        mapping->SetVector(shakeRead[1]);
    } else if (name == kShakeW) {
        mapping->SetVector(shakeRead[2]);
    } else if (name == kRcpFrame) {
        // The size of one pixel in texture coordinates: 1920 by 1080 gives about 0.00052 and
        // 0.00093.
        mapping->SetVector(NVec4(1.0f / static_cast<float>(LookScreenWidth()), 1.0f / static_cast<float>(LookScreenHeight()), 0.0f, 0.0f));
    } else if (name == kUseFXAA) {
        // True at level 0 as well, because the level lies in the shader file and not in this flag.
        mapping->SetBool(true);
    } else if (name == kFadeOut) {
        mapping->SetFloat(NRendererHost::FadeOutLevel());
    } else {
        return NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
