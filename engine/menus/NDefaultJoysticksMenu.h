#pragma once
// The engine's joysticks menu: the connected controllers and the preferred one. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultJoysticksMenu : public NGameMenu {
public:
    NDefaultJoysticksMenu();
};
