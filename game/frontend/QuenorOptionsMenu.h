#pragma once
// The game's options menu: the engine's column of settings pages with the game's own list, the monitor
// settings first, then Video, Audio, Controls and Language, the game's options page, the credits, and
// Back. The engine's Accessibility and About pages are not offered (Video reaches the accessibility page).
// Made by the game class (construction, then Build).

#include "NDefaultOptionsMenu.h"

class QuenorOptionsMenu : public NDefaultOptionsMenu {
public:
    QuenorOptionsMenu();

    void GetSubMenuList(NUtilVector<NSubMenuDatum>& out) override;
    bool OpenSubMenu(NHashedString id) override;  // the base's pages and Back, then "CRT" and "Credits"
};
