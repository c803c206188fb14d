#include "NMenuUnderlay.h"

#include <cmath>

#include "NBaseGame.h"
#include "NCore.h"
#include "NMaterialInterface.h"
#include "NMatrix.h"
#include "NMenuSharedQuad.h"
#include "NMesh.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec3.h"

int NMenuUnderlay::liveCount = 0;
NMenuSharedQuad NMenuUnderlay::sharedQuad;

namespace {

NBaseGame* Game() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

}  // namespace

NMenuUnderlay::NMenuUnderlay()
    : anchorX(0.0f), anchorY(0.0f), left(0.0f), top(0.0f), width(0.0f), height(0.0f), alignment(0), visible(false), instance(nullptr) {
    ++liveCount;
    NRenderer* const renderer = NRenderer::PeekInstance();
    NBaseGame* const game = Game();
    // Without a window (menus driven headless) the panels work without a picture.
    if (sharedQuad.GetMesh() == nullptr && renderer != nullptr && renderer->context != nullptr && game != nullptr) {
        sharedQuad.Make(game->GetMeshUnderlayMaterial(), game->GetMenuUnderlayGroupName());  // the material asked anew each time
    }
    instance = sharedQuad.AddInstance(this);
}

NMenuUnderlay::~NMenuUnderlay() {
    sharedQuad.RemoveInstance(instance);
    --liveCount;
    if (liveCount == 0) sharedQuad.Release();
}

void NMenuUnderlay::SetVisible(bool show) {
    visible = show;
    if (instance != nullptr) instance->SetVisible(show);
}

void NMenuUnderlay::SetPosition(int align, float x, float y) {
    alignment = align;
    anchorX = x;
    anchorY = y;
    UpdateLayout();
}

void NMenuUnderlay::SetSize(float w, float h) {
    width = w;
    height = h;
    UpdateLayout();
}

void NMenuUnderlay::UpdateLayout() {
    float x = anchorX - width * 0.5f;
    float y = anchorY - height * 0.5f;
    switch (alignment) {
    case 1: x = anchorX; y = anchorY; break;
    case 2: x = anchorX - width * 0.5f; y = anchorY; break;
    case 3: x = anchorX - width; y = anchorY; break;
    case 4: x = anchorX; y = anchorY - height * 0.5f; break;
    case 5: x = anchorX - width; y = anchorY - height * 0.5f; break;
    case 6: x = anchorX; y = anchorY - height; break;
    case 7: x = anchorX - width * 0.5f; y = anchorY - height; break;
    case 8: x = anchorX - width; y = anchorY - height; break;
    default: break;
    }
    left = std::floor(x);
    top = std::floor(y);
}

bool NMenuUnderlay::ContainsPoint(NVec2 const& point) const {
    return point.x >= left && point.x <= left + width && point.y >= top && point.y <= top + height;
}

bool NMenuUnderlay::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const wvpMat("wvpMat");
    static NHashedString const elemTex("elemTex");
    static NHashedString const aspectRatio("AspectRatio");
    static NHashedString const cornerScale("CornerScale");
    static NHashedString const texture("MENU_UNDERLAY_TEXTURE");
    if (mapping == nullptr) return false;
    if (mapping->name == wvpMat) {
        mapping->SetMatrix(NMatrix::MakeScale(NVec3(width, height, 0.0f)) * NMatrix::MakeTranslation(NVec3(left, top, 0.0f)));
        return true;
    }
    if (mapping->name == elemTex) {
        mapping->SetTexture(texture);
        return true;
    }
    // A panel of no height (no widgets around it) answers 0 rather than an infinity.
    if (mapping->name == aspectRatio) {
        mapping->SetFloat(height != 0.0f ? width / height : 0.0f);
        return true;
    }
    if (mapping->name == cornerScale) {
        mapping->SetFloat(height != 0.0f ? kCornerUnits / height : 0.0f);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
