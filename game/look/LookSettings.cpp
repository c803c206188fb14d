/*
 * Gives the look's materials guarded values from the configuration, the game, the renderer, the
 * camera and the menus. Settings and link answers are checked for NaN and infinity before they are
 * returned as floats, and missing objects lead to a neutral answer. The links live in one shared
 * structure that the game replaces through Install; until then its pointers are null and the
 * neutral values apply. The Inform helpers answer a shader parameter and tell the caller whether
 * the name was theirs.
 */
#include "LookSettings.h"

#include <cmath>

#include "NBaseGame.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NMenuMgr.h"
#include "NRendererHost.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"

namespace {

GameLookLinks sLinks;

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

LookSetting::LookSetting(char const* sectionName, char const* keyName)
    : section(sectionName != nullptr ? NHashedString(sectionName) : NHashedString()), key(keyName) {}

// Tries the current value, then the variable's default, then 0, so the result is finite even if
// the default is not.
float LookSetting::Float() const {
    NConfigFile* const config = NConfigFile::GetInstance();
    float const value = config->GetFloat(section, key);
    if (Finite(value)) return value;
    float const fallback = config->GetDefaultFloat(section, key);
    return Finite(fallback) ? fallback : 0.0f;
}

bool LookSetting::Bool() const { return NConfigFile::GetInstance()->GetBool(section, key); }

int LookSetting::Int() const { return NConfigFile::GetInstance()->GetInt(section, key); }

NVec4 LookSetting::Vec4() const {
    NConfigFile* const config = NConfigFile::GetInstance();
    NVec4 value = config->GetVec4(section, key);
    NVec4 const fallback = config->GetDefaultVec4(section, key);
    float* const v[4] = {&value.x, &value.y, &value.z, &value.w};
    float const f[4] = {fallback.x, fallback.y, fallback.z, fallback.w};
    // Each component is repaired by itself: a value of (NaN, 2, 3, 4) with a default of (1, 1, 1,
    // 1) reads as (1, 2, 3, 4).
    for (int i = 0; i < 4; ++i) {
        if (!Finite(*v[i])) *v[i] = Finite(f[i]) ? f[i] : 0.0f;
    }
    return value;
}

// The whole structure is copied, so a link left null in the argument also clears one installed
// earlier.
void GameLookLinks::Install(GameLookLinks const& links) { sLinks = links; }

GameLookLinks const& GameLookLinks::Get() { return sLinks; }

float GameLookLinks::PixelAspectRatio() {
    float const p = sLinks.getPixelAspectRatio != nullptr ? sLinks.getPixelAspectRatio() : 1.0f;
    // Zero and negative ratios are turned away along with non-finite ones, so callers may divide
    // by the result.
    return Finite(p) && p > 0.0f ? p : 1.0f;
}

float GameLookLinks::FilmicEffectOpacity() {
    float const o = sLinks.getFilmicEffectOpacity != nullptr ? sLinks.getFilmicEffectOpacity() : 0.0f;
    return Finite(o) ? o : 0.0f;
}

bool GameLookLinks::IsCRTSimulationActive() { return sLinks.isCRTSimulationActive != nullptr && sLinks.isCRTSimulationActive(); }

int LookScreenWidth() {
    int const w = NRendererHost::RenderWidth();
    // The lower bound of 1 here and in the height keeps the aspect ratio from dividing by zero.
    return w > 0 ? w : 1;
}

int LookScreenHeight() {
    int const h = NRendererHost::RenderHeight();
    return h > 0 ? h : 1;
}

float LookScreenAspect() { return static_cast<float>(LookScreenWidth()) / static_cast<float>(LookScreenHeight()); }

NCamera* LookCamera() {
    NCore* const core = NCore::PeekInstance();
    // A core that is not an NBaseGame yields null from the cast and is treated like having no
    // game.
    NBaseGame* const game = core != nullptr ? dynamic_cast<NBaseGame*>(core) : nullptr;
    return game != nullptr ? game->GetCamera() : nullptr;
}

float LookDivide(float a, float b, float fallback) {
    if (b == 0.0f || !Finite(a) || !Finite(b)) return fallback;
    float const q = a / b;
    // Finite operands can still overflow: 1e38 divided by 1e-10 does not fit a float, so the
    // quotient needs its own check.
    return Finite(q) ? q : fallback;
}

bool InformLookCamera(NShaderParamMapping* mapping, bool withPosition) {
    static NHashedString const kNear("nearPlaneDepth", true);
    static NHashedString const kInvRange("invNearFarPlaneDepth", true);
    static NHashedString const kCamPos("camPos", true);
    if (mapping == nullptr) return false;
    bool const isNear = mapping->name == kNear;
    bool const isRange = mapping->name == kInvRange;
    // Without withPosition the name "camPos" is not claimed, and the false result leaves it for
    // the caller to answer.
    bool const isPos = withPosition && mapping->name == kCamPos;
    if (!isNear && !isRange && !isPos) return false;
    NCamera const* const camera = LookCamera();
    // The name was recognised, so the answer is true although nothing was set; false would send
    // the caller looking elsewhere.
    if (camera == nullptr) return true;
    if (isNear) mapping->SetFloat(camera->nearPlane);
    if (isRange) {
        float const range = camera->farPlane - camera->nearPlane;
        // Planes at 1 and 101 send 0.01. Equal planes, or a range so small that its reciprocal
        // overflows, leave the parameter unset.
        if (range != 0.0f && std::isfinite(1.0f / range)) mapping->SetFloat(1.0f / range);
    }
    if (isPos) mapping->SetVector(NVec4(camera->position.x, camera->position.y, camera->position.z, 0.0f));
    return true;
}

bool InformFoldedDim(NShaderParamMapping* mapping) {
    static NHashedString const kFoldedDim("FoldedDim", true);
    if (mapping == nullptr || mapping->name != kFoldedDim) return false;
    mapping->SetVector(NRenderer::FoldedDimParam());
    return true;
}

float LookMenuBackdropOpacity() {
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    return menus != nullptr ? menus->GetBackdropOpacity(false) : 0.0f;
}
