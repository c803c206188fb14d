#pragma once
// The engine's accessibility menu: colour-blindness correction, screen shake and flashing. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultAccessibilityMenu : public NGameMenu {
public:
    NDefaultAccessibilityMenu();
};
