#include "NDefaultBrightnessMenu.h"

NDefaultBrightnessMenu::NDefaultBrightnessMenu() {}
