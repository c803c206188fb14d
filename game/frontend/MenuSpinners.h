#pragma once
// What the game's option pages share for their two-state spinners: the texts of the "QuenorMenus" file,
// and the flip of a bool configuration variable that takes effect at once.

#include "NHashedString.h"
#include "NString.h"

// The text of section.key in the "QuenorMenus" string file.
NString QuenorMenuText(char const* section, char const* key);
// Stores the opposite of the bool variable and tells its listeners; returns the new value.
bool ToggleConfigBool(NHashedString section, NHashedString key);
