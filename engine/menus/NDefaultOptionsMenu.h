#pragma once
// The engine's options menu: the way into the video, audio, controls, language, accessibility and game
// options menus. Its entries are made by Build once the menu is constructed (a game's override of Build
// adds its own); until the entries exist Build only records that it ran.

#include "NGameMenu.h"

class NDefaultOptionsMenu : public NGameMenu {
public:
    bool built;  // Build has run

    NDefaultOptionsMenu();
    virtual void Build();
};
