/*
 * Picks the swatch cell of a background tile from its theme, the ground above and to the left,
 * fractal noise and the region's decoration layers. ResolveAutoBackgroundTile works on its own
 * copy of the tile, lets one theme branch rewrite it, lays the arena edge strip over the result
 * and stores it in the room last. Noise is sampled at map positions, whereas decoration layers are
 * looked up at positions relative to the region. The Wilderness branch paints layer over layer and
 * draws from the shared generator, so both its step order and the order in which tiles are
 * resolved affect the picture.
 */
#include "AutoBackground.h"

#include <cmath>

#include "TileTypes.h"
#include "World.h"

namespace {

constexpr float kNoiseOffset = 10000.0f;   // moves samples away from the lattice's mirror axes
constexpr float kSkyOffset = 20000.0f;
constexpr float kVariantScale = 2.472136f;  // lattice cells per noise unit of the ground variants
constexpr float kSkyScale = 1.236068f;
constexpr float kSkyDetailScale = 0.8240453f;

// Hashed once through N() and shared, because these names are compared or looked up for every tile
// resolved.
struct Names {
    NHashedString catacombs{"Catacombs"}, city{"City"}, wilderness{"Wilderness"}, hive{"Hive"};
    NHashedString farCanopy{"FarCanopy"}, nearCanopy{"NearCanopy"}, trunk{"Trunk"}, leftRoot{"LeftRoot"}, rightRoot{"RightRoot"};
    NHashedString leftBranch{"LeftBranch"}, rightBranch{"RightBranch"}, silh{"Silh"}, comb{"Comb"}, combEdge{"CombEdge"};
};

Names const& N() {
    static Names const names;
    return names;
}

// Result lies in 0 to m - 1 for negative v too: Mod(-1, 2) is 1, where plain % would give -1.
// Rooms left of or above the origin need this to keep their patterns in step.
int Mod(int v, int m) { return ((v % m) + m) % m; }
// Rounds down rather than toward zero, so -1 and -2 both give -1 and 0 and 1 both give 0. Plain
// division would merge -1, 0 and 1 into one block at the origin.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// A region without the layer passes null, which counts as a layer holding no positions.
bool Has(NUtilMap<SwatchCell, RegionTilePos> const* layer, int x, int y) { return layer != nullptr && layer->contains(RegionTilePos(x, y)); }

// Consecutive positions of the layer from (x, y) stepping by (dx, dy), the start excluded.
int Run(NUtilMap<SwatchCell, RegionTilePos> const* layer, int x, int y, int dx, int dy) {
    // The start itself is not tested, so callers check it with Has first. Called with (-1, 0) the
    // count is the tile's offset from the left end of its piece; pieces that touch are counted as
    // one.
    int n = 0;
    while (Has(layer, x + dx * (n + 1), y + dy * (n + 1))) ++n;
    return n;
}

// Halving both coordinates first gives the four tiles of a 2x2 block the same sample, so variants
// change per block and not per tile.
float Noise(NPerlin2D const& noise, NMatrix const& rotation, int a, int b, float scale, float offset) {
    NVec2 const point(static_cast<float>(FloorHalf(a)) / scale + offset, static_cast<float>(FloorHalf(b)) / scale + offset);
    return noise.GetFractalNoise(rotation * point, 0);
}

// Replaces the whole tile, which also turns a custom marker into a plain tile.
void Write(WorldTile& tile, SwatchCell cell, int swatch, int palette) { tile = WorldTile(cell.column, cell.row, WorldTile::kPlain, swatch, palette); }

// Writes unless the cell is empty and the tile was already drawn by an earlier layer.
void SoftWrite(WorldTile& tile, SwatchCell cell, int swatch, int palette) {
    // An empty cell still goes onto a custom tile, since the marker has to be cleared; on a tile
    // that is already plain it leaves the earlier layer showing.
    if (cell.column != WorldTile::kNoCell || cell.row != WorldTile::kNoCell || tile.kind == WorldTile::kCustom) Write(tile, cell, swatch, palette);
}

SwatchCell const kEmpty(WorldTile::kNoCell, WorldTile::kNoCell);

// The ground around a tile: directly above (U), left (L), upper left (UL), two above (U2), two left (L2),
// two left one up (L2U), one left two up (L1U2).
struct Ground {
    bool u, l, ul, u2, l2, l2u, l1u2;
};

// The three canopy cases of a layer that holds the position.
void Canopy(WorldTile& tile, NUtilMap<SwatchCell, RegionTilePos> const* layer, int x, int y, int px, int py, int palette) {
    // With nothing two tiles to the left this is the left end, where only the upper right tile of
    // the 2x2 block gets a cell; the right end mirrors it. The left test comes first, so a piece
    // open on both sides is drawn as a left end. Between the ends the block uses columns 1 and 2,
    // rows 0 and 1.
    if (!Has(layer, x - 2, y)) SoftWrite(tile, px == 1 && py == 0 ? SwatchCell(0, 0) : kEmpty, 1, palette);
    else if (!Has(layer, x + 2, y)) SoftWrite(tile, px == 0 && py == 0 ? SwatchCell(3, 0) : kEmpty, 1, palette);
    else Write(tile, SwatchCell(1 + px, py), 1, palette);
}

// Later layers cover earlier ones: far canopy, near canopy, trunk, branches, roots, then
// silhouettes. The far canopy step also clears the custom marker, even where no layer holds the
// position.
void Wilderness(WorldTile& tile, DecorationLayers const& layers, int x, int y, int px, int py, NMersenne& generator) {
    Names const& n = N();
    auto const* const far = FindDecorationLayer(layers, n.farCanopy);
    if (far == nullptr) {
        if (tile.kind == WorldTile::kCustom) Write(tile, kEmpty, 1, 47);
    } else if (!far->contains(RegionTilePos(x, y))) {
        // Only the kind and the cell change here; the tile keeps the swatch and palette it came
        // with.
        tile.kind = WorldTile::kPlain;
        tile.column = tile.row = WorldTile::kNoCell;
    } else {
        Canopy(tile, far, x, y, px, py, 47);
    }
    auto const* const nearCanopy = FindDecorationLayer(layers, n.nearCanopy);
    // Runs after the far canopy has made the tile plain, so the empty corners of a near canopy's
    // ends let the far canopy show through.
    if (Has(nearCanopy, x, y)) Canopy(tile, nearCanopy, x, y, px, py, 52);
    auto const* const trunk = FindDecorationLayer(layers, n.trunk);
    if (Has(trunk, x, y)) {
        SwatchCell cell;
        // Trunk two tiles above means this is the shaft: columns 14 and 15 with a random row from
        // 9 to 13. Otherwise the tile belongs to the top two rows, which have cells of their own.
        if (Has(trunk, x, y - 2)) cell = SwatchCell(14 + px, 9 + generator.RandomInt(5, 0));
        else if (px == 0 && py == 0) cell = SwatchCell(10 + 2 * generator.RandomInt(2, 0), 10);
        else if (px == 1 && py == 0) cell = SwatchCell(11 + 2 * generator.RandomInt(2, 0), 10);
        else if (px == 0) cell = SwatchCell(14, 9 + generator.RandomInt(5, 0));
        else cell = SwatchCell(11 + 2 * generator.RandomInt(2, 0), 11);
        Write(tile, cell, 1, 46);
    }
    auto const* const leftBranch = FindDecorationLayer(layers, n.leftBranch);
    // The runs to the left and upward give the tile's offset inside the branch, which is added to
    // the picture's corner cell. The third tile from the left in the second row gets cell (12,
    // 13).
    if (Has(leftBranch, x, y)) Write(tile, SwatchCell(10 + Run(leftBranch, x, y, -1, 0), 12 + Run(leftBranch, x, y, 0, -1)), 1, 46);
    auto const* const rightBranch = FindDecorationLayer(layers, n.rightBranch);
    if (Has(rightBranch, x, y)) Write(tile, SwatchCell(13 + Run(rightBranch, x, y, -1, 0), 12 + Run(rightBranch, x, y, 0, -1)), 1, 46);
    auto const* const leftRoot = FindDecorationLayer(layers, n.leftRoot);
    // Only the second column of a left root is drawn. Its variant follows the root's left edge at
    // x - 1: an edge at 4 gives column 10, an edge at 6 gives column 11.
    if (Has(leftRoot, x, y) && Run(leftRoot, x, y, -1, 0) == 1) Write(tile, SwatchCell(10 + Mod(FloorHalf(x - 1), 2), 14 + py), 1, 46);
    auto const* const rightRoot = FindDecorationLayer(layers, n.rightRoot);
    if (Has(rightRoot, x, y)) {
        int const nl = Run(rightRoot, x, y, -1, 0);
        if (nl < 3) {
            // q is taken from the root's left edge, so the whole root agrees on one variant. With
            // q 0 the offsets 0, 1 and 2 give columns 12, 13 and no cell; with q 1 they give 12,
            // 14 and 15.
            int const q = Mod(FloorHalf(x - nl), 2);
            if (q == 0 && nl == 2) Write(tile, kEmpty, 1, 46);
            else Write(tile, SwatchCell(12 + nl + (q == 1 && nl > 0 ? 1 : 0), 14 + py), 1, 46);
        }
    }
    auto const* const silh = FindDecorationLayer(layers, n.silh);
    if (Has(silh, x, y)) {
        // Sets the kind, swatch and palette; the choice below then replaces only the column and
        // row.
        Write(tile, SwatchCell(5, 3), 1, 51);
        unsigned seed = 0, regenerations = 0, index = 0;
        generator.GetState(seed, regenerations, index);
        // Shifts the cuts by 0 to 3 columns depending on the seed. Reading the state draws no
        // number, so neighbouring tiles work with the same shift.
        int const k = static_cast<int>(seed % 4u);
        // The silhouettes are cut into separate columns where these fall.
        bool const cutLeft = (x + k) % 3 == 0 || (x + k) % 5 == 0;
        // The same test as cutLeft taken one column further, so a tile's right edge and its
        // neighbour's left edge always agree. With k 0 there are cuts before columns 3, 5 and 6,
        // which makes 3 and 4 one strip and 5 a strip by itself.
        bool const cutRight = (x + 1 + k) % 3 == 0 || (x + 1 + k) % 5 == 0;
        bool const up = Has(silh, x, y - 1), down = Has(silh, x, y + 1);
        bool const l = !cutLeft && Has(silh, x - 1, y), r = !cutRight && Has(silh, x + 1, y);
        bool const ul = !cutLeft && Has(silh, x - 1, y - 1), ur = !cutRight && Has(silh, x + 1, y - 1);
        // Row 2 is the top, 4 the bottom and 3 the middle. The top is tested first, so a
        // silhouette one tile high is drawn as a top.
        int const row = !up ? 2 : (!down ? 4 : 3);
        SwatchCell cell;
        // In the middle row a missing upper diagonal beside a present side means that the
        // neighbouring column ends at this height, so a corner cell in row 5 joins the two.
        if (!l && !r) cell = SwatchCell(7 + generator.RandomInt(2, 0), row);
        else if (l && !r) cell = row != 3 ? SwatchCell(6, row) : (ul ? SwatchCell(6, 3) : SwatchCell(6, 5));
        else if (!l && r) cell = row != 3 ? SwatchCell(4, row) : (ur ? SwatchCell(4, 3) : SwatchCell(5, 5));
        else if (row != 3) cell = SwatchCell(5, row);
        else cell = !ul && !ur ? SwatchCell(7, 5) : (ul && !ur ? SwatchCell(9, 5) : (!ul && ur ? SwatchCell(8, 5) : SwatchCell(5, 3)));
        tile.column = cell.column;
        tile.row = cell.row;
    }
}

}  // namespace

// Only the seed is used; the regeneration count and index are read because GetState returns all
// three. The noise therefore does not depend on how many numbers have been drawn.
NPerlinSettings AutoBackground::NoiseSettings(NMersenne const& generator) {
    NPerlinSettings settings;
    unsigned seed = 0, regenerations = 0, index = 0;
    generator.GetState(seed, regenerations, index);
    settings.seed = seed;
    settings.fractalMode = 1;
    settings.shaping = 0;
    settings.gain = 2.0f;
    settings.offset = 0.75f;
    settings.exponent = 2.0f;
    settings.persistence = 0.5f;
    settings.lacunarity = 1.618034f;
    settings.octaveCount = 8;
    settings.startOctave = 0;
    settings.scale = 1.0f;
    return settings;
}

// A theme other than the four leaves the tile as it was passed in, apart from the edge strip, and
// it is still stored.
void ResolveAutoBackgroundTile(World& world, NDefFileNode const&, LayoutRegion const& region, int32_t roomX, int32_t roomY, int layer, int tileX,
                               int tileY, WorldTile tile, WorldRoom& room, bool left, bool right, NPerlin2D const& noise, NMatrix const& rotation,
                               int stripWidth, NMersenne& generator, DecorationLayers const& layers) {
    Names const& n = N();
    NHashedString const theme = world.GetCurrentMap().campaignName;
    // px and py place the tile within a 2x2 block of the room; p alternates like a chessboard.
    int const px = Mod(tileX, 2), py = Mod(tileY, 2), p = Mod(tileX + tileY, 2);
    // Map positions, so that noise patterns run on across room borders.
    int const column = roomX * WorldRoom::kWidth + tileX, row = roomY * WorldRoom::kHeight + tileY;
    // Positions counted from the region's upper left corner, the keys of the decoration layers.
    int const x = (roomX - region.bounds.minX) * WorldRoom::kWidth + tileX, y = (roomY - region.bounds.minY) * WorldRoom::kHeight + tileY;
    // The offsets reach two tiles up and left, so the position handed over can be negative and
    // refer to a neighbouring room.
    auto const G = [&](int dx, int dy) { return IsDecorationGround(world.GetTileTypeAt(roomX, roomY, tileX + dx, tileY + dy, region.bounds)); };
    // The values are matched to Ground's fields by position, so the two orders must stay the same.
    auto const ground = [&]() { return Ground{G(0, -1), G(-1, 0), G(-1, -1), G(0, -2), G(-2, 0), G(-2, -1), G(-1, -2)}; };
    bool upExit = false;
    for (uint32_t i = 0; i < region.exits.count; ++i) upExit = upExit || (region.exits[i].x == roomX && region.exits[i].y == roomY && region.exits[i].dir == Direction::Up);
    // A sky room lies in the region's top row, at map row 0 or above, and has no exit leading up
    // through the sky band.
    bool const skyRoom = roomY == region.bounds.minY && roomY <= 0 && !upExit;

    // The tests go from the nearest ground to the farthest, and each relies on the earlier ones
    // having failed. Noise chooses only when none of the seven positions is ground.
    if (theme == n.catacombs) {
        Ground const g = ground();
        SwatchCell cell(4, 2);
        if (g.u && g.l) cell = kEmpty;
        else if (g.u) cell = g.ul ? SwatchCell(4, 2) : SwatchCell(8, 0);
        else if (g.l) cell = g.ul ? SwatchCell(4, 2) : SwatchCell(9, 0);
        else if (g.ul) cell = SwatchCell(4, 2);
        else if (g.u2 && g.l2) cell = SwatchCell(4, 2);
        else if (g.u2) cell = g.l1u2 ? SwatchCell(8, 0) : SwatchCell(9, 2);
        else if (g.l2) cell = g.l2u ? SwatchCell(9, 0) : SwatchCell(9, 2);
        else if (g.l2u) cell = SwatchCell(9, 0);
        else if (g.l1u2) cell = SwatchCell(8, 0);
        else cell = Noise(noise, rotation, column, row, kVariantScale, kNoiseOffset) > 0.725f ? (p ? SwatchCell(9, 1) : SwatchCell(9, 0)) : (p ? SwatchCell(9, 2) : SwatchCell(8, 2));
        Write(tile, cell, tile.swatch, tile.subpalette);
    } else if (theme == n.city) {
        // Rows 0 and 1 are filled with cell (0, 0), and row 1 may swap it for a detail; rows 2 and
        // 3 get no cell.
        if (skyRoom && tileY < 4) {
            tile.column = tile.row = WorldTile::kNoCell;
            if (tileY < 2) Write(tile, SwatchCell(0, 0), 3, 51);
            if (tileY == 1) {
                int const b = roomY * WorldRoom::kHeight + 1;
                float const na = Noise(noise, rotation, column, b, kSkyScale, kNoiseOffset);
                // The second sample uses another scale, offset and rotation, so the kind of detail
                // does not simply follow the value that decided whether there is one.
                NVec2 const point(static_cast<float>(FloorHalf(column)) / kSkyDetailScale + kSkyOffset, static_cast<float>(FloorHalf(b)) / kSkyDetailScale + kSkyOffset);
                float const nb = noise.GetFractalNoise(NMatrix::MakeRotationZ(AutoBackground::kSkyRotation) * (rotation * point), 0);
                if (na > 0.8f) {
                    // For nb 0.6 the cell is (2 + px, 2), the left or right half of a detail two
                    // tiles wide.
                    SwatchCell const cell = nb > 0.75f ? SwatchCell(4, 2 + px) : nb > 0.5f ? SwatchCell(2 + px, 2) : nb > 0.25f ? SwatchCell(px, 2) : SwatchCell(px == 1 ? 4 : 1, 0);
                    tile.column = cell.column;
                    tile.row = cell.row;
                }
            }
        } else {
            Ground const g = ground();
            SwatchCell cell;
            bool noiseRule = false;
            if (g.u) cell = kEmpty;
            else if (g.l) cell = g.ul ? kEmpty : SwatchCell(6, 14);
            else if (g.ul) cell = kEmpty;
            else if (g.u2 && g.l2) cell = p ? SwatchCell(5, 14) : SwatchCell(6, 14);
            else if (g.u2) cell = p == 0 && g.l1u2 ? SwatchCell(0, 14) : SwatchCell(2, 14);
            else if (g.l2) cell = g.l2u ? (p ? SwatchCell(5, 14) : SwatchCell(6, 14)) : SwatchCell(2, 14);
            else if (g.l2u) cell = SwatchCell(5, 14);
            else if (g.l1u2) cell = SwatchCell(2, 14);
            else noiseRule = true;
            if (noiseRule) {
                float const v = Noise(noise, rotation, column, row, kVariantScale, kNoiseOffset);
                float threshold = 0.725f;
                bool thresholded = true;
                // Below the sky band the wall starts gradually. Rows 4 and 5 have no cell where
                // the noise exceeds 0.5, and rows 6 and 7 use a lower threshold, so columns 6 and
                // 7 appear there more often than further down.
                if (skyRoom && tileY <= 7) {
                    if (tileY >= 6) {
                        threshold = 0.27499998f;
                    } else {
                        thresholded = false;
                        if (v > 0.5f) {
                            cell = kEmpty;
                        } else {
                            // Two columns away is the neighbouring block's sample. Above 0.5 that
                            // block is empty, so the lower tile facing it takes the edge cell (5,
                            // 14).
                            float const nl = Noise(noise, rotation, column - 2, row, kVariantScale, kNoiseOffset);
                            float const nr = Noise(noise, rotation, column + 2, row, kVariantScale, kNoiseOffset);
                            cell = SwatchCell(6 + p, 14);
                            if (py == 1 && ((px == 0 && nl > 0.5f) || (px == 1 && nr > 0.5f))) cell = SwatchCell(5, 14);
                        }
                    }
                }
                if (thresholded) cell = v > threshold ? SwatchCell(6 + p, 14) : SwatchCell(2 * p, 14);
            }
            Write(tile, cell, tile.swatch, tile.subpalette);
        }
    } else if (theme == n.wilderness) {
        Wilderness(tile, layers, x, y, px, py, generator);
    } else if (theme == n.hive) {
        // Clears the marker first, so a tile in neither comb layer ends as a plain tile without a
        // cell.
        Write(tile, kEmpty, 2, 103);
        auto const* const comb = FindDecorationLayer(layers, n.comb);
        if (Has(comb, x, y)) {
            // Every other pair of rows is shifted by one column: map column 4 gives cell column 5
            // in row 0 and 6 in row 2.
            int const band = Mod(FloorHalf(row), 2);
            tile.column = 5 + Mod(column + band, 2);
            tile.row = 4 + Mod(row, 2);
        }
        // Comes after the comb because an edge brings its own cell, which replaces the regular
        // pattern.
        auto const* const edge = FindDecorationLayer(layers, n.combEdge);
        if (Has(edge, x, y)) {
            SwatchCell const& cell = (*edge)[RegionTilePos(x, y)];
            tile.column = cell.column;
            tile.row = cell.row;
        }
    }

    // The strip goes over whatever the theme drew but keeps the theme's subpalette. maxX is
    // exclusive, so the last room column is maxX - 1.
    bool const leftStrip = tileX < stripWidth && roomX == region.bounds.minX && left;
    bool const rightStrip = tileX >= WorldRoom::kWidth - stripWidth && roomX == region.bounds.maxX - 1 && right;
    if (leftStrip || rightStrip) tile = WorldTile(2 + px, 3, WorldTile::kPlain, AutoBackground::kEdgeStripSwatch, tile.subpalette);
    room.Tile(layer, tileX, tileY) = tile;
}
