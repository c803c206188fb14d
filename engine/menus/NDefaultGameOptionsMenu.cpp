#include "NDefaultGameOptionsMenu.h"

NDefaultGameOptionsMenu::NDefaultGameOptionsMenu() {}
