#include "NDefaultLanguageMenu.h"

NDefaultLanguageMenu::NDefaultLanguageMenu() {}
