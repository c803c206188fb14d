/*
 * Builds a four-button page and, on Accept, opens another page or closes this one. HandleMessage
 * switches on the selected index, so the order of the keys in the constructor has to match the
 * enum in the header.
 */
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
    // The starting heights come out at 300, 356, 412 and 468.
    for (char const* key : {"Bindings", "Mouse", "Joysticks", "Back"}) {
        NMenuPageLayout::AddTextButton(this, GetMenuString("ControlsMenu", key), 0, 512.0f, y, 1.0f, nullptr);
        y += 56.0f;
    }
    // The three pages' column in the band; Back, last in the list, at its place on every page.
    NUtilVector<NMenuButton*> column;
    // With kBack at 3 this takes buttons 0 to 2. A new entry joins the column only if it goes in
    // before Back, in both the key list and the enum.
    for (uint32_t i = 0; i < kBack; ++i) column.push(buttons[i]);
    NMenuPageLayout::LimitWidths(column);
    NMenuPageLayout::SeparateRows(column);
    NMenuPageLayout::CentreInBand(column, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    AddUnderlayForButtons(column, NVec2(80.0f, NMenuPageLayout::kPanelPadding));
    NMenuPageLayout::PlaceBack(buttons[kBack]);
    NMenuPageLayout::AddBackPanel(this, buttons[kBack]);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Controls"));
}

void NDefaultControlsTopMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    // Cancel gets no handling of its own here; the base call above has already had it.
    if (kind == nullptr || *kind != kMenuMsgAccept) return;
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (selected) {
    case kBindings:
        // Without a game object the three page entries do nothing, while Back still closes the
        // page.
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
