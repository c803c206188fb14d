#include "QuenorOptionsMenu.h"

#include "CreditsMenu.h"
#include "NMenuMgr.h"
#include "QuenorCRTTopMenu.h"

namespace {

NSubMenuDatum Entry(char const* id, char const* file) {
    NSubMenuDatum datum;
    datum.id = NHashedString(id);
    datum.file = NHashedString(file);
    datum.section = NHashedString("OptionsMenu");
    datum.key = NHashedString(id);
    return datum;
}

}  // namespace

QuenorOptionsMenu::QuenorOptionsMenu() {}

void QuenorOptionsMenu::GetSubMenuList(NUtilVector<NSubMenuDatum>& out) {
    out.push(Entry("CRT", "QuenorMenus"));
    for (char const* id : {"Video", "Audio", "Controls", "Language"}) out.push(Entry(id, "Menus"));
    // The game's own options (how dialog boxes are drawn), opened by the base through the game's page, and
    // the credits, which otherwise roll only after the ending.
    out.push(Entry("Game", "QuenorMenus"));
    out.push(Entry("Credits", "QuenorMenus"));
}

bool QuenorOptionsMenu::OpenSubMenu(NHashedString id) {
    if (NDefaultOptionsMenu::OpenSubMenu(id)) return true;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    if (id == NHashedString("CRT")) {
        mgr->OpenOrDelete(new QuenorCRTTopMenu(), kMenuNavUp);
        return true;
    }
    if (id == NHashedString("Credits")) {
        mgr->OpenOrDelete(new CreditsMenu(false), kMenuNavUp);
        return true;
    }
    return false;
}
