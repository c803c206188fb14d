#pragma once
// The engine's brightness menu: the calibration picture and the brightness slider. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultBrightnessMenu : public NGameMenu {
public:
    NDefaultBrightnessMenu();
};
