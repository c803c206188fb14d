#pragma once
// The engine's game-options menu: the settings a game adds to the options. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultGameOptionsMenu : public NGameMenu {
public:
    NDefaultGameOptionsMenu();
};
