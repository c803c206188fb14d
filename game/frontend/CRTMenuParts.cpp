/*
 * Supplies the texts, sizing and panels for a column of buttons. FitZoneColumn gives the rows
 * their common scale and spreads them, and AddZonePanel then measures them where they stand, so
 * resizing rows after the panel is made would leave it the wrong height. DimOwnPanels marks only
 * the underlays the menu already holds, so it belongs after the panels are added. No state is kept
 * here between calls.
 */
#include "CRTMenuParts.h"

#include <cmath>

#include "CRTPresets.h"
#include "NConfigFile.h"
#include "NGameMenu.h"
#include "NLocMgr.h"
#include "NMenuButton.h"
#include "NMenuUnderlay.h"

NString CRTMenuParts::GameOptionsText(char const* key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("GameOptions"), NHashedString(key));
}

NString CRTMenuParts::OptionsEntryText(char const* key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("OptionsMenu"), NHashedString(key));
}

CRTMenuParts::SimulationMode CRTMenuParts::ReadSimulationMode() {
    NConfigFile* const config = NConfigFile::GetInstance();
    // Checked first because it overrides the other switch: with both on, the result is
    // kModeHighPerf.
    if (config->GetBool(NHashedString(), NHashedString("HighPerfMode"))) return kModeHighPerf;
    return config->GetBool(NHashedString("CRT"), NHashedString("Sim")) ? kModeOn : kModeOff;
}

char const* CRTMenuParts::ModeLabelKey(int mode) {
    static char const* const kKeys[kModeCount] = {"On", "Off", "HighPerf"};
    // The keys stand in the order of SimulationMode, so the two must change together. An index
    // outside the range, such as -1 or 3, falls back to "On".
    return mode >= 0 && mode < kModeCount ? kKeys[mode] : kKeys[kModeOn];
}

NMenuButton* CRTMenuParts::AddMenuButton(NGameMenu* menu, NString const& text, float x, float y, char const* id, int clickAction, float scale) {
    return NMenuPageLayout::AddTextButton(menu, text, 0, x, y, scale, id, clickAction);
}

float CRTMenuParts::ListScale(NMenuButton const* measurer) {
    // Height sets the starting scale; each text below then receives the scale reached so far, so
    // the most demanding one decides the result.
    float scale = NMenuPageLayout::RowsScaleToFit(kMostListRows, NMenuPageLayout::kBandBottom - NMenuPageLayout::kBandTop);
    if (scale > 1.0f) scale = 1.0f;
    for (char const* key : {"CRTTuner_Shape", "CRTTuner_Color", "CRTTuner_Post", "CRTTuner_Lighting", "CRTTuner_Camera", "Save", "Edit", "User1", "User2", "User3"}) {
        scale = NMenuPageLayout::ScaleToFit(measurer, GameOptionsText(key), scale, kZoneTextWidth);
    }
    // Every mode is measured, not just the current one, so switching modes cannot make the row's
    // text outgrow the zone.
    for (int mode = 0; mode < kModeCount; ++mode) {
        NString const text = NMenuPageLayout::SpinnerText(GameOptionsText("CRTSim"), GameOptionsText(ModeLabelKey(mode)));
        scale = NMenuPageLayout::ScaleToFit(measurer, text, scale, kZoneTextWidth);
    }
    // kLastChoice is itself a choice, hence the inclusive bound, unlike the count used for the
    // modes.
    for (int choice = CRTPresets::kFirstChoice; choice <= CRTPresets::kLastChoice; ++choice) {
        NString const text = NMenuPageLayout::SpinnerText(GameOptionsText("Preset"), GameOptionsText(CRTPresets::GetChoice(choice).labelKey));
        scale = NMenuPageLayout::ScaleToFit(measurer, text, scale, kZoneTextWidth);
    }
    return scale;
}

void CRTMenuParts::FitZoneColumn(NUtilVector<NMenuButton*> const& widgets) {
    // The first widget serves as the measurer, so an empty column has to leave before it is read.
    if (widgets.count == 0) return;
    NMenuPageLayout::SetListScale(widgets, ListScale(widgets[0]));
    NMenuPageLayout::SeparateRows(widgets);
}

void CRTMenuParts::AddZonePanel(NGameMenu* menu, NUtilVector<NMenuButton*> const& widgets) {
    float top = 0.0f;
    float bottom = 0.0f;
    if (!NMenuPageLayout::VerticalExtent(widgets, top, bottom)) return;
    float const padding = NMenuPageLayout::kPanelPadding;
    float dy = 0.0f;
    // Say the band ends at 500 and padding is 10: a bottom of 510 needs 520, so dy becomes -20.
    if (bottom + padding > NMenuPageLayout::kBandBottom) dy = NMenuPageLayout::kBandBottom - (bottom + padding);
    // Tested second so that the top limit wins: a panel too tall for the band starts at its top
    // and runs past the bottom.
    if (top + dy - padding < NMenuPageLayout::kBandTop) dy = NMenuPageLayout::kBandTop - (top - padding);
    // Rounding up keeps the shift whole and never moves the rows higher than computed: -20.4
    // becomes -20, so the top limit still holds.
    dy = std::ceil(dy);
    if (dy != 0.0f) {
        for (uint32_t i = 0; i < widgets.count; ++i) NMenuPageLayout::MoveWidget(widgets[i], 0.0f, dy);
        // These are copies taken before the move; without the same shift the panel would be placed
        // round the old position.
        top += dy;
        bottom += dy;
    }
    NMenuUnderlay* const panel = new NMenuUnderlay();
    panel->SetSize(kZoneRight - kZoneLeft, std::ceil(bottom - top + 2.0f * padding));
    panel->SetPosition(1, kZoneLeft, std::floor(top - padding));
    menu->AddExistingUnderlay(panel);
}

void CRTMenuParts::DimOwnPanels(NGameMenu* menu) {
    if (menu == nullptr) return;
    for (uint32_t i = 0; i < menu->underlays.count; ++i) {
        if (menu->underlays[i] != nullptr) menu->underlays[i]->dimsItself = true;
    }
}
