/*
 * Draws the background and wall tiles that chunks leave marked for the generator, one region at a
 * time. A first walk over a region's rooms collects its open marked positions,
 * BuildRegionDecorations turns these into named shape layers, and a second walk hands each marked
 * tile to the background or wall resolver. The cells and layers are scratch shared by the steps
 * and emptied between regions. One random generator is passed through all steps, so changing the
 * order of regions, rooms, tiles or layers can change the map a seed gives.
 */
#include "RegionDecoration.h"

#include "AutoBackground.h"
#include "AutoWallTrim.h"
#include "NMatrix.h"
#include "NPerlin2D.h"
#include "TileTypes.h"
#include "World.h"

namespace {

constexpr int kMinibossStrip = 2;  // tiles of edge strip beside a miniboss arena
constexpr int kBossStrip = 4;

NHashedString const& AutoBG() {
    static NHashedString const name("AutoBG");
    return name;
}

NHashedString const& AutoWall() {
    static NHashedString const name("AutoWall");
    return name;
}

bool IsArena(int kind) { return kind == RegionKind::Miniboss || kind == RegionKind::Boss; }
// Any kind but Boss gets the miniboss width, so callers test IsArena first.
int StripWidth(int kind) { return kind == RegionKind::Boss ? kBossStrip : kMinibossStrip; }

bool IsBackgroundType(uint8_t type) { return type == PM_XTT_None || type == PM_XTT_HintWall; }

}  // namespace

// Empty tiles and hint walls fall to the default and are no ground, in line with IsBackgroundType,
// which counts both as open.
bool IsDecorationGround(int type) {
    switch (type) {
        case PM_XTT_Solid: case PM_XTT_Deadly: case PM_XTT_Ledge: case PM_XTT_Water: case PM_XTT_Ice: case PM_XTT_Toxic:
        case PM_XTT_Ladder: case PM_XTT_Soft: case PM_XTT_Hard: case PM_XTT_VKill: case PM_XTT_HKill: case PM_XTT_Crumbling:
            return true;
        default:
            return false;
    }
}

// The result points into layers, so it must not be kept past the clearing at the end of each
// region.
NUtilMap<SwatchCell, RegionTilePos> const* FindDecorationLayer(DecorationLayers const& layers, NHashedString const& name) {
    auto* const node = layers.find(name);
    return node != nullptr ? &node->value : nullptr;
}

NDefFileNode const* FindMarkChild(World const& world, WorldTile const& tile, NHashedString const& child) {
    // The signs are tested before the casts to unsigned, and for a custom tile the column is the
    // index into the swatch's custom tiles.
    if (tile.kind != WorldTile::kCustom || tile.swatch < 0 || static_cast<uint32_t>(tile.swatch) >= world.swatches.count) return nullptr;
    WorldSwatch const& swatch = world.swatches[static_cast<uint32_t>(tile.swatch)];
    if (tile.column < 0 || static_cast<uint32_t>(tile.column) >= swatch.customTiles.count) return nullptr;
    NDefFileNode const* const found = swatch.customTiles[static_cast<uint32_t>(tile.column)].definition.GetChildByName(child);
    // A missing child comes back as a node with dummy set; it becomes null here so that callers
    // need only test the pointer.
    return found->dummy ? nullptr : found;
}

void DecorateRegions(World& world, NUtilVector<LayoutRegion> const& regions, NMersenne& generator) {
    AutoBackgroundCells cells;
    DecorationLayers layers;
    // Made once, before the loop, so that all regions share the same noise and rotation.
    NPerlin2D const noise(AutoBackground::NoiseSettings(generator));
    NMatrix const rotation = NMatrix::MakeRotationZ(AutoBackground::kNoiseRotation);
    for (uint32_t r = 0; r < regions.count; ++r) {
        LayoutRegion const& region = regions[r];
        RoomRect const& b = region.bounds;
        for (int32_t x = b.minX; x < b.maxX; ++x) {
            for (int32_t y = b.minY; y < b.maxY; ++y) {
                World::RoomLookUp const found = world.LookUpRoom(x, y, b);
                WorldRoom const* const room = found.room;
                // A region's bounds are a rectangle that may hold places without a room.
                if (room == nullptr) continue;
                for (int tx = 0; tx < WorldRoom::kWidth; ++tx) {
                    for (int ty = 0; ty < WorldRoom::kHeight; ++ty) {
                        if (!IsBackgroundType(world.GetTileTypeIn(found, x, y, tx, ty, b))) continue;
                        for (int layer = 0; layer < WorldRoom::kLayers; ++layer) {
                            if (FindMarkChild(world, room->Tile(layer, tx, ty), AutoBG()) == nullptr) continue;
                            // A tile at column 5, row 3 of the room two right of and one below the
                            // region's corner becomes (2 x 32 + 5, 1 x 26 + 3) = (69, 29).
                            cells.insert(RegionTilePos((x - b.minX) * WorldRoom::kWidth + tx, (y - b.minY) * WorldRoom::kHeight + ty));
                            // One marked layer is enough to make the position a cell.
                            break;
                        }
                    }
                }
            }
        }
        // Stands between the two walks because it takes the cells of the whole region, across room
        // borders, and the layers it fills are handed to the background resolver below.
        BuildRegionDecorations(world, region, generator, cells, layers);

        for (int32_t x = b.minX; x < b.maxX; ++x) {
            for (int32_t y = b.minY; y < b.maxY; ++y) {
                if (!world.HasRoom(MakeRoomCoord(x, y))) continue;
                bool left = false, right = false;
                int width = kMinibossStrip;
                if (IsArena(region.kind)) {
                    width = StripWidth(region.kind);
                    left = right = true;
                } else {
                    for (uint32_t o = 0; o < regions.count; ++o) {
                        LayoutRegion const& other = regions[o];
                        // Only an arena that shares this room's row counts, so a tall region may
                        // get a strip in some of its rooms and none in others.
                        if (o == r || !IsArena(other.kind) || y < other.bounds.minY || y >= other.bounds.maxY) continue;
                        // Maximum bounds are exclusive: a region with maxX 6 touches an arena
                        // whose minX is 6.
                        if (other.bounds.minX == b.maxX) {
                            right = true;
                            width = StripWidth(other.kind);
                        }
                        if (other.bounds.maxX == b.minX) {
                            left = true;
                            width = StripWidth(other.kind);
                        }
                    }
                }
                WorldRoom& room = world.GetRoom(x, y);
                // The decorations below change tiles but never add or remove a room: one look-up serves the room.
                World::RoomLookUp const found = world.LookUpRoom(x, y, b);
                for (int tx = 0; tx < WorldRoom::kWidth; ++tx) {
                    for (int ty = 0; ty < WorldRoom::kHeight; ++ty) {
                        uint8_t const type = world.GetTileTypeIn(found, x, y, tx, ty, b);
                        bool const background = IsBackgroundType(type);
                        // Ledges, water, ladders and other types that are neither open nor solid
                        // stay as the chunk made them.
                        if (!background && type != PM_XTT_Solid) continue;
                        // Each layer is read after the layer before it was drawn.
                        for (int layer = 0; layer < WorldRoom::kLayers; ++layer) {
                            WorldTile const tile = room.Tile(layer, tx, ty);
                            // The tile type picks the mark that is looked for, so a solid tile
                            // marked only "AutoBG" is left alone.
                            NDefFileNode const* const mark = FindMarkChild(world, tile, background ? AutoBG() : AutoWall());
                            if (mark == nullptr) continue;
                            if (background) {
                                ResolveAutoBackgroundTile(world, *mark, region, x, y, layer, tx, ty, tile, room, left, right, noise, rotation, width, generator, layers);
                            } else {
                                ResolveAutoWallTile(world, *mark, region, x, y, layer, tx, ty, tile, room, left, right, generator);
                            }
                        }
                    }
                }
            }
        }
        // Positions count from each region's own corner, so leftovers would be taken for positions
        // of the next region.
        layers.clear();
        cells.clear();
    }
}
