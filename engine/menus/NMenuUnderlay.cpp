#include "NMenuUnderlay.h"

#include <cmath>

#include "NMatrix.h"
#include "NShaderParamMapping.h"
#include "NVec3.h"

int NMenuUnderlay::liveCount = 0;

NMenuUnderlay::NMenuUnderlay() : anchorX(0.0f), anchorY(0.0f), left(0.0f), top(0.0f), width(0.0f), height(0.0f), alignment(0), visible(false) {
    // Waits for the render assets: the first underlay makes the shared panel quad with the material of
    // NBaseGame::GetMeshUnderlayMaterial, and each underlay a hidden render instance of it (itself as parent
    // informant) in the group of NBaseGame::GetMenuUnderlayGroupName; until then "visible" stands for it.
    ++liveCount;
}

NMenuUnderlay::~NMenuUnderlay() { --liveCount; }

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
