#pragma once
// The engine's top controls menu: the way into the control groups, joysticks and mouse settings. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultControlsTopMenu : public NGameMenu {
public:
    NDefaultControlsTopMenu();
};
