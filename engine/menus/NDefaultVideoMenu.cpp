#include "NDefaultVideoMenu.h"

NDefaultVideoMenu::NDefaultVideoMenu() {}
