#pragma once
// The game's rules about tiles that the world's tile code asks: which cell a custom tile shows and
// collides as, and whether (and as what) the boundary between two tiles becomes a collision face. The game
// class answers its ResolveCustomTileCell, TileFaceWanted and TileFaceType with these.

#include <cstdint>

#include "WorldSwatch.h"
#include "WorldTile.h"

// Modes of ResolveCustomTileCell.
constexpr int32_t kCustomTileForDrawing = 0;
constexpr int32_t kCustomTileForCollision = 1;

// Face orientations of TileFaceWanted.
constexpr int32_t kFaceHorizontal = 1;  // a top or bottom side
constexpr int32_t kFaceVertical = 2;    // a left or right side

// The cell of the custom tile's entry for the mode: entry 0 without a "Replace" child; with one its
// "Visual" (drawing) or "Collision" value, 1 when that key is missing or for another mode; 1 whenever a
// "NoClimb", "NoEffects", "VKill" or "HKill" child is present. False, with the cell untouched, when that
// entry is not in the tile's list.
bool ResolveCustomTileCell(SwatchCustomTile const& tile, int32_t mode, SwatchCell& cell);

// Whether the side of a tile of type `type` facing a tile of type `neighbour` becomes a face.
bool TileFaceWanted(int32_t type, int32_t neighbour, int32_t orientation);
// The type of that face: PM_XTT_Water_Exit where open space, a ledge, ladder, breakable or crumbling tile
// meets water or toxic water; otherwise the tile's own type.
int32_t TileFaceType(int32_t type, int32_t neighbour);
