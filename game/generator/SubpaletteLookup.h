#pragma once
// Sub-palette names to indices: the option lists name sub-palettes, generated maps store their
// positions in the game's sub-palette file "QP_Subpalettes.ndd".

#include <cstdint>

#include "NString.h"

// The position, counting from 0, of the first "Subpalette" of the file's "Subpalettes" node whose
// "Name" equals name without regard to case; 0 when none does (the first sub-palette stands in).
int32_t FindSubpaletteIndex(NString const& name);
