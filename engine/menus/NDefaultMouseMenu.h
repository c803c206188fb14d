#pragma once
// The engine's mouse menu: sensitivity and cursor locking. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultMouseMenu : public NGameMenu {
public:
    NDefaultMouseMenu();
};
