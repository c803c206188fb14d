// The region-wide background shapes: the Wilderness canopy's depth profile, trunks on the ground under
// it, silhouettes; the Hive comb and its outline; nothing for the other themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "RegionDecoration.h"
#include "GeneratorTestSupport.h"
#include "TileTypes.h"
#include "World.h"

namespace {

class LayoutTest : public GenTest::ThemedWorldTest {
protected:
    AutoBackgroundCells cells;
    DecorationLayers layers;

    // Rooms (0..w-1, 0): open and marked down to the floor row, solid from it.
    void OpenRooms(int w, int floorRow) {
        for (int rx = 0; rx < w; ++rx) {
            WorldRoom& room = world.GetRoom(rx, 0);
            for (int x = 0; x < WorldRoom::kWidth; ++x) {
                for (int y = 0; y < WorldRoom::kHeight; ++y) {
                    bool const open = y < floorRow;
                    room.Tile(1, x, y) = open ? WorldTile() : WorldTile(PM_XTT_Solid, 0, WorldTile::kPlain, 0, 0);
                    if (open) cells.insert(RegionTilePos(rx * WorldRoom::kWidth + x, y));
                }
            }
        }
    }

    NUtilMap<SwatchCell, RegionTilePos> const* Layer(char const* name) const {
        auto* const node = layers.find(NHashedString(name));
        return node != nullptr ? &node->value : nullptr;
    }

    // The depth of a layer's column: rows from 0 down while the column holds them.
    int Depth(char const* name, int x) const {
        NUtilMap<SwatchCell, RegionTilePos> const* const layer = Layer(name);
        int d = 0;
        while (layer != nullptr && layer->contains(RegionTilePos(x, d))) ++d;
        return d;
    }
};

TEST_F(LayoutTest, TheCanopyDeepensTowardItsMiddleInStepsOfTwoAndTrunksStandApartOnTheGround) {
    Theme("Wilderness");
    OpenRooms(2, 20);
    int trunkRuns = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        layers.clear();
        NMersenne generator(seed);
        LayoutRegion region(0, 0, 2, 1);
        BuildRegionDecorations(world, region, generator, cells, layers);
        ASSERT_NE(Layer("FarCanopy"), nullptr) << seed;
        // One run over columns 0..63: I = 0, J = 62. Each pair's depth is even, within its distance to the
        // nearer end plus 2, and neighbouring pairs differ by at most 2.
        for (int K = 0; K <= 62; K += 2) {
            int const d = Depth("FarCanopy", K);
            EXPECT_EQ(d % 2, 0);
            EXPECT_LE(d, std::min(K, 62 - K) + 2) << "seed " << seed << " column " << K;
            EXPECT_EQ(d, Depth("FarCanopy", K + 1));
            if (K > 0) EXPECT_LE(std::abs(d - Depth("FarCanopy", K - 2)), 2) << "seed " << seed << " column " << K;
        }
        // The near canopy hangs inside the far one.
        if (NUtilMap<SwatchCell, RegionTilePos> const* const nearCanopy = Layer("NearCanopy")) {
            for (NUtilMapIter<SwatchCell, RegionTilePos> it(*nearCanopy); it.valid(); it.next()) {
                EXPECT_TRUE(Layer("FarCanopy")->contains(it.node->key)) << it.node->key.x << "," << it.node->key.y;
            }
        }
        // Trunks stand on the floor (row 20), end at it, and no two columns of trunk lie 4 or fewer apart
        // unless they are one trunk's two columns.
        if (NUtilMap<SwatchCell, RegionTilePos> const* const trunk = Layer("Trunk")) {
            std::vector<int> lefts;
            for (NUtilMapIter<SwatchCell, RegionTilePos> it(*trunk); it.valid(); it.next()) {
                EXPECT_LT(it.node->key.y, 20);
                if (it.node->key.y == 19 && !trunk->contains(RegionTilePos(it.node->key.x - 1, 19))) lefts.push_back(it.node->key.x);
            }
            for (size_t i = 1; i < lefts.size(); ++i) EXPECT_GT(lefts[i] - lefts[i - 1], 4) << "seed " << seed;
            trunkRuns += !lefts.empty();
        }
    }
    EXPECT_GT(trunkRuns, 0) << "no seed grew a trunk";
}

TEST_F(LayoutTest, NoCanopyUnderAnUpExitOrOverARunTooShortAndNoShapesInOtherThemes) {
    Theme("Wilderness");
    OpenRooms(1, 20);
    LayoutRegion exitUp(0, 0, 1, 1);
    exitUp.AddExit(0, 0, Direction::Up);
    NMersenne generator(4u);
    BuildRegionDecorations(world, exitUp, generator, cells, layers);
    EXPECT_EQ(layers.count, 0u) << "no canopy, so no trunks and no silhouettes";

    // A run of two open top tiles starting at an odd column aligns to nothing.
    AutoBackgroundCells narrow;
    for (int y = 0; y < 20; ++y) {
        narrow.insert(RegionTilePos(3, y));
        narrow.insert(RegionTilePos(4, y));
    }
    BuildRegionDecorations(world, LayoutRegion(0, 0, 1, 1), generator, narrow, layers);
    EXPECT_EQ(layers.count, 0u);

    for (char const* theme : {"City", "Catacombs", "Elsewhere"}) {
        Theme(theme);
        NMersenne g(4u);
        NMersenne twin(4u);
        BuildRegionDecorations(world, LayoutRegion(0, 0, 1, 1), g, cells, layers);
        EXPECT_EQ(layers.count, 0u) << theme;
        EXPECT_EQ(g.GetUInt32(), twin.GetUInt32()) << theme << " draws nothing";
    }
}

TEST_F(LayoutTest, TheHiveCombComesInBlocksOutlinedByItsEdgesAndTheSameSeedGivesTheSameComb) {
    Theme("Hive");
    OpenRooms(2, 26);
    NMersenne generator(17u);
    LayoutRegion region(0, 0, 2, 1);
    BuildRegionDecorations(world, region, generator, cells, layers);
    NUtilMap<SwatchCell, RegionTilePos> const* const comb = Layer("Comb");
    NUtilMap<SwatchCell, RegionTilePos> const* const edge = Layer("CombEdge");
    ASSERT_NE(comb, nullptr);
    ASSERT_NE(edge, nullptr);
    for (NUtilMapIter<SwatchCell, RegionTilePos> it(*edge); it.valid(); it.next()) {
        RegionTilePos const p = it.node->key;
        EXPECT_FALSE(comb->contains(p)) << "an edge on the comb at " << p.x << "," << p.y;
        bool touches = false;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) touches = touches || comb->contains(RegionTilePos(p.x + dx, p.y + dy));
        }
        EXPECT_TRUE(touches) << p.x << "," << p.y;
        SwatchCell const cell = it.node->value;
        EXPECT_TRUE(cell.column >= 4 && cell.column <= 7 && cell.row >= 3 && cell.row <= 6) << cell.column << "," << cell.row;
    }
    // The first line of the outline table: comb above and to the left gives the inner corner (5, 4).
    for (NUtilMapIter<SwatchCell, RegionTilePos> it(*edge); it.valid(); it.next()) {
        RegionTilePos const p = it.node->key;
        if (comb->contains(RegionTilePos(p.x, p.y - 1)) && comb->contains(RegionTilePos(p.x - 1, p.y))) {
            EXPECT_EQ(it.node->value, SwatchCell(5, 4));
        }
    }
    DecorationLayers again;
    NMersenne twin(17u);
    BuildRegionDecorations(world, region, twin, cells, again);
    EXPECT_EQ(again.find(NHashedString("Comb"))->value.count, comb->count);
    EXPECT_EQ(again.find(NHashedString("CombEdge"))->value.count, edge->count);
}

}  // namespace
