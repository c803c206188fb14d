/*
 * Runs an options page with one two-state spinner for the style of the dialog boxes, plus Back.
 * The member opaqueDialogBoxes mirrors the configuration variable: it is read at construction and
 * set again from the result of each toggle, and SpinnerText builds the label from it. Toggles take
 * effect at once, so closing the page has nothing to save or undo.
 */
#include "QuenorGameOptionsMenu.h"

#include "MenuSpinners.h"
#include "NConfigFile.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

char const* const kGameOptionsSection = "GameOptions";
NHashedString const& OpaqueKey() {
    static NHashedString const key("OpaqueDialogBoxes");
    return key;
}

}  // namespace

QuenorGameOptionsMenu::QuenorGameOptionsMenu() {
    cancelDisabled = true;  // Cancel is handled here: it closes the page like Back
    opaqueDialogBoxes = NConfigFile::GetInstance()->GetBool(NHashedString(), OpaqueKey());
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("GameOptionsMenu", "Back"), nullptr);
    NMenuButton* const spinner =
        NMenuPageLayout::AddTextButton(this, SpinnerText(), 0, 512.0f, 384.0f, 1.0f, kDialogSpinnerId, NMenuButton::kClickHorizontal);
    // One text size whichever style is shown: the size at which the wider of the two fits.
    float scale = 1.0f;
    // SpinnerText reads the member, so the loop sets it to each style in turn to measure both
    // labels. The real value is kept here and put back after the loop; the configuration variable
    // is not touched.
    bool const shown = opaqueDialogBoxes;
    for (bool opaque : {true, false}) {
        opaqueDialogBoxes = opaque;
        // The scale found for the first label is the starting point for the second, so the final
        // one suits both.
        scale = NMenuPageLayout::ScaleToFit(spinner, SpinnerText(), scale, NMenuPageLayout::kMaximumWidth);
    }
    opaqueDialogBoxes = shown;
    NUtilVector<NMenuButton*> options;
    options.push(spinner);
    NMenuPageLayout::SetListScale(options, scale);
    NMenuPageLayout::CentreInBand(options, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(options, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    NMenuPageLayout::AddBackPanel(this, back);
    // Headed as the options menu lists the page.
    NMenuPageLayout::AddHeading(this, QuenorMenuText("OptionsMenu", "Game"));
}

NString QuenorGameOptionsMenu::SpinnerText() const {
    return NMenuPageLayout::SpinnerText(QuenorMenuText(kGameOptionsSection, "DialogBoxes"), QuenorMenuText(kGameOptionsSection, opaqueDialogBoxes ? "DB_Black" : "DB_BackColor"));
}

void QuenorGameOptionsMenu::ToggleSelectedOption() {
    NMenuButton* const spinner = GetSelectedButton();
    // Left and Right arrive here whichever button is selected; with Back selected they must change
    // nothing.
    if (spinner == nullptr || !(spinner->id == NHashedString(kDialogSpinnerId))) return;
    // The variable is flipped before the text is rebuilt, and its new value is stored in the
    // member, so the label shows what was really set.
    opaqueDialogBoxes = ToggleConfigBool(NHashedString(), OpaqueKey());
    spinner->SetText(SpinnerText());
}

void QuenorGameOptionsMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    // Accept on the spinner does nothing here; the option changes by Left and Right, and either
    // one flips it.
    if (*kind == kMenuMsgLeft || *kind == kMenuMsgRight) ToggleSelectedOption();
    else if ((*kind == kMenuMsgAccept && selected == kBackButton) || *kind == kMenuMsgCancel) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
