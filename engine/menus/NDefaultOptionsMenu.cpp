/*
 * Builds a column of page buttons from a list that subclasses can change, and opens the page whose
 * id is accepted. Build turns each list entry into a button carrying the entry's id, and
 * HandleMessage passes the selected id to OpenSubMenu, which asks the game for the page.
 */
#include "NDefaultOptionsMenu.h"

#include "NBaseGame.h"
#include "NLocMgr.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

namespace {

NBaseGame* OptionsMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

// The id also serves as the text key, so each entry needs a string of that name in the OptionsMenu
// section.
NSubMenuDatum MenusEntry(char const* id) {
    NSubMenuDatum datum;
    datum.id = NHashedString(id);
    datum.file = NHashedString("Menus");
    datum.section = NHashedString("OptionsMenu");
    datum.key = NHashedString(id);
    return datum;
}

}  // namespace

// Build is not called here because a virtual call in a constructor would not reach a subclass's
// GetSubMenuList.
NDefaultOptionsMenu::NDefaultOptionsMenu() : built(false) {}

void NDefaultOptionsMenu::GetSubMenuList(NUtilVector<NSubMenuDatum>& out) {
    for (char const* id : {"Game", "Video", "Audio", "Controls", "Language", "About"}) out.push(MenusEntry(id));
}

void NDefaultOptionsMenu::Build() {
    if (built) return;
    built = true;
    NUtilVector<NSubMenuDatum> list;
    GetSubMenuList(list);
    // Back must stay last: the loop and the code after it know it by position alone.
    list.push(MenusEntry("Back"));
    NBaseGame* const game = OptionsMenuGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    // With six pages and Back the middle is 3, so rows start at 384 - 168 = 216. CentreInBand and
    // PlaceBack then set the final places.
    float const middle = (static_cast<float>(list.count) - 1.0f) * 0.5f;
    // The pages' rows at the asked size, or smaller when so many would not fit between heading and Back.
    float scale = NMenuPageLayout::RowsScaleToFit(static_cast<int>(list.count) - 1, NMenuPageLayout::kBandBottom - NMenuPageLayout::kBandTop);
    if (scale > GetButtonTextScale()) scale = GetButtonTextScale();
    NUtilVector<NMenuButton*> column;
    for (uint32_t j = 0; j < list.count; ++j) {
        NSubMenuDatum const& entry = list[j];
        NMenuButton* const button = new NMenuButton();
        button->id = entry.id;
        button->SetFont(font);
        button->SetTextScale(j + 1 < list.count ? scale : NMenuPageLayout::kBackScale);
        button->SetText(NLocMgr::GetInstance()->GetString(entry.file, entry.section, entry.key));
        button->SetPosition(0, 512.0f, kColumnCentreY + kRowSpacing * (static_cast<float>(j) - middle));
        AddButton(button);
        if (j + 1 < list.count) column.push(button);
    }
    // The pages' column in the band; Back, last in the list, at its place on every page.
    NMenuPageLayout::LimitWidths(column);
    NMenuPageLayout::SeparateRows(column);
    NMenuPageLayout::CentreInBand(column, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    AddUnderlayForButtons(column, GetPanelMargin());
    NMenuButton* const back = buttons[buttons.count - 1];
    NMenuPageLayout::PlaceBack(back);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Heading"));
}

// Back is handled before the game is checked, so the page can be left even without one. True means
// that the id was recognised, not that a page opened. Accessibility is accepted here although the
// default list lacks it, so a subclass need only list it.
bool NDefaultOptionsMenu::OpenSubMenu(NHashedString id) {
    NBaseGame* const game = OptionsMenuGame();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    if (id == NHashedString("Back")) {
        mgr->CloseMenu(kMenuNavDown);
        return true;
    }
    if (game == nullptr) return false;
    NGameMenu* page = nullptr;
    if (id == NHashedString("Game")) {
        page = game->GetGameOptionsMenu();
    } else if (id == NHashedString("Video")) {
        page = game->GetVideoMenu();
    } else if (id == NHashedString("Audio")) {
        page = game->GetAudioMenu();
    } else if (id == NHashedString("Controls")) {
        page = game->GetTopLevelControlsMenu();
    } else if (id == NHashedString("Accessibility")) {
        page = game->GetAccessibilityMenu();
    } else if (id == NHashedString("About")) {
        page = game->GetAboutMenu();
    } else if (id == NHashedString("Language")) {
        page = game->GetLanguageMenu();
    } else {
        return false;
    }
    mgr->OpenOrDelete(page, kMenuNavUp);
    return true;
}

void NDefaultOptionsMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr || *kind != kMenuMsgAccept) return;
    OpenSubMenu(GetSelectedId());
}
