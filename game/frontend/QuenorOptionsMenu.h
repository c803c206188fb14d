#pragma once
// The game's options menu: the engine's column of settings pages with the game's own list, the monitor
// settings first, then Video, Audio, Controls and Language, the game's options page, the credits, and Back,
// under the page's heading. The engine's Accessibility and About pages are not offered (Video reaches the
// accessibility page). Made by the game class (construction, then Build).

#include "NDefaultOptionsMenu.h"

class QuenorOptionsMenu : public NDefaultOptionsMenu {
public:
    QuenorOptionsMenu();

    void GetSubMenuList(NUtilVector<NSubMenuDatum>& out) override;
    bool OpenSubMenu(NHashedString id) override;  // the base's pages and Back, then "CRT" and "Credits"
    void Build() override;                        // the base's column, then the heading above it
    float GetButtonTextScale() const override;    // 0.8: eight rows at the base's spacing, clear of the heading
    NVec2 GetPanelMargin() const override;        // (80, 24): the panel of eight rows ends below the heading
};
