#pragma once
// The engine's pause menu, opened by the Pause control during a game. Until its entries exist it is an
// empty menu.

#include "NGameMenu.h"

class NDefaultPauseMenu : public NGameMenu {
public:
    NDefaultPauseMenu();
};
