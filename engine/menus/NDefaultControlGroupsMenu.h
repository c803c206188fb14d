#pragma once
// The engine's control-groups menu: the rebindable groups and their controls. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultControlGroupsMenu : public NGameMenu {
public:
    NDefaultControlGroupsMenu();
};
