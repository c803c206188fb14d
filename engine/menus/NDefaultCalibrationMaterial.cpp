/*
 * Draws the calibration picture and works out the frame that surrounds it. The material answers
 * the shader's requests for matrix, colour and texture, while the static functions create the
 * picture, destroy it and measure its frame. Placement works in screen space and the frame
 * functions in menu units, but both start from the game's calibration scale and offset, so the two
 * stay together. A picture from CreateImage starts hidden and has to go back through DestroyImage.
 */
#include "NDefaultCalibrationMaterial.h"

#include "NBaseGame.h"
#include "NMenuMgr.h"
#include "NMenuSharedQuad.h"
#include "NMenuUnderlay.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NTexture.h"
#include "NVec3.h"
#include "NVec4.h"

namespace {

char const* const kCalibrationShaderFile = "__VORK_Default_Calibration.fxo";
char const* const kCalibrationShaderName = "__Default_Calibration Shader";
// The texture is loaded, bound and released under this one name, so the three uses must agree.
char const* const kTextureName = "__Default_Calibration Texture";
constexpr float kFourThirds = 1.3333334f;
// Menu units the frame reaches beyond the picture, across and down: its drawn border and some air on every
// side, no more, so that the frame leaves room for the page's heading above it and its settings below.
constexpr float kFrameMarginX = 160.0f;
constexpr float kFrameMarginY = 48.0f;

NBaseGame* CalibrationMaterialGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

}  // namespace

// Needs a renderer, which CreateImage checks for before making a material. Without a game the file
// name falls back to the default one.
NDefaultCalibrationMaterial::NDefaultCalibrationMaterial() : NCalibrationImageInterface(kEnforce), calibrationTexture(nullptr) {
    NRenderer* const renderer = NRenderer::GetInstance();
    SetTechnique(renderer->LoadShader(kCalibrationShaderFile, NHashedString(kCalibrationShaderName)), NHashedString("CalibrationTech"));
    NBaseGame* const game = CalibrationMaterialGame();
    char const* const file = game != nullptr ? game->GetDefaultCalibrationTextureFilename() : "default_calibration.dds";
    calibrationTexture = renderer->LoadTexture(file, NHashedString(kTextureName), nullptr);
}

NDefaultCalibrationMaterial::~NDefaultCalibrationMaterial() {
    calibrationTexture = nullptr;
    // The renderer may already be gone at shutdown, so it is peeked at rather than requested;
    // shader and texture are given back by name.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        renderer->ReleaseShader(NHashedString(kCalibrationShaderName));
        renderer->ReleaseTexture(NHashedString(kTextureName));
    }
}

// A missing texture or one without height gives 0, which avoids the division and makes Placement
// collapse the picture to no width.
float NDefaultCalibrationMaterial::GetImageAspectRatio() {
    if (calibrationTexture == nullptr || calibrationTexture->height <= 0) return 0.0f;
    return static_cast<float>(calibrationTexture->width) / static_cast<float>(calibrationTexture->height);
}

// Dividing the image's aspect by the screen's keeps its shape: a square image at s 0.4 on a 16:9
// screen gets scales of 0.225 across and 0.4 down, equal lengths on screen. Below 4:3 the size and
// the vertical offset shrink by k to fit the width: at a = 1, k is 0.75, so 0.4 becomes 0.3 and an
// offset of 0.35 becomes 0.2625.
NMatrix NDefaultCalibrationMaterial::Placement(float a, float imageAspect, float s, float o, float x) {
    float const r = a > 0.0f ? imageAspect / a : 0.0f;
    if (a < kFourThirds) {
        float const k = a / kFourThirds;
        return NMatrix::MakeScale(NVec3(r * k * s, k * s, s)) * NMatrix::MakeTranslation(NVec3(x, o * k, 0.0f));
    }
    // Here a is at least 4/3, so the division is sound; at 16:9 the scroll offset is multiplied by
    // 0.75.
    return NMatrix::MakeScale(NVec3(r * s, s, s)) * NMatrix::MakeTranslation(NVec3(x * kFourThirds / a, o, 0.0f));
}

bool NDefaultCalibrationMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvp("wvpMat", true);
    static NHashedString const kOpacity("OpacityColor", true);
    static NHashedString const kTexture("CalibrationTex", true);
    if (mapping == nullptr) return false;
    NBaseGame* const game = CalibrationMaterialGame();
    NMenuMgr* const mgr = NMenuMgr::PeekInstance();
    if (mapping->name == kWvp) {
        float const a = game != nullptr && game->GameAspect > 0.0f ? game->GameAspect : kFourThirds;
        float const s = game != nullptr ? game->GetDefaultCalibrationScale() : 0.4f;
        float const o = game != nullptr ? game->GetDefaultCalibrationOffset() : 0.35f;
        // The menu manager's scroll offset is passed in so that the picture moves sideways with
        // the menus.
        mapping->SetMatrix(Placement(a, GetImageAspectRatio(), s, o, mgr != nullptr ? mgr->scrollOffset : 0.0f));
        return true;
    }
    if (mapping->name == kOpacity) {
        NColor32 const c = mgr != nullptr ? mgr->GetMenuColor() : NColor32::FromPacked(0xFFFFFFFFu);
        // Colour bytes from 0 to 255 become 0 to 1; without a menu manager the colour is opaque
        // white.
        mapping->SetVector(NVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
        return true;
    }
    if (mapping->name == kTexture) {
        mapping->SetTexture(NHashedString(kTextureName));
        return true;
    }
    return NCalibrationImageInterface::InformShaderParam(mapping, passName, asker);
}

// Returns null without an initialised renderer or a game, and callers have to allow for that.
// Otherwise the caller owns the mesh, which stays invisible until it is shown.
NMesh* NDefaultCalibrationMaterial::CreateImage() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    NBaseGame* const game = CalibrationMaterialGame();
    if (renderer == nullptr || !renderer->initialised || game == nullptr) return nullptr;
    NMesh* const image = new NMesh(kEnforce);
    image->CreateQuad(0.0f, 0.0f, true);  // the texture's top row at the top of the quad
    image->SetMaterial(new NDefaultCalibrationMaterial());
    image->SetVisible(false);
    renderer->AddToRenderGroup(image, game->GetCalibrationGroupName());
    return image;
}

void NDefaultCalibrationMaterial::DestroyImage(NMesh* image) {
    if (image == nullptr) return;
    NBaseGame* const game = CalibrationMaterialGame();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        // Taken out of the group before the mesh is deleted, or the group would be left with a
        // dangling pointer.
        if (game != nullptr) renderer->RemoveFromRenderGroup(image, game->GetCalibrationGroupName());
    }
    NMenuSharedQuad::DeleteWithMaterial(image);
}

float NDefaultCalibrationMaterial::GetFrameBottom() {
    NBaseGame* const game = CalibrationMaterialGame();
    float const s = game != nullptr ? game->GetDefaultCalibrationScale() : 0.4f;
    float const o = game != nullptr ? game->GetDefaultCalibrationOffset() : 0.35f;
    // Half the frame's height below its centre, in units where the screen is 768 high: with 0.4
    // and 0.35 the centre is 249.6, the height 355.2 and the bottom 427.2. CreateFrame uses the
    // same terms, so change both together.
    return 384.0f - o * 384.0f + 0.5f * (s * 768.0f + kFrameMarginY);
}

// Gives 0 for a null image or one that carries another kind of material.
float NDefaultCalibrationMaterial::GetImageAspect(NMesh const* image) {
    if (image == nullptr) return 0.0f;
    NDefaultCalibrationMaterial* const material = dynamic_cast<NDefaultCalibrationMaterial*>(image->material);
    return material != nullptr ? material->GetImageAspectRatio() : 0.0f;
}

// A square picture at scale 0.4 gets a frame of 467.2 by 355.2. The caller is expected to add the
// frame to its menu.
NMenuUnderlay* NDefaultCalibrationMaterial::CreateFrame(float imageAspect) {
    NBaseGame* const game = CalibrationMaterialGame();
    float const s = game != nullptr ? game->GetDefaultCalibrationScale() : 0.4f;
    float const o = game != nullptr ? game->GetDefaultCalibrationOffset() : 0.35f;
    NMenuUnderlay* const frame = new NMenuUnderlay();
    frame->SetSize(imageAspect * s * 768.0f + kFrameMarginX, s * 768.0f + kFrameMarginY);
    frame->SetPosition(0, 512.0f, 384.0f - o * 384.0f);
    return frame;
}
