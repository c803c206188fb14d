// The region-wide background shapes of the decoration pass: the Wilderness canopy, trunks and
// silhouettes and the Hive comb, laid into named layers before the region's marked tiles are drawn.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "AutoBackground.h"
#include "NMatrix.h"
#include "NPerlin2D.h"
#include "RegionDecoration.h"
#include "TileTypes.h"
#include "World.h"

namespace {

// Fills the decoration layers of one region with tile positions, choosing the shapes by the
// campaign name of the World's current map. Wilderness is a chain: a far canopy along the top row,
// a near canopy inside it, trunks below the near canopy, then silhouettes that keep clear of the
// trunks. Each stage reads layers written by earlier ones, so their order is fixed. Hive marks
// comb blocks from noise first and then picks an edge swatch for the tiles around them. The random
// draws all come from the one generator passed in, so their order is part of the result.
constexpr int kW = WorldRoom::kWidth;
constexpr int kH = WorldRoom::kHeight;
constexpr int kShortestTrunk = 6;       // rows between a trunk's top and its ground at the least
constexpr int kTrunkSpacing = 4;        // chosen trunks stand more than this many columns apart
constexpr int kBranchSpacing = 2;       // branch rows on one side stand more than this apart
constexpr float kCombScale = 9.888544f;  // tiles per noise unit of the comb
constexpr float kCombOffset = 10000.0f;
constexpr float kCombThreshold = 0.75f;
constexpr float kSilhouetteShare = 0.75f;  // the share of silhouette columns drawn

// The tile position is the key and the swatch the value: a tile has one swatch per layer, while
// different layers may cover the same tile.
typedef NUtilMap<SwatchCell, RegionTilePos> Layer;

struct LayerNames {
    NHashedString wilderness{"Wilderness"}, hive{"Hive"};
    NHashedString farCanopy{"FarCanopy"}, nearCanopy{"NearCanopy"}, trunk{"Trunk"}, leftRoot{"LeftRoot"}, rightRoot{"RightRoot"};
    NHashedString leftBranch{"LeftBranch"}, rightBranch{"RightBranch"}, silh{"Silh"}, comb{"Comb"}, combEdge{"CombEdge"};
};

LayerNames const& DecorationLayerNames() {
    static LayerNames const names;
    return names;
}

// The built-in remainder keeps the sign of v: -3 % 2 is -1, which becomes 1 here, so alternating
// patterns continue unbroken through negative room coordinates.
int LayoutMod(int v, int m) { return ((v % m) + m) % m; }
// Rounds down where plain division rounds toward zero: -3 gives -((3 + 1) / 2) = -2, not -1.
int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// A layer exists only once something was inserted into it, so a null layer simply holds no tile.
bool In(Layer const* layer, int x, int y) { return layer != nullptr && layer->contains(RegionTilePos(x, y)); }

// Creates the layer on its first use. The cell (-1, -1) names no particular swatch; of the layers
// filled here only combEdge gets specific ones.
void Insert(DecorationLayers& layers, NHashedString const& name, int x, int y) { layers[name].insert(SwatchCell(-1, -1), RegionTilePos(x, y)); }

void InsertBlock(DecorationLayers& layers, NHashedString const& name, int x, int y) {
    Insert(layers, name, x, y);
    Insert(layers, name, x + 1, y);
    Insert(layers, name, x, y + 1);
    Insert(layers, name, x + 1, y + 1);
}

// What one call works on, all by reference. Tile positions are region-wide, with (0, 0) at the top
// left of the region's first room.
struct Context {
    World& world;
    LayoutRegion const& region;
    NMersenne& generator;
    AutoBackgroundCells const& cells;
    DecorationLayers& layers;

    bool Open(int x, int y) const { return cells.contains(RegionTilePos(x, y)); }
    bool OpenBlock(int x, int y) const { return Open(x, y) && Open(x + 1, y) && Open(x, y + 1) && Open(x + 1, y + 1); }
    int Height() const { return (region.bounds.maxY - region.bounds.minY) * kH; }
    // Needs x and y of at least 0, since / and % round toward zero. Position (40, 30) is the room
    // one right and one down, tile (8, 4).
    int TypeAt(int x, int y) const {
        int const rx = region.bounds.minX + x / kW, ry = region.bounds.minY + y / kH;
        return world.GetTileTypeAt(rx, ry, x % kW, y % kH, region.bounds);
    }
};

// Shapes the candidate columns into canopy blocks hanging from row 0 of the layer.
template <class Probe>
void ShapeCanopy(Context& c, NUtilVector<int> const& candidates, Probe probe, NHashedString const& layer) {
    // Start column to run length. Runs grow only while each candidate is its predecessor plus 1,
    // so the list must ascend within a run; a gap or a step back starts a new run.
    NUtilMap<int, int> runs;
    if (candidates.count == 0) return;
    int start = candidates[0], length = 1;
    for (uint32_t i = 1; i < candidates.count; ++i) {
        if (candidates[i] == candidates[i - 1] + 1) {
            ++length;
            continue;
        }
        runs[start] = length;
        start = candidates[i];
        length = 1;
    }
    runs[start] = length;
    for (NUtilMapIter<int, int> run(runs); run.valid(); run.next()) {
        // Blocks are two tiles wide and start on even columns, so the ends move inward to even
        // ones: 3..10 becomes 4..10. A run left with a single block, such as 4..5, is dropped.
        int I = run.node->key, J = run.node->key + run.node->value - 1;
        if (I % 2 != 0) I += 1;
        if (J % 2 != 0) J -= 1;
        if (!(I < J)) continue;
        NUtilMap<int, int> depth;
        // The cap grows by one tile for each tile from the nearer end, so the canopy can only be
        // deep in its middle: for I = 4 and J = 10 the caps are 2, 4, 4, 2.
        for (int K = I; K <= J; K += 2) depth[K] = probe(K, std::min(K - I, J - K) + 2);
        for (int K = I; K <= J; K += 2) {
            float const u = c.generator.RandomFloatInclusive();
            // Shortens at random but stays even, and the square root favours long values. Depth 4
            // with u = 0.25 gives floor(2 * 0.5 + 0.5) = 1 block, so 2 rows.
            depth[K] = 2 * static_cast<int>(std::floor(static_cast<float>(depth[K]) * 0.5f * std::sqrt(u) + 0.5f));
        }
        // Lowers blocks until neighbours differ by at most 2. Depths 0, 4, 4, 0 become 0, 4, 2, 0
        // in the forward pass and 0, 2, 2, 0 in the backward one. Depths only shrink, so the loop
        // ends and no block goes deeper than its probe allowed.
        for (bool changed = true; changed;) {
            changed = false;
            for (int K = I; K <= J - 2; K += 2) {
                if (depth[K] - depth[K + 2] > 2) {
                    depth[K] = depth[K + 2] + 2;
                    changed = true;
                }
            }
            for (int K = J; K >= I + 2; K -= 2) {
                if (depth[K] - depth[K - 2] > 2) {
                    depth[K] = depth[K - 2] + 2;
                    changed = true;
                }
            }
        }
        // Cuts off tips one block wide. Neighbours differ by at most 2 by now, so the cut levels
        // the tip with both: 2, 4, 2 becomes 2, 2, 2.
        for (int K = I + 2; K <= J - 2; K += 2) {
            if (depth[K - 2] < depth[K] && depth[K + 2] < depth[K]) depth[K] -= 2;
        }
        // The end blocks have one neighbour only, so the loop above skips them; a lone block at an
        // end goes here.
        if (I + 2 <= J) {
            if (depth[I] == 2 && depth[I + 2] == 0) depth[I] = 0;
            if (depth[J] == 2 && depth[J - 2] == 0) depth[J] = 0;
        }
        for (int K = I; K <= J; K += 2) {
            for (int M = 0; M < depth[K]; M += 2) InsertBlock(c.layers, layer, K, M);
        }
    }
}

// The region positions of row 0 of every room (room x, then room y) whose column passes the test.
template <class Test>
NUtilVector<int> RowZeroCandidates(Context const& c, int step, Test test) {
    NUtilVector<int> out;
    RoomRect const& b = c.region.bounds;
    for (int rx = b.minX; rx < b.maxX; ++rx) {
        for (int ry = b.minY; ry < b.maxY; ++ry) {
            for (int tx = 0; tx < kW; tx += step) {
                // Only x is returned, so a column that passes in two room rows appears twice.
                int const x = (rx - b.minX) * kW + tx, y = (ry - b.minY) * kH;
                if (test(x, y)) out.push(x);
            }
        }
    }
    return out;
}

// Looks down each candidate column for a clear shaft with ground below, keeps one trunk per
// column, thins the trunks out and then adds roots and branches. All the searching is done before
// the first tile is inserted.
void Trunks(Context& c) {
    LayerNames const& n = DecorationLayerNames();
    Layer const* const far = FindDecorationLayer(c.layers, n.farCanopy);
    Layer const* const nearCanopy = FindDecorationLayer(c.layers, n.nearCanopy);
    int const H = c.Height();
    NUtilVector<int> const candidates = RowZeroCandidates(c, 2, [&](int x, int y) { return In(nearCanopy, x, y) && In(nearCanopy, x - 2, y) && In(nearCanopy, x + 2, y); });
    NUtilMap<std::pair<int, int>, int> trunks;
    for (uint32_t i = 0; i < candidates.count; ++i) {
        int const x = candidates[i];
        int y = 0;
        for (;;) {
            int top = -1, ground = -1;
            for (; y < H; ++y) {
                // The shaft is three probes wide. It starts at the first row where all are open
                // and outside the far canopy, and must end in a row where all three are closed and
                // the middle is ground. An uneven end, or none before the region's bottom, gives
                // the column up.
                bool const a = c.Open(x - 2, y), m = c.Open(x, y), z = c.Open(x + 2, y);
                if (top == -1) {
                    if (!In(far, x - 2, y) && !In(far, x, y) && !In(far, x + 2, y) && a && m && z) top = y;
                } else {
                    if (a && m && z) continue;
                    if (a || m || z) break;
                    if (IsDecorationGround(c.TypeAt(x, y))) ground = y;
                    break;
                }
            }
            if (top == -1 || ground == -1) break;
            if (top <= ground - kShortestTrunk) {
                int const d = ground - top;
                // Doubling keeps the length even, so the two-row blocks end exactly on the ground:
                // ground 20 and length 8 give blocks at rows 12, 14, 16 and 18.
                int const length = d == kShortestTrunk ? kShortestTrunk : 2 * c.generator.RandomInt((d - kShortestTrunk) / 2, 3);
                trunks[x] = std::make_pair(ground - length, ground);
                break;
            }
            y = ground;  // too short: look for a trunk further down the column
        }
    }
    if (trunks.count == 0) return;
    NUtilVector<int> pool, chosen;
    for (NUtilMapIter<std::pair<int, int>, int> it(trunks); it.valid(); it.next()) pool.push(it.node->key);
    // Each pick removes itself and its near neighbours, so the loop ends. From 4, 6, 8, 10, 14 a
    // pick of 8 leaves only 14. Walking backward keeps the unvisited indices valid while erasing.
    while (pool.count > 0) {
        int const x = *PickRandomElement(pool, &c.generator);
        chosen.push(x);
        for (uint32_t i = pool.count; i > 0; --i) {
            if (std::abs(pool[i - 1] - x) <= kTrunkSpacing) pool.erase(i - 1, 1);
        }
    }
    for (uint32_t i = 0; i < chosen.count; ++i) {
        int const x = chosen[i];
        int const t = trunks[x].first, ground = trunks[x].second;
        for (int r = t; r < ground; r += 2) InsertBlock(c.layers, n.trunk, x, r);
        int const a = c.generator.RandomInt(2, 0);
        int const b = c.generator.RandomInt(2, 0);
        // The left root covers x - 2 to x, the right one x + 1 to x + 3, each overlapping one
        // trunk column. Trunks stand on even columns at least 6 apart, so the roots of neighbours
        // don't meet.
        for (int r = ground - 2; r < ground; ++r) {
            for (int k = 0; k < 3; ++k) {
                if (a == 0) Insert(c.layers, n.leftRoot, x - 2 + k, r);
                if (b == 0) Insert(c.layers, n.rightRoot, x + 1 + k, r);
            }
        }
        // For the shortest trunk, 6 rows, this is min(3, 3) = 3, so each side asks for 0, 1 or 2
        // branches.
        int const count = std::min(ground - t - 3, 3);
        int const leftCount = c.generator.RandomInt(count, 0);
        int const rightCount = c.generator.RandomInt(count, 0);
        NUtilVector<int> A, B, leftRows, rightRows;
        // A branch covers rows r and r + 1, so these limits keep it off the top two rows and the
        // last one: t = 10 and ground = 16 leave 12 and 13.
        for (int r = t + 2; r <= ground - 3; ++r) {
            A.push(r);
            B.push(r);
        }
        // Spacing applies within a side, while the other side loses just the row taken, so
        // branches may sit on neighbouring rows but never start on the same one. A side that runs
        // out of rows ends with fewer than wanted. The row is copied before erasing because the
        // pick points into the list.
        auto const side = [&](NUtilVector<int>& own, NUtilVector<int>& other, NUtilVector<int>& rows, int wanted) {
            while (static_cast<int>(rows.count) < wanted && own.count > 0) {
                int const r = *PickRandomElement(own, &c.generator);
                rows.push(r);
                for (uint32_t k = own.count; k > 0; --k) {
                    if (std::abs(own[k - 1] - r) <= kBranchSpacing) own.erase(k - 1, 1);
                }
                other.eraseElement(r);
            }
        };
        // The side served first takes rows away from the other, so a coin toss decides who begins.
        if (c.generator.RandomInt(2, 0) == 0) {
            side(A, B, leftRows, leftCount);
            side(B, A, rightRows, rightCount);
        } else {
            side(B, A, rightRows, rightCount);
            side(A, B, leftRows, leftCount);
        }
        for (uint32_t k = 0; k < leftRows.count; ++k) {
            for (int dx = -1; dx <= 1; ++dx) {
                Insert(c.layers, n.leftBranch, x + dx, leftRows[k]);
                Insert(c.layers, n.leftBranch, x + dx, leftRows[k] + 1);
            }
        }
        for (uint32_t k = 0; k < rightRows.count; ++k) {
            Insert(c.layers, n.rightBranch, x + 2, rightRows[k]);
            Insert(c.layers, n.rightBranch, x + 2, rightRows[k] + 1);
        }
    }
}

// Collects free stretches in the columns under the far canopy and stands a segment at the foot of
// each. Must run after Trunks, whose layers block it; when no trunks were made those layers are
// null and block nothing.
void Silhouettes(Context& c) {
    LayerNames const& n = DecorationLayerNames();
    Layer const* const far = FindDecorationLayer(c.layers, n.farCanopy);
    int const H = c.Height();
    NUtilVector<int> const candidates = RowZeroCandidates(c, 1, [&](int x, int y) { return In(far, x, y) && In(far, x - 2, y) && In(far, x + 2, y); });
    Layer const* const blockers[] = {FindDecorationLayer(c.layers, n.trunk), FindDecorationLayer(c.layers, n.leftRoot), FindDecorationLayer(c.layers, n.rightRoot), FindDecorationLayer(c.layers, n.leftBranch),
                                     FindDecorationLayer(c.layers, n.rightBranch)};
    NUtilMap<NUtilMap<int, int>, int> silhouettes;
    for (uint32_t i = 0; i < candidates.count; ++i) {
        int const x = candidates[i];
        int s = -1;
        for (int y = 0; y < H; ++y) {
            bool free = c.Open(x - 2, y) && c.Open(x, y) && c.Open(x + 2, y) && !In(far, x, y);
            for (Layer const* blocker : blockers) free = free && !In(blocker, x, y);
            if (free) {
                if (s == -1) s = y;
                continue;
            }
            // A stretch counts only if it ends on a closed tile of its own column and is at least
            // 4 rows long; one cut off by a blocker, a side wall or the region's bottom is
            // dropped.
            if (s != -1 && !c.Open(x, y) && y - s > 3) {
                int const parts = c.generator.RandomInt(4, 4);
                int const L = y - s - 2;
                // Two rows at the top stay bare. When L is below parts, L / parts is 0 and k is 1,
                // so the segment takes all of L: free rows 10 to 13 give L = 2 and rows 12 and 13.
                int k = L / parts + 1;
                if (k > 2) k = k - c.generator.RandomInt(L / parts, 0);
                float const f = c.generator.RandomFloatNonZero();
                // Adding f before rounding down rounds up about as often as the fraction is large.
                int len = static_cast<int>(std::floor(f + static_cast<float>(L) / static_cast<float>(k)));
                if (k > 1) len = c.generator.RandomInt(len - 1, 2);
                if (k == 1) len = L;
                silhouettes[x][y - len] = len;
            }
            s = -1;
        }
    }
    for (NUtilMapIter<NUtilMap<int, int>, int> column(silhouettes); column.valid(); column.next()) {
        // One draw per column, so its segments are kept or dropped together.
        if (!(c.generator.RandomFloat() < kSilhouetteShare)) continue;
        for (NUtilMapIter<int, int> segment(column.node->value); segment.valid(); segment.next()) {
            if (segment.node->value <= 1) continue;
            for (int k = 0; k < segment.node->value; ++k) Insert(c.layers, n.silh, column.node->key, segment.node->key + k);
        }
    }
}

void Wilderness(Context& c) {
    LayerNames const& n = DecorationLayerNames();
    RoomRect const& b = c.region.bounds;
    NUtilVector<int> far;
    for (int rx = b.minX; rx < b.maxX; ++rx) {
        // A room with an exit through the region's top edge gets no far canopy, which keeps the
        // passage clear and ends any run at that room's border.
        bool upExit = false;
        for (uint32_t i = 0; i < c.region.exits.count; ++i) upExit = upExit || (c.region.exits[i].x == rx && c.region.exits[i].y == b.minY && c.region.exits[i].dir == Direction::Up);
        if (upExit) continue;
        for (int tx = 0; tx < kW; ++tx) {
            if (c.Open((rx - b.minX) * kW + tx, 0)) far.push((rx - b.minX) * kW + tx);
        }
    }
    if (far.count > 0) {
        // Goes down block by block to the first one not fully open, or to the cap.
        ShapeCanopy(c, far, [&](int K, int cap) {
            int depth = 0;
            for (int M = 0; M < cap && c.OpenBlock(K, M); M += 2) depth = M + 2;
            return depth;
        }, n.farCanopy);
    }
    Layer const* const farLayer = FindDecorationLayer(c.layers, n.farCanopy);
    if (farLayer != nullptr) {
        NUtilVector<int> const nearCandidates = RowZeroCandidates(c, 1, [&](int x, int y) { return In(farLayer, x, y) && In(farLayer, x - 2, y) && In(farLayer, x + 2, y); });
        ShapeCanopy(c, nearCandidates, [&](int K, int cap) {
            int M = 0;
            // Also asking for the row two below leaves the near canopy one block shorter than the
            // far one: far depth 6 gives 4, and far depth 2 gives 0.
            while (In(farLayer, K, M) && In(farLayer, K, M + 2)) {
                M += 2;
                if (M >= cap) break;
            }
            return M;
        }, n.nearCanopy);
    }
    // Looked up anew, because shaping may have left a layer without a single block.
    if (FindDecorationLayer(c.layers, n.farCanopy) != nullptr && FindDecorationLayer(c.layers, n.nearCanopy) != nullptr) Trunks(c);
    if (FindDecorationLayer(c.layers, n.farCanopy) != nullptr) Silhouettes(c);
}

void Hive(Context& c) {
    LayerNames const& n = DecorationLayerNames();
    RoomRect const& b = c.region.bounds;
    NPerlin2D const noise(AutoBackground::NoiseSettings(c.generator));
    NMatrix const rotation = NMatrix::MakeRotationZ(AutoBackground::kNoiseRotation);
    for (int rx = b.minX; rx < b.maxX; ++rx) {
        for (int ry = b.minY; ry < b.maxY; ++ry) {
            // Each room also covers a margin around itself, so comb just outside the region is
            // known to the edge pass. Overlapping margins agree because noise and banding use
            // map-wide coordinates.
            for (int m = -2; m <= kH; m += 2) {
                int const R = ry * kH + m;
                int const band = LayoutMod(R / 2, 2);
                // Every second block row is shifted by one tile, like brickwork: R = 26 gives band
                // 13 mod 2 = 1 and odd columns.
                for (int col = band == 0 ? -2 : -3; col <= (band == 0 ? 32 : 33); col += 2) {
                    NVec2 const point(static_cast<float>(rx * kW + col) / kCombScale + kCombOffset, static_cast<float>(R) / kCombScale + kCombOffset);
                    if (noise.GetFractalNoise(rotation * point, 0) > kCombThreshold) InsertBlock(c.layers, n.comb, (rx - b.minX) * kW + col, (ry - b.minY) * kH + m);
                }
            }
        }
    }
    Layer const* const comb = FindDecorationLayer(c.layers, n.comb);
    if (comb == nullptr) return;
    for (int rx = b.minX; rx < b.maxX; ++rx) {
        for (int ry = b.minY; ry < b.maxY; ++ry) {
            for (int tx = 0; tx < kW; ++tx) {
                for (int ty = 0; ty < kH; ++ty) {
                    int const x = (rx - b.minX) * kW + tx, y = (ry - b.minY) * kH + ty;
                    if (In(comb, x, y)) continue;
                    bool const u = In(comb, x, y - 1), d = In(comb, x, y + 1), l = In(comb, x - 1, y), r = In(comb, x + 1, y);
                    bool const ul = In(comb, x - 1, y - 1), ur = In(comb, x + 1, y - 1), dl = In(comb, x - 1, y + 1), dr = In(comb, x + 1, y + 1);
                    int const row = ry * kH + ty, column = rx * kW + tx;
                    // p tells the upper (0) from the lower (1) row of a comb block alongside,
                    // since blocks start on even rows.
                    int const p = LayoutMod(row, 2);
                    // q tells the left (0) from the right (1) half of the comb block directly
                    // above or below. At row 4 the block above starts at row 2, band 1, so on an
                    // odd column: column 5 gives (3 mod 2 + 5) mod 2 = 0, column 6 gives 1.
                    int const q = LayoutMod(LayoutMod(FloorDiv2(row + 2), 2) + column, 2);
                    SwatchCell cell;
                    // The order matters: two touching sides make a corner and must be tested
                    // before either side alone, and diagonals count only when no side touches.
                    if (u && l) cell = SwatchCell(5, 4);
                    else if (u && r) cell = SwatchCell(6, 4);
                    else if (u) cell = SwatchCell(5 + q, 6);
                    else if (d && l) cell = SwatchCell(5, 5);
                    else if (d && r) cell = SwatchCell(6, 5);
                    else if (d) cell = SwatchCell(5 + q, 3);
                    else if (l) cell = SwatchCell(7, 4 + p);
                    else if (r) cell = SwatchCell(4, 4 + p);
                    else if (ul) cell = SwatchCell(7, 6);
                    else if (ur) cell = SwatchCell(4, 6);
                    else if (dl) cell = SwatchCell(7, 3);
                    else if (dr) cell = SwatchCell(4, 3);
                    else continue;
                    c.layers[n.combEdge].insert(cell, RegionTilePos(x, y));
                }
            }
        }
    }
}

}  // namespace

// For other themes the layers and the generator stay untouched.
void BuildRegionDecorations(World& world, LayoutRegion const& region, NMersenne& generator, AutoBackgroundCells const& cells, DecorationLayers& layers) {
    LayerNames const& n = DecorationLayerNames();
    Context c{world, region, generator, cells, layers};
    NHashedString const theme = world.GetCurrentMap().campaignName;
    if (theme == n.wilderness) Wilderness(c);
    else if (theme == n.hive) Hive(c);
}
