#include "QuenorOptionsMenu.h"

#include "CRTMenuParts.h"
#include "CreditsMenu.h"
#include "NLocMgr.h"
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

void QuenorOptionsMenu::Build() {
    if (built) return;
    NDefaultOptionsMenu::Build();
    // The heading comes after every entry, so that the entries keep their places in the widget list.
    CRTMenuParts::AddHeading(this, NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("OptionsMenu"), NHashedString("Heading")));
}

// At the engine's scale the eight rows' highlight bars need more than the column's spacing, and the spread
// column reaches up into the heading.
float QuenorOptionsMenu::GetButtonTextScale() const { return 0.8f; }

// The base's 64 units above the first row would reach up over the heading.
NVec2 QuenorOptionsMenu::GetPanelMargin() const { return NVec2(80.0f, 24.0f); }

bool QuenorOptionsMenu::OpenSubMenu(NHashedString id) {
    if (NDefaultOptionsMenu::OpenSubMenu(id)) return true;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    if (id == NHashedString("CRT")) {
        mgr->OpenOrDelete(new QuenorCRTTopMenu(), kMenuNavUp);
    } else if (id == NHashedString("Credits")) {
        mgr->OpenOrDelete(new CreditsMenu(false), kMenuNavUp);
    }
    return false;
}
