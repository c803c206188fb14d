#include "NMenuButton.h"

#include "NBaseGame.h"
#include "NCore.h"
#include "NDefaultHUDMaterial.h"
#include "NFont.h"
#include "NGameMenu.h"
#include "NHUDMaterials.h"
#include "NMaterialInterface.h"
#include "NMatrix.h"
#include "NMenuPageLayout.h"
#include "NMenuPlacement.h"
#include "NMenuSharedQuad.h"
#include "NMesh.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec3.h"
#include "NVec4.h"

int NMenuButton::liveCount = 0;
NMenuSharedQuad NMenuButton::sharedQuad;

namespace {

// Until fonts measure their texts, each character is taken to advance this fraction of the line height.
constexpr float kEstimatedAdvance = 0.5f;
// Bytes of an inline image: the marker and its payload.
constexpr int kInlineImageBytes = 13;

NBaseGame* MenuButtonGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

bool CanDraw() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    return renderer != nullptr && renderer->context != nullptr && MenuButtonGame() != nullptr;
}

}  // namespace

NMenuButton::NMenuButton()
    : owner(nullptr), clickAction(kClickAccept), enabled(true), anchorX(0.0f), anchorY(0.0f), left(0.0f), top(0.0f), width(0.0f), height(0.0f),
      alignment(0), font(nullptr), textScale(1.0f), designScale(1.0f), widthLimit(0.0f), editing(false), backgroundVisible(false), background(nullptr) {
    for (int& link : links) link = -1;
    ++liveCount;
    // Without a window (menus driven headless) the widgets work without their highlight.
    if (sharedQuad.GetMesh() == nullptr && CanDraw()) {
        sharedQuad.Make(NHUDMaterialFactory::BuildHUDMaterial<NMenuQuadMaterial>(), MenuButtonGame()->GetDefaultTitleScreenGroupName());
    }
    background = sharedQuad.AddInstance(this);
}

NMenuButton::~NMenuButton() {
    sharedQuad.RemoveInstance(background);
    --liveCount;
    if (liveCount == 0) sharedQuad.Release();
}

void NMenuButton::SetBackgroundVisible(bool show) {
    backgroundVisible = show;
    if (background != nullptr) background->SetVisible(show);
}

void NMenuButton::HandleMessage(MenuMessageType* kind, void* data) {
    if (kind != nullptr && *kind > kMenuMsgPointer && owner != nullptr) owner->HandleMessage(kind, data);
}

void NMenuButton::SetText(NString const& value) {
    text = value;
    UpdateLayout();
}

void NMenuButton::ExpandBounds(NVec2& minimum, NVec2& maximum) const {
    if (left < minimum.x) minimum.x = left;
    if (top < minimum.y) minimum.y = top;
    if (left + width > maximum.x) maximum.x = left + width;
    if (top + height > maximum.y) maximum.y = top + height;
}

void NMenuButton::Draw(NColor32 color, NColor32 color2, bool gradient) {
    if (font == nullptr || text.length <= 0) return;
    font->QueueShadowedString(text.text, text.length, color, color2, gradient, left, top, textScale, textScale, 0.0f, 0.0f, 1.0f,
                              kShadowOffset, kShadowOffset);
}

void NMenuButton::SetEditing(bool on) {
    editing = on;
    UpdateLayout();
}

void NMenuButton::UpdateLayout() {
    if (widthLimit > 0.0f) {
        // Measured at the asked scale first: a text that got shorter grows back to it.
        textScale = designScale;
        float w = width;
        float h = height;
        MeasureText(w, h, textScale);
        if (w > widthLimit) textScale = designScale * widthLimit / w;
    }
    UpdateSize();
    NMenuPlaceRect(alignment, anchorX, anchorY, width, height, left, top);
}

void NMenuButton::UpdateSize() { MeasureText(width, height, textScale); }

void NMenuButton::MeasureText(float& outWidth, float& outHeight, float scale) const {
    if (font == nullptr) return;
    LayoutText(font, text, scale, scale, outWidth, outHeight);
}

void NMenuButton::SetPosition(int align, float x, float y) {
    alignment = align;
    anchorX = x;
    anchorY = y;
    UpdateLayout();
}

void NMenuButton::SetFont(NFont* value) {
    font = value;
    UpdateLayout();
}

void NMenuButton::SetTextScale(float scale) {
    textScale = kLineUnits / FontPixelHeight(font) * scale;
    designScale = textScale;
    UpdateLayout();
}

void NMenuButton::SetWidthLimit(float units) {
    widthLimit = units > 0.0f ? units : 0.0f;
    if (widthLimit <= 0.0f) textScale = designScale;
    UpdateLayout();
}

bool NMenuButton::ContainsPoint(NVec2 const& point) const {
    return NMenuRectContains(left, top, width, height, point);
}

float NMenuButton::FontPixelHeight(NFont const* value) {
    int const lineHeight = value != nullptr ? value->GetLineHeight() : 0;
    return lineHeight > 0 ? static_cast<float>(lineHeight) : 1.0f;
}

void NMenuButton::LayoutText(NFont* value, NString const& source, float scaleX, float scaleY, float& outWidth, float& outHeight) {
    // The font measures with its glyph table; laid out without breaks, the text is only read.
    if (value != nullptr && value->GetLineHeight() > 0) {
        outWidth = 0.0f;
        outHeight = 0.0f;
        if (source.text != nullptr && source.length > 0) {
            value->LayoutString(source.text, source.length, &outWidth, &outHeight, false, scaleX, scaleY, 0.0f, 0.0f, 1.0f);
        }
        return;
    }
    // A font whose table did not load (or none): every character (an inline image counts as one) advances
    // a fixed share of the line height, and a text is one line per line break plus one, so that layout
    // still places and orders the widgets.
    float const lineHeight = FontPixelHeight(value);
    int widest = 0;
    int current = 0;
    int lines = 1;
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(source.text);
    int const length = source.text != nullptr ? source.length : 0;
    for (int i = 0; i < length;) {
        unsigned char const c = bytes[i];
        if (c == '\n') {
            ++lines;
            current = 0;
            ++i;
            continue;
        }
        if (c == 0x7F) i += kInlineImageBytes;
        else if (c >= 0xF0) i += 4;
        else if (c >= 0xE0) i += 3;
        else if (c >= 0xC0) i += 2;
        else ++i;
        ++current;
        if (current > widest) widest = current;
    }
    outWidth = static_cast<float>(widest) * lineHeight * kEstimatedAdvance * scaleX;
    outHeight = static_cast<float>(lines) * lineHeight * scaleY;
}

bool NMenuButton::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const wvpMat("wvpMat");
    static NHashedString const elemTex("elemTex");
    static NHashedString const selectionColor("SelectionColor");
    static NHashedString const quadTexture("MENU_QUAD_TEXTURE");
    if (mapping == nullptr) return false;
    if (mapping->name == wvpMat) {
        // The unit quad over the bar: the rectangle grown by a quarter of its size on every side, as the
        // pages lay themselves out.
        NMenuPageLayout::Bar const bar = NMenuPageLayout::GetBar(this);
        NMatrix const scale = NMatrix::MakeScale(NVec3(bar.right - bar.left, bar.bottom - bar.top, 0.0f));
        NMatrix const move = NMatrix::MakeTranslation(NVec3(bar.left, bar.top, 0.0f));
        mapping->SetMatrix(scale * move);
        return true;
    }
    if (mapping->name == elemTex) {
        mapping->SetTexture(quadTexture);
        return true;
    }
    if (mapping->name == selectionColor) {
        NColor32 const c = owner != nullptr ? owner->GetButtonColor(this) : NColor32(255, 255, 255, 255);
        mapping->SetVector(NVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
