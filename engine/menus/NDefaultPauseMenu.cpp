#include "NDefaultPauseMenu.h"

NDefaultPauseMenu::NDefaultPauseMenu() {}
