#include "CRTMenuParts.h"

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NGameMenu.h"
#include "NLocMgr.h"
#include "NMenuLabel.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NString CRTMenuParts::GameOptionsText(char const* key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("GameOptions"), NHashedString(key));
}

CRTMenuParts::SimulationMode CRTMenuParts::ReadSimulationMode() {
    NConfigFile* const config = NConfigFile::GetInstance();
    if (config->GetBool(NHashedString(), NHashedString("HighPerfMode"))) return kModeHighPerf;
    return config->GetBool(NHashedString("CRT"), NHashedString("Sim")) ? kModeOn : kModeOff;
}

char const* CRTMenuParts::ModeLabelKey(int mode) {
    static char const* const kKeys[kModeCount] = {"On", "Off", "HighPerf"};
    return mode >= 0 && mode < kModeCount ? kKeys[mode] : kKeys[kModeOn];
}

NMenuButton* CRTMenuParts::AddMenuButton(NGameMenu* menu, NString const& text, float x, float y, char const* id, int clickAction) {
    return NMenuPageLayout::AddTextButton(menu, text, 0, x, y, 1.0f, id, clickAction);
}

NMenuLabel* CRTMenuParts::AddHeading(NGameMenu* menu, NString const& text) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuLabel* const heading = new NMenuLabel();
    heading->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    heading->SetTextScale(kHeadingScale);
    heading->SetText(text);
    heading->SetPosition(0, 512.0f, kHeadingY);
    menu->AddButton(heading);
    return heading;
}

void CRTMenuParts::AddPanel(NGameMenu* menu, NUtilVector<NMenuButton*> const& widgets) {
    float top = 1e9f;
    for (uint32_t i = 0; i < widgets.count; ++i) {
        if (widgets[i] != nullptr && widgets[i]->top < top) top = widgets[i]->top;
    }
    float const clear = kBelowHeading + kPanelMarginY;
    if (top < clear) {
        for (uint32_t i = 0; i < widgets.count; ++i) {
            if (widgets[i] != nullptr) NMenuPageLayout::MoveWidget(widgets[i], 0.0f, clear - top);
        }
    }
    NMenuUnderlay* const panel = menu->AddUnderlayForButtons(widgets, NVec2(kPanelMarginX, kPanelMarginY));
    if (panel != nullptr && panel->width < kMinimumPanelWidth) panel->SetSize(kMinimumPanelWidth, panel->height);
}
