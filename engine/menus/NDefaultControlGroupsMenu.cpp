#include "NDefaultControlGroupsMenu.h"

NDefaultControlGroupsMenu::NDefaultControlGroupsMenu() {}
