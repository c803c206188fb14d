#pragma once
// The last pass over a generated map: region by region, the background tiles the chunks mark "AutoBG"
// and the wall tiles they mark "AutoWall" are drawn by the generator. Positions are region tile
// positions: (room x - x0) x 32 + tile x, (room y - y0) x 26 + tile y.

#include <cstdint>

#include "LayoutRegion.h"
#include "NHashedString.h"
#include "NMersenne.h"
#include "NUtilMap.h"
#include "NUtilSet.h"
#include "NUtilVector.h"
#include "WorldTile.h"

class World;

// A tile position relative to a region's top-left room; may lie outside the region where a shape spills.
struct RegionTilePos {
    int32_t x = 0;
    int32_t y = 0;

    RegionTilePos() = default;
    RegionTilePos(int32_t px, int32_t py) : x(px), y(py) {}
    bool operator<(RegionTilePos const& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(RegionTilePos const& o) const { return x == o.x && y == o.y; }
};

// The open positions of a region whose tiles are marked for the background.
typedef NUtilSet<RegionTilePos> AutoBackgroundCells;
// Named shape layers over a region: positions to the swatch cell a layer gives there, or (-1, -1).
typedef NUtilMap<NUtilMap<SwatchCell, RegionTilePos>, NHashedString> DecorationLayers;

// The tile types the decoration treats as ground: Solid, Deadly, Ledge, Water, Ice, Toxic, Ladder, Soft,
// Hard, VKill, HKill and Crumbling.
bool IsDecorationGround(int type);
// The named layer, or null while nothing was put into it.
NUtilMap<SwatchCell, RegionTilePos> const* FindDecorationLayer(DecorationLayers const& layers, NHashedString const& name);

// The custom-tile definition child of that name ("AutoBG", "AutoWall") of a tile, or null when the tile
// is no custom tile of a known swatch or its definition lacks the child.
NDefFileNode const* FindMarkChild(World const& world, WorldTile const& tile, NHashedString const& child);

// Lays the region's background shapes into layers by the World's current theme: in "Wilderness" a tree
// canopy hanging from the region's top in two depths, trunks with roots and branches under it and thin
// silhouettes; in "Hive" a noise-chosen honeycomb and its outline. Other themes have none. cells are the
// region's open marked positions.
void BuildRegionDecorations(World& world, LayoutRegion const& region, NMersenne& generator, AutoBackgroundCells const& cells, DecorationLayers& layers);

// Draws every marked background and wall tile of the regions' rooms, region by region.
void DecorateRegions(World& world, NUtilVector<LayoutRegion> const& regions, NMersenne& generator);
