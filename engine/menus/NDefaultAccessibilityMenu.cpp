#include "NDefaultAccessibilityMenu.h"

NDefaultAccessibilityMenu::NDefaultAccessibilityMenu() {}
