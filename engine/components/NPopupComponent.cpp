/*
 * Messages wait in a queue, and the front entry alone is timed, faded and drawn. Update takes time
 * off that entry and drops it once spent, GetOpacity turns its remaining time into a fade, and
 * Draw lays out the text and sizes the band from the measured height. The band belongs to another
 * entity, so it is looked up again through a handle at each use. Its material has this component
 * as parent informant, which is how InformShaderParam can supply the band's opacity.
 */
#include "NPopupComponent.h"

#include <algorithm>
#include <cmath>

#include "NColor.h"
#include "NEntityFactory.h"
#include "NFont.h"
#include "NPopupBackdrop.h"
#include "NRenderableComponent.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"

NPopupComponent::NPopupComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      lastTextHeight(0.0f),
      backdropWidthFraction(0.0f),
      backdropHeightFraction(0.0f),
      backdropVisible(false) {
    // Without the backdrop entity the popup works without a band.
    static NHashedString const kBackdropName("Popup Backdrop");
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    NPopupBackdrop* const entity = Cast<NPopupBackdrop>(hooks.findNamedEntity != nullptr ? hooks.findNamedEntity(kBackdropName) : nullptr);
    if (entity != nullptr) backdropEntity = entity->GetHandle();
    if (NRenderableInterface* const quad = GetBackdropQuad()) quad->SetVisible(true);
    // This links the material to InformShaderParam below; the destructor has to undo it, or the
    // material would keep a pointer to a destroyed component.
    if (PopupBackdropMaterial* const material = GetBackdropMaterial()) material->SetParentInformant(this);
}

NPopupComponent::~NPopupComponent() {
    // The band is left hidden and without this informant; a backdrop entity destroyed first (at shutdown,
    // say) is not touched.
    if (NRenderableInterface* const quad = GetBackdropQuad()) quad->SetVisible(false);
    PopupBackdropMaterial* const material = GetBackdropMaterial();
    // The link is cleared only if it still points here, so an informant set by someone else in the
    // meantime stays in place.
    if (material != nullptr && material->GetParentInformant() == this) material->SetParentInformant(nullptr);
    queue.setSize(0);
}

NRenderableInterface* NPopupComponent::GetBackdropQuad() const {
    NPopupBackdrop* const entity = Cast<NPopupBackdrop>(backdropEntity.GetObject());
    NRenderableComponent* const renderables = entity != nullptr ? entity->GetComponent<NRenderableComponent>() : nullptr;
    return renderables != nullptr ? renderables->GetRenderable(NHashedString()) : nullptr;
}

PopupBackdropMaterial* NPopupComponent::GetBackdropMaterial() const {
    NRenderableInterface* const quad = GetBackdropQuad();
    return quad != nullptr ? Cast<PopupBackdropMaterial>(quad->material) : nullptr;
}

void NPopupComponent::AddMessage(NString const& text) {
    PopupMessage message;
    message.text = text;
    message.remaining = kMessageSeconds;
    queue.push(message);
}

void NPopupComponent::Update(float dt) {
    // A step that is no number would leave the remaining time no number, which never falls below 0: the
    // front message would stay for good. Such a step counts as no time.
    if (queue.count == 0 || std::isnan(dt)) return;
    queue[0].remaining -= dt;
    // At most one message goes per step, and the overshoot is not charged to the next: after a
    // step of 12 seconds the second message still has its full 5.
    if (queue[0].remaining < 0.0f) queue.erase(0, 1);
}

float NPopupComponent::GetOpacity() const {
    if (queue.count == 0) return 0.0f;
    float const t = queue[0].remaining;
    float opacity = 1.0f;
    // The factor 2 is 1 / kFadeSeconds, so the two must change together. With 0.25 s left the
    // opacity is 0.5, and with 4.75 s left it is 2 * (5 - 4.75) = 0.5 as well. At exactly 5 s it
    // is 0, so a new message is invisible until its first Update.
    if (t < kFadeSeconds) opacity = 2.0f * t;
    else if (t > kMessageSeconds - kFadeSeconds) opacity = 2.0f * (kMessageSeconds - t);
    return std::min(1.0f, std::max(0.0f, opacity));
}

void NPopupComponent::Draw() {
    float const w = static_cast<float>(NRendererHost::RenderWidth());
    float const h = static_cast<float>(NRendererHost::RenderHeight());
    NFont* const font = NRendererHost::DefaultFont();
    float const s = h / 768.0f * 0.5f;
    // On a 1920 x 1080 screen the area is min(1920, 1440) = 1440 wide and the text scale s is
    // about 0.703. A screen narrower than 4:3 uses its full width.
    float const area = std::min(w, h * 4.0f / 3.0f);
    float const line = (font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f) * s;
    float textHeight = 0.0f;
    if (queue.count != 0 && font != nullptr && w > 0.0f && h > 0.0f) {
        NString& text = queue[0].text;
        float const wrap = area - 2.0f * line;
        float measuredWidth = 0.0f;
        // The layout pass has to come first: y is counted up from the bottom edge by the text
        // height it measures.
        font->LayoutString(text.text, text.length, &measuredWidth, &textHeight, false, s, s, wrap, h, 1.0f);
        float const x = (w - area) / 2.0f + line;
        float const y = h - line - textHeight;
        // GetOpacity clamps to 0..1, which keeps the product within a byte; 0.5 gives 127.
        uint8_t const alpha = static_cast<uint8_t>(GetOpacity() * 255.0f);
        NColor32 const color(255, 255, 255, alpha);
        font->QueueShadowedString(text.text, text.length, color, color, false, x, y, s, s, wrap, h, 1.0f, 2.0f, 2.0f);
    }
    lastTextHeight = textHeight;
    backdropVisible = GetOpacity() > 0.0f;
    backdropWidthFraction = w > 0.0f ? area / w : 0.0f;
    backdropHeightFraction = h > 0.0f ? (textHeight + 2.0f * line) / h : 0.0f;
    if (NRenderableInterface* const quad = GetBackdropQuad()) quad->SetVisible(backdropVisible);
    if (PopupBackdropMaterial* const material = GetBackdropMaterial()) {
        material->widthFraction = backdropWidthFraction;
        material->heightFraction = backdropHeightFraction;
    }
}

bool NPopupComponent::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kOpacity("BackdropOpacity", true);
    if (mapping->name == kOpacity) {
        // The opacity is computed at the time of the query, not taken from the last Draw.
        mapping->SetFloat(GetOpacity());
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

NHashedString NPopupComponent::GetSerialDataTag() {
    static NHashedString const StdTagPopup("Popup");
    return StdTagPopup;
}

void NPopupComponent::WriteSerialData(NDefFileNode&) {}
