#include "QuenorGameOptionsMenu.h"

#include "CRTMenuParts.h"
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
    NMenuPageLayout::AddTextButton(this, GetMenuString("GameOptionsMenu", "Back"), 0, 512.0f, 640.0f, 1.0f, nullptr);
    NMenuPageLayout::AddTextButton(this, SpinnerText(), 0, 512.0f, 384.0f, 1.0f, kDialogSpinnerId, NMenuButton::kClickHorizontal);
    NMenuPageLayout::FitColumn(this);
    NUtilVector<NMenuButton*> options;
    options.push(buttons[1]);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(options, NVec2(80.0f, 64.0f)));
    NUtilVector<NMenuButton*> back;
    back.push(buttons[kBackButton]);
    AddUnderlayForButtons(back, NVec2(80.0f, 64.0f));
    CRTMenuParts::AddHeading(this, QuenorMenuText(kGameOptionsSection, "GameOptionsHeading"));
}

NString QuenorGameOptionsMenu::SpinnerText() const {
    return NMenuPageLayout::SpinnerText(QuenorMenuText(kGameOptionsSection, "DialogBoxes"), QuenorMenuText(kGameOptionsSection, opaqueDialogBoxes ? "DB_Black" : "DB_BackColor"));
}

void QuenorGameOptionsMenu::ToggleSelectedOption() {
    NMenuButton* const spinner = GetSelectedButton();
    if (spinner == nullptr || !(spinner->id == NHashedString(kDialogSpinnerId))) return;
    opaqueDialogBoxes = ToggleConfigBool(NHashedString(), OpaqueKey());
    spinner->SetText(SpinnerText());
}

void QuenorGameOptionsMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgLeft || *kind == kMenuMsgRight) ToggleSelectedOption();
    else if ((*kind == kMenuMsgAccept && selected == kBackButton) || *kind == kMenuMsgCancel) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
