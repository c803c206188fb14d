#pragma once
// The engine's title screen. Until its entries exist it is an empty menu that holds the game at the
// title (a menu on the stack pauses the game).

#include "NGameMenu.h"

class NDefaultTitleScreenMenu : public NGameMenu {
public:
    bool returning;  // opened again after a game rather than at start-up

    explicit NDefaultTitleScreenMenu(bool returningFromGame);
};
