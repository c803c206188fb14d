#include "NDefaultTitleScreenMenu.h"

NDefaultTitleScreenMenu::NDefaultTitleScreenMenu(bool returningFromGame) : returning(returningFromGame) {}
