#include "NDefaultMouseMenu.h"

NDefaultMouseMenu::NDefaultMouseMenu() {}
