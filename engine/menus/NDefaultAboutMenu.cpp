#include "NDefaultAboutMenu.h"

#include "NBaseGame.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

NDefaultAboutMenu::NDefaultAboutMenu() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuPageLayout::AddTextButton(this, GetMenuString("AboutMenu", "Back"), 0, 512.0f, 576.0f, 1.0f, nullptr);
    NMenuLabel* const label = new NMenuLabel();
    label->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    label->SetTextScale(1.0f);
    label->SetText(GetMenuString("AboutMenu", "PlaceholderText"));
    label->SetPosition(0, 512.0f, 192.0f);
    AddButton(label);
    NMenuPageLayout::AddTextButton(this, NString(kSiteAddress), 0, 512.0f, 256.0f, 1.0f, "SiteButton");
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultAboutMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr || *kind != kMenuMsgAccept) return;
    if (GetSelectedId() == NHashedString("SiteButton")) {
        if (NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance())) game->OpenURL(NString(kSiteAddress));
        return;
    }
    NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
