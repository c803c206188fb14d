#pragma once
// Background tiles the generator draws itself. Layout chunks mark open background tiles with a custom
// tile whose definition has a child "AutoBG"; once the region's decoration layers are laid out, each is
// turned into a plain tile by theme: "Catacombs" and "City" from the ground up to two tiles above and to
// the left (with noise choosing among variants in the open, and a sky band at the top of a "City" map),
// "Wilderness" from the canopy, trunk, branch, root and silhouette layers, "Hive" from the comb layers.
// Tiles beside a miniboss or boss arena then take the arena's edge strip.

#include <cstdint>

#include "LayoutRegion.h"
#include "NMatrix.h"
#include "NMersenne.h"
#include "NPerlin2D.h"
#include "RegionDecoration.h"
#include "WorldTile.h"

class World;
struct WorldRoom;

struct AutoBackground {
    static constexpr float kNoiseRotation = 1.0166408f;     // radians: the decoration noise's sample rotation
    static constexpr float kSkyRotation = 10.166408f;       // the sky band's second rotation
    static constexpr int kEdgeStripSwatch = 10;

    // The decoration noise of a map: ridged fractal noise seeded from the generator's seed.
    static NPerlinSettings NoiseSettings(NMersenne const& generator);
};

// Resolves one marked background tile (the tile as found, at the room's layer and tile position) into
// room. left, right and stripWidth give the arena edge strip; noise and rotation are the map's.
void ResolveAutoBackgroundTile(World& world, NDefFileNode const& node, LayoutRegion const& region, int32_t roomX, int32_t roomY, int layer, int tileX,
                               int tileY, WorldTile tile, WorldRoom& room, bool left, bool right, NPerlin2D const& noise, NMatrix const& rotation,
                               int stripWidth, NMersenne& generator, DecorationLayers const& layers);
