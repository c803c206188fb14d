#include "NDefaultBindingMenu.h"

NDefaultBindingMenu::NDefaultBindingMenu(NHashedString groupName, NHashedString controlName) : group(groupName), control(controlName) {}
