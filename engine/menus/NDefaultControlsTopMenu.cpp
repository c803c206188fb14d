#include "NDefaultControlsTopMenu.h"

#include "NBaseGame.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

NDefaultControlsTopMenu::NDefaultControlsTopMenu() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    if (game != nullptr) {
        // The attached devices are enumerated afresh for the pages behind this one.
        game->DeinitInput();
        game->InitInput();
    }
    float y = 300.0f;
    for (char const* key : {"Bindings", "Mouse", "Joysticks", "Back"}) {
        NMenuPageLayout::AddTextButton(this, GetMenuString("ControlsMenu", key), 0, 512.0f, y, 1.0f, nullptr);
        y += 56.0f;
    }
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultControlsTopMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr || *kind != kMenuMsgAccept) return;
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (selected) {
    case kBindings:
        if (game != nullptr) mgr->OpenOrDelete(game->GetControlGroupsMenu(), kMenuNavUp);
        break;
    case kMouse:
        if (game != nullptr) mgr->OpenOrDelete(game->GetMouseControlsMenu(), kMenuNavUp);
        break;
    case kJoysticks:
        if (game != nullptr) mgr->OpenOrDelete(game->GetJoysticksMenu(), kMenuNavUp);
        break;
    case kBack: mgr->CloseMenu(kMenuNavDown); break;
    default: break;
    }
}
