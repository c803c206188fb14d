// The save-slot screen's preview panel (the preview character's name and the stats a new game in the
// selected slot starts with: hearts and shields, counters, secondary item) and its prompt lines.

#include "ThreeSlot.h"

#include <algorithm>
#include <cmath>

#include "CombatComponent.h"
#include "EquipmentComponent.h"
#include "HUDComponent.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NFont.h"
#include "NStringMgr.h"
#include "NHealthComponent.h"
#include "NLocMgr.h"
#include "TitleComponent.h"

namespace {

NColor32 const kWhite(248, 248, 248, 255);
constexpr float kMostPoints = 32.0f;  // sixteen hearts in two rows
// The panel shows a new game's strip as the HUD draws it, this far right of and below the HUD's place.
constexpr float kPanelShiftX = 56.0f;
constexpr float kPanelShiftY = 24.0f;
// The heading's top line: below the rows the television's casing hides at the top of the picture (about
// ten at its middle), as a console's title-safe area keeps text off a set's overscan.
constexpr float kSlotHeadingY = 13.0f;
// The weapon in hand stands above the secondary weapon's place (216, 40), right of the character's name: the
// weapon a new game starts with, as the HUD's icons draw it.
constexpr float kWeaponIconX = 216.0f;
constexpr float kWeaponIconY = 24.0f;
constexpr float kSecondaryIconY = 40.0f;

float PanelFinite(float value) { return std::isfinite(value) ? value : 0.0f; }

NString PanelGlyph(char const* name) { return FormatString("<img>hud:%s<img>", name).ParseInlineImages(); }

struct PromptSource {
    char const* group;
    char const* control;
    char const* key;
};
// In the order of ThreeSlot::EPrompt.
PromptSource const kPrompts[ThreeSlot::kPromptCount] = {
    {"Menus", "Accept", "Select"},   {"Gameplay", "AltWeapon", "Delete"}, {"Menus", "Accept", "Accept"},
    {"Menus", "Cancel", "Cancel"},   {"Gameplay", "Bomb", "LegacyOff"},   {"Gameplay", "Bomb", "LegacyOn"},
};

NString ThreeSlotText(char const* key) {
    NLocMgr const* const loc = NLocMgr::PeekInstance();
    return loc != nullptr ? loc->GetString(NHashedString("QuenorGame"), NHashedString("ThreeSlot"), NHashedString(key)) : NString();
}

}  // namespace

NString ThreeSlot::BuildPrompt(NString const& text, NString const& control) { return text.Replace(NString("%s"), control); }

void ThreeSlot::DrawPanel() {
    NFont* const font = Font();
    if (font == nullptr) return;
    // The screen's heading, centred at the top.
    NString const heading = ThreeSlotText("Heading");
    if (heading.length > 0) {
        NString measured = heading;
        float width = 0.0f, height = 0.0f;
        font->LayoutString(measured.text, measured.length, &width, &height, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        QueueText(font, heading, static_cast<float>(static_cast<int>((256.0f - width) * 0.5f)), kSlotHeadingY, kWhite);
    }
    if (viewEntity == nullptr) return;
    if (TitleComponent* const title = viewEntity->GetComponent<TitleComponent>()) {
        QueueText(font, title->GetTitleTextFromFile(NHashedString("QK_Strings")), 64.0f, 24.0f, kWhite);
    }
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(viewEntity->GetComponent<NHealthComponent>());
    if (health == nullptr || viewEntity->GetComponent<CombatComponent>() == nullptr) return;

    float const maxHealth = std::min(kMostPoints, PanelFinite(health->MaxHealth));
    int const n = static_cast<int>(maxHealth);
    float const shown = std::min(maxHealth, PanelFinite(health->Health));
    NString const* const hearts[3] = {&heartFull, &heartHalf, &heartEmpty};
    for (int i = 0; i < n; i += 2) {
        NVec2 const at = HeartPosition(64.0f, 48.0f, i);
        QueueText(font, *hearts[HeartState(shown, i)], at.x, at.y, kWhite);
    }
    float const shield = std::min(kMostPoints, PanelFinite(health->Shield));
    int const m = static_cast<int>(shield);
    for (int j = 0; j < m; j += 2) {
        int const k = std::max(n, 0) + j;
        if (k > 31) break;
        int const state = HeartState(shield, j);
        if (state == 2) continue;
        NVec2 const at = HeartPosition(64.0f, 48.0f, k);
        QueueText(font, state == 0 ? shieldFull : shieldHalf, at.x, at.y, kWhite);
    }

    // The counters stand where the HUD's stand, moved as the hearts are.
    NUtilVector<HUDComponent::DrawnString> counters;
    HUDComponent::CollectCounters(viewEntity->GetComponent<NDataComponent>(), kPanelShiftX, kPanelShiftY, counters);
    for (uint32_t i = 0; i < counters.count; ++i) QueueText(font, counters[i].text, counters[i].x, counters[i].y, counters[i].color);

    if (EquipmentComponent* const equipment = viewEntity->GetComponent<EquipmentComponent>()) {
        EquipSlot const& secondary = equipment->GetSlot(NHashedString("Secondary"));
        if (secondary.Items.count > 0) QueueText(font, PanelGlyph(secondary.Items[0].ToLower().text), kWeaponIconX, kSecondaryIconY, kWhite);
        EquipSlot const& primary = equipment->GetSlot(NHashedString("Primary"));
        if (primary.Items.count > 0) QueueText(font, PanelGlyph(primary.Items[0].ToLower().text), kWeaponIconX, kWeaponIconY, kWhite);
    }
}

void ThreeSlot::DrawPrompts() {
    NFont* const font = Font();
    if (font == nullptr || chosen) return;
    for (int p = 0; p < kPromptCount; ++p) {
        NCachedControlString& control = controlTexts[p];
        control.group = NHashedString(kPrompts[p].group);
        control.control = NHashedString(kPrompts[p].control);
        control.brackets = true;
        bool changed = false;
        NString const& shown = control.GetString(&changed);
        if (changed || promptTexts[p].length == 0) promptTexts[p] = BuildPrompt(ThreeSlotText(kPrompts[p].key), shown);
    }
    if (confirmingDelete || confirmingOverwrite) {
        QueueText(font, ThreeSlotText(confirmingDelete ? "Confirm" : "Outdated"), 64.0f, 200.0f, kWhite);
        QueueText(font, promptTexts[kPromptAccept], 80.0f, 208.0f, kWhite);
        QueueText(font, promptTexts[kPromptCancel], 80.0f, 216.0f, kWhite);
        return;
    }
    if (startRefused) {
        // In place of the slot's other prompts: why the last choice did not start (the details are on
        // standard error and in the log).
        QueueText(font, ThreeSlotText("Refused"), 64.0f, 200.0f, kWhite);
        QueueText(font, ThreeSlotText("RefusedWhy"), 64.0f, 208.0f, kWhite);
        QueueText(font, promptTexts[kPromptSelect], 64.0f, 216.0f, kWhite);
        return;
    }
    QueueText(font, promptTexts[kPromptSelect], 64.0f, 200.0f, kWhite);
    if (!SlotHasData(selectedSlot)) return;
    QueueText(font, promptTexts[vanilla ? kPromptLegacyOn : kPromptLegacyOff], 64.0f, 208.0f, kWhite);
    QueueText(font, promptTexts[kPromptDelete], 64.0f, 216.0f, kWhite);
}
