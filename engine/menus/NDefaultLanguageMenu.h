#pragma once
// The engine's language menu: the known languages to switch to. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultLanguageMenu : public NGameMenu {
public:
    NDefaultLanguageMenu();
};
