#pragma once
// The engine's video menu: resolution, full screen, synchronisation, anti-aliasing and rotation. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultVideoMenu : public NGameMenu {
public:
    NDefaultVideoMenu();
};
