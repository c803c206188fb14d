#pragma once
// Where each sub-palette lies in the campaign's sub-palette atlas ("Texture_Subpalette_Atlas"): the UV
// of its first texel, in definition order (a tile's sub-palette index selects an entry), and the atlas's
// reciprocal size, which the world material passes to its shader. The campaign start fills them from
// the campaign's "Subpalettes.ndd".

#include <cstdint>

#include "NUtilVector.h"
#include "NVec2.h"

class NDefFileNode;
struct MapRegion;

extern NUtilVector<NVec2> SubpaletteAtlasUVs;
extern NVec2 SubpaletteAtlasScale;  // (1 / atlas width, 1 / atlas height); zero until first read

// Refills the table from a definition's root: its "Subpalettes" child's "Width" and "Height" set the
// scale (a missing key keeps the previous value), and each "Subpalette" child with "Name", "X" and "Y"
// appends (X / width, Y / height). Without a "Subpalettes" child the table is left empty.
void ReadSubpaletteDefinitions(NDefFileNode const& root);

// The atlas UV a tile of that sub-palette index is drawn with: the region's palette remap first (when a
// region is given), then the table's entry; (0, 0) for index 255 (none) and for an index beyond the table.
NVec2 SubpaletteUV(int32_t subpalette, MapRegion const* region);
