#pragma once
// Wall faces the generator draws itself. Layout chunks mark solid wall tiles with a custom tile whose
// definition has a child "AutoWall"; the decoration pass turns each into a plain tile whose swatch cell
// follows the theme and the solid tiles around it: cells cycling along the wall in "Catacombs" and
// "City" (tiles named "Trim" on their own row), top surfaces, deep rock and overhangs in "Wilderness",
// random wall cells with inner corners in "Hive". Walls beside a miniboss or boss arena then take the
// arena's edge strip.

#include <cstdint>

#include "LayoutRegion.h"
#include "NDefFileNode.h"
#include "NMersenne.h"
#include "WorldTile.h"

class World;
struct WorldRoom;

struct AutoWallTrim {
    static constexpr int kEdgeStripSwatch = 10;  // the arena edge strip's swatch
    static constexpr int kWildernessWall = 46;   // palette of a wall under solid ground
    static constexpr int kWildernessTop = 47;    // palette of a top surface and its overhang
    static constexpr int kHiveWall = 107;
};

// Resolves one marked wall tile (the tile as found, at the room's layer and tile position) into room.
// left and right say whether the region borders a miniboss or boss arena on that side. The theme is the
// World's current map's name; "Wilderness" may also write an overhang into the neighbouring room.
void ResolveAutoWallTile(World& world, NDefFileNode const& node, LayoutRegion const& region, int32_t roomX, int32_t roomY, int layer, int tileX, int tileY,
                         WorldTile tile, WorldRoom& room, bool left, bool right, NMersenne& generator);
