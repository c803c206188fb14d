#include "NDefaultControlsTopMenu.h"

NDefaultControlsTopMenu::NDefaultControlsTopMenu() {}
