#include "NDefaultOptionsMenu.h"

NDefaultOptionsMenu::NDefaultOptionsMenu() : built(false) {}

void NDefaultOptionsMenu::Build() { built = true; }
