/*
 * Builds a fixed page in the constructor and afterwards reacts to Accept alone. Back goes in first
 * and gets a panel of its own, while the label and the site button form one column that is
 * limited, spaced and centred together. HandleMessage lets NGameMenu act first, then tells the
 * site button from the rest by its id.
 */
#include "NDefaultAboutMenu.h"

#include "NBaseGame.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

NDefaultAboutMenu::NDefaultAboutMenu() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("AboutMenu", "Back"), nullptr);
    NMenuLabel* const label = new NMenuLabel();
    label->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    label->SetTextScale(1.0f);
    label->SetText(GetMenuString("AboutMenu", "PlaceholderText"));
    label->SetPosition(0, 512.0f, 192.0f);
    AddButton(label);
    NMenuPageLayout::AddTextButton(this, NString(kSiteAddress), 0, 512.0f, 256.0f, 1.0f, "SiteButton");
    NUtilVector<NMenuButton*> column;
    column.push(label);
    // AddTextButton has just appended the site button, so it is the last entry here; adding
    // another button in between would put the wrong one in the column.
    column.push(buttons[buttons.count - 1]);
    NMenuPageLayout::LimitWidths(column);
    NMenuPageLayout::SeparateRows(column);
    NMenuPageLayout::CentreInBand(column, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    AddUnderlayForButtons(column, NVec2(80.0f, NMenuPageLayout::kPanelPadding));
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "About"));
}

void NDefaultAboutMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr || *kind != kMenuMsgAccept) return;
    if (GetSelectedId() == NHashedString("SiteButton")) {
        if (NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance())) game->OpenURL(NString(kSiteAddress));
        return;
    }
    // Reached by Accept on whatever is selected other than the site button, which returns above
    // and leaves the page open.
    NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
