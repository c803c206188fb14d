#include "NMenuUnderlay.h"

#include "NBaseGame.h"
#include "NCore.h"
#include "NMaterialInterface.h"
#include "NMenuBackdrop.h"
#include "NMenuMgr.h"
#include "NMatrix.h"
#include "NMenuPlacement.h"
#include "NMenuSharedQuad.h"
#include "NMesh.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"
#include "NVec3.h"

int NMenuUnderlay::liveCount = 0;
NMenuSharedQuad NMenuUnderlay::sharedQuad;

namespace {

NBaseGame* MenuUnderlayGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

}  // namespace

NMenuUnderlay::NMenuUnderlay()
    : anchorX(0.0f), anchorY(0.0f), left(0.0f), top(0.0f), width(0.0f), height(0.0f), alignment(0), visible(false), dimsItself(false), instance(nullptr) {
    ++liveCount;
    NRenderer* const renderer = NRenderer::PeekInstance();
    NBaseGame* const game = MenuUnderlayGame();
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
    NMenuPlaceRect(alignment, anchorX, anchorY, width, height, left, top);
}

bool NMenuUnderlay::ContainsPoint(NVec2 const& point) const {
    return NMenuRectContains(left, top, width, height, point);
}

bool NMenuUnderlay::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const wvpMat("wvpMat");
    static NHashedString const elemTex("elemTex");
    static NHashedString const aspectRatio("AspectRatio");
    static NHashedString const cornerScale("CornerScale");
    static NHashedString const texture("MENU_UNDERLAY_TEXTURE");
    static NHashedString const panelBacking("PanelBacking");
    static NHashedString const panelDim("PanelDim");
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
    // Over play the panel is solid, as the dialog boxes are under their text: the room's tiles would
    // otherwise show between the rows.
    if (mapping->name == panelBacking) {
        NMenuMgr const* const mgr = NMenuMgr::PeekInstance();
        mapping->SetFloat(mgr != nullptr && mgr->IsOverPlay() ? 1.0f : 0.0f);
        return true;
    }
    // The dimming the panel gives itself: the backdrop's alphas at full strength, the render's height
    // they are spread over and the backdrop's present opacity, whose own dimming is not given twice.
    if (mapping->name == panelDim) {
        NMenuMgr const* const mgr = NMenuMgr::PeekInstance();
        NBaseGame const* const game = MenuUnderlayGame();
        if (!dimsItself || mgr == nullptr || game == nullptr || game->GameHeight <= 0) {
            mapping->SetVector(NVec4(0.0f, 0.0f, 1.0f, 0.0f));
            return true;
        }
        float const opacity = mgr->GetBackdropOpacity(false);
        mapping->SetVector(NVec4(NMenuBackdrop::kTopAlpha / 255.0f, NMenuBackdrop::kBottomAlpha / 255.0f, static_cast<float>(game->GameHeight),
                                 opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity)));
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
