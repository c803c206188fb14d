/*
 * Turns a marked wall tile into a plain one whose cell depends on the theme and on which
 * neighbours are solid. ResolveAutoWallTile reads the neighbours by tile type, lets one theme
 * branch rebuild its copy of the tile, applies the arena edge strip and stores the result in the
 * room. Wilderness and Hive draw from the shared generator, and the number of draws depends on the
 * neighbours, so the order of tiles matters for repeatable maps. Wilderness can also write one
 * tile beside the current one, possibly in the next room.
 */
#include "AutoWallTrim.h"

#include "TileTypes.h"
#include "World.h"

namespace {

struct Themes {
    NHashedString catacombs{"Catacombs"}, city{"City"}, wilderness{"Wilderness"}, hive{"Hive"}, trim{"Trim"}, name{"Name"};
};

Themes const& Names() {
    static Themes const names;
    return names;
}

// Stays within 0 to m - 1 for negative v: TrimMod(-3, 4) is 1.
int TrimMod(int v, int m) { return ((v % m) + m) % m; }

}  // namespace

void ResolveAutoWallTile(World& world, NDefFileNode const& node, LayoutRegion const& region, int32_t roomX, int32_t roomY, int layer, int tileX, int tileY,
                         WorldTile tile, WorldRoom& room, bool left, bool right, NMersenne& generator) {
    Themes const& n = Names();
    NHashedString const theme = world.GetCurrentMap().campaignName;
    bool const hive = theme == n.hive;
    auto const T = [&](int dx, int dy) { return world.GetTileTypeAt(roomX, roomY, tileX + dx, tileY + dy, region.bounds); };
    // Only solid ground is wall here; the Hive also walls in what lies beyond the rooms in play.
    auto const solid = [&](int type) { return type == PM_XTT_Solid || (hive && type == PM_XTT_VoidSolid); };
    int const px = TrimMod(tileX, 2), py = TrimMod(tileY, 2);
    // Subtracting 1 in rooms above the origin makes the truncating division by 2 round down. Map
    // rows -1 and -2 become -2 and -3, and both halve to -1, so rows stay paired across the
    // origin.
    int const e = roomY * WorldRoom::kHeight + tileY - (roomY < 0 ? 1 : 0);
    int const band = TrimMod(e / 2, 2);

    if (theme == n.catacombs) {
        // An open right side takes the end piece 3 and an open left side piece 0; between them the
        // pieces cycle with the column, moved by two in every other pair of rows. Column 5 gives
        // piece 3 in band 0 and piece 1 in band 1. A wall one tile wide counts as a right end.
        int const index = !solid(T(1, 0)) ? 3 : (!solid(T(-1, 0)) ? 0 : TrimMod(tileX + 2 * (band == 0), 4));
        static int const columns[4] = {2, 3, 3, 4};
        tile = WorldTile(columns[index], py, WorldTile::kPlain, tile.swatch, tile.subpalette);
    } else if (theme == n.city) {
        bool const isTrim = node.GetKeyValue(n.name).ToHashedString() == n.trim;
        int const g = !solid(T(1, 0)) ? 3 : (!solid(T(-1, 0)) ? 0 : TrimMod(tileX + 2 * (band == 0) + 2 * (isTrim && TrimMod(e, 2) == 0), 4));
        // Pieces 1 and 2 share the middle column, so column 0 is a left end, 1 the middle and 2 a
        // right end.
        int const column = g == 3 ? 2 : (g == 0 ? 0 : 1);
        int const row = isTrim ? 13 : (py == 1 ? 8 : 6);
        tile = WorldTile(column, row, WorldTile::kPlain, tile.swatch, tile.subpalette);
    } else if (theme == n.wilderness) {
        bool const up = solid(T(0, -1)), up2 = solid(T(0, -2)), down = solid(T(0, 1)), l = solid(T(-1, 0)), r = solid(T(1, 0));
        int palette = AutoWallTrim::kWildernessWall;
        int a = 0, b = 0;
        // Under solid ground the cell repeats every four columns, with rows 4 to 7 deep inside and
        // rows 2 and 3 just below the surface. A tile with nothing solid above is a surface and
        // draws its column at random.
        if (up) {
            a = TrimMod(tileX, 4) + 2;
            b = up2 ? TrimMod(tileY, 4) + 4 : 2 + TrimMod(tileY / 2, 2);
        } else {
            a = generator.RandomInt(4, 2);
            palette = AutoWallTrim::kWildernessTop;
            b = 1;
        }
        SwatchCell cell(a, b);
        // An open underside replaces the cell when a side is open as well; between two solid
        // neighbours the cell stays.
        if (!down) cell = l ? (r ? SwatchCell(a, b) : SwatchCell(2, 10)) : SwatchCell(1, 10);
        tile = WorldTile(cell.column, cell.row, WorldTile::kPlain, tile.swatch, palette);
        if (!up && (!l || !r)) {
            // An overhang over the open side: into the left neighbour when the left is open, else the right.
            int const dx = !l ? -1 : 1;
            int32_t nrx = roomX;
            int ntx = tileX + dx;
            if (ntx < 0) {
                --nrx;
                ntx = WorldRoom::kWidth - 1;
            } else if (ntx >= WorldRoom::kWidth) {
                ++nrx;
                ntx = 0;
            }
            // Checked before the tile is looked up, since the neighbouring position may lie in a
            // room that does not exist.
            if (world.HasRoom(MakeRoomCoord(nrx, roomY))) {
                WorldTile const& there = world.FindTile(nrx, roomY, ntx, tileY, region.bounds);
                // The overhang goes only onto a tile without a cell or a custom one, so finished
                // tiles are kept.
                if (!there.HasCell() || there.kind == WorldTile::kCustom) {
                    SwatchCell const overhang = dx < 0 ? SwatchCell(1, 1) : SwatchCell(6, 1);
                    world.GetRoom(nrx, roomY).Tile(layer, ntx, tileY) = WorldTile(overhang.column, overhang.row, WorldTile::kPlain, tile.swatch, palette);
                }
            }
        }
    } else if (hive) {
        int const s = generator.RandomInt(4, 0);
        bool const upS = solid(T(0, -1)), ls = solid(T(-1, 0)), rs = solid(T(1, 0)), ds = solid(T(0, 1));
        bool const ul = solid(T(-1, -1)), ur = solid(T(1, -1)), dl = solid(T(-1, 1)), dr = solid(T(1, 1));
        int const w0 = !upS ? 6 : (py == 1 ? 4 : 13);
        int w = w0, c = s;
        if (ls && !upS) {
            w = rs ? 5 : 6;
            c = rs ? s : 1;
        } else if (!ls && !upS) {
            c = 2;
        }
        if (!ds) {
            int const z = generator.RandomInt(2, 0);
            if (ls && rs) {
                w = 4;
                c = 8 + z;
            } else {
                w = 7;
                c = 2 + generator.RandomInt(2, 0);
            }
        }
        // Solid above and below leaves a side face. The right side is handled second and wins when
        // both are open, though the left one has drawn its number by then.
        if (upS && ds) {
            if (!ls) {
                w = 7 + generator.RandomInt(2, 0);
                c = 0;
            }
            if (!rs) {
                w = 7 + generator.RandomInt(2, 0);
                c = 1;
            }
        }
        SwatchCell cell(c, w);
        // An open diagonal between two solid sides is an inner corner and overrides the cell
        // chosen above. The first match wins, so a tile with several open diagonals shows one
        // corner.
        if (!dr && rs && ds) cell = SwatchCell(14, 14);
        else if (!dl && ls && ds) cell = SwatchCell(15, 14);
        else if (!ur && upS && rs) cell = SwatchCell(2, 8);
        else if (!ul && ls && upS) cell = SwatchCell(3, 8);
        tile = WorldTile(cell.column, cell.row, WorldTile::kPlain, tile.swatch, AutoWallTrim::kHiveWall);
    }

    bool const leftStrip = tileX <= 1 && roomX == region.bounds.minX && left;
    bool const rightStrip = tileX >= WorldRoom::kWidth - 2 && roomX == region.bounds.maxX - 1 && right;
    // A wall that is solid both two tiles above and two below keeps its theme face; the strip
    // covers only the parts near an opening.
    if ((leftStrip || rightStrip) && !(solid(T(0, -2)) && solid(T(0, 2)))) {
        tile = WorldTile(px, 2 + py, WorldTile::kPlain, AutoWallTrim::kEdgeStripSwatch, tile.subpalette);
        // The lower half takes the palette already stored for the tile above, so the two match.
        // This needs rows to be resolved from top to bottom; py 1 means tileY is at least 1, so
        // that tile is in the same room.
        if (py == 1) tile.subpalette = room.Tile(layer, tileX, tileY - 1).subpalette;
    }
    room.Tile(layer, tileX, tileY) = tile;
}
