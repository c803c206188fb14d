#include "NDefaultAboutMenu.h"

NDefaultAboutMenu::NDefaultAboutMenu() {}
