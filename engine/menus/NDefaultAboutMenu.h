#pragma once
// The engine's about menu: the product, its version and its makers. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultAboutMenu : public NGameMenu {
public:
    NDefaultAboutMenu();
};
