#include "NDefaultTextEntryMenu.h"

NDefaultTextEntryMenu::NDefaultTextEntryMenu(bool flagValue) : flag(flagValue) {}

void NDefaultTextEntryMenu::SetText(char const* value) { text = NString(value != nullptr ? value : ""); }
