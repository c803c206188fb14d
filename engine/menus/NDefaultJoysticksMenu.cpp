#include "NDefaultJoysticksMenu.h"

NDefaultJoysticksMenu::NDefaultJoysticksMenu() {}
