// Marked background tiles by theme: Catacombs and City cells from the ground up and left, the City sky
// band, the Wilderness canopy, trunk, root and silhouette cells, the Hive comb, and the arena edge strip.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AutoBackground.h"
#include "GeneratorTestSupport.h"
#include "TileTypes.h"
#include "World.h"

namespace {

class BackgroundTest : public GenTest::ThemedWorldTest {
protected:
    NDefFileNode node;
    DecorationLayers layers;
    NMersenne generator{21u};
    NPerlin2D noise{AutoBackground::NoiseSettings(NMersenne(21u))};
    NMatrix rotation = NMatrix::MakeRotationZ(AutoBackground::kNoiseRotation);
    static constexpr int kSwatch = 5;
    static constexpr int kPalette = 9;

    // Rows of text from (tx, ty) of room (0, 0): '#' solid, '=' ledge, anything else empty.
    void Draw(int tx, int ty, std::vector<std::string> const& rows) {
        WorldRoom& room = world.GetRoom(0, 0);
        for (size_t j = 0; j < rows.size(); ++j) {
            for (size_t i = 0; i < rows[j].size(); ++i) {
                char const c = rows[j][i];
                int const type = c == '#' ? PM_XTT_Solid : (c == '=' ? PM_XTT_Ledge : -1);
                room.Tile(1, tx + static_cast<int>(i), ty + static_cast<int>(j)) = type < 0 ? WorldTile() : WorldTile(type, 0, WorldTile::kPlain, 0, 0);
            }
        }
    }

    void Clear() {
        world.rooms.clear();
        WorldRoom& room = world.GetRoom(0, 0);
        for (int x = 0; x < WorldRoom::kWidth; ++x) {
            for (int y = 0; y < WorldRoom::kHeight; ++y) room.Tile(1, x, y) = WorldTile();
        }
    }

    WorldTile Resolve(int tx, int ty, LayoutRegion const& region = LayoutRegion(0, 0, 1, 1), bool left = false, bool right = false, int width = 2) {
        WorldRoom& room = world.GetRoom(0, 0);
        WorldTile const marked(0, 0, WorldTile::kCustom, kSwatch, kPalette);
        room.Tile(0, tx, ty) = marked;
        ResolveAutoBackgroundTile(world, node, region, 0, 0, 0, tx, ty, marked, room, left, right, noise, rotation, width, generator, layers);
        return room.Tile(0, tx, ty);
    }

    void Add(char const* layer, int x, int y, SwatchCell cell = SwatchCell(-1, -1)) { layers[NHashedString(layer)].insert(cell, RegionTilePos(x, y)); }
};

// The ground two tiles up and left of the tile at (10, 12), drawn as rows 10..12, columns 8..10.
TEST_F(BackgroundTest, CatacombsAndCityCellsFollowTheGroundAboveAndToTheLeft) {
    struct Case {
        std::vector<std::string> rows;
        SwatchCell catacombs, city;
    };
    SwatchCell const E(-1, -1);
    std::vector<Case> const cases = {
        {{"...", "..#", ".#T"}, E, E},                                   // above and left
        {{"...", "..=", "..T"}, SwatchCell(8, 0), E},                    // a ledge above counts as ground
        {{"...", ".##", "..T"}, SwatchCell(4, 2), E},                    // above and upper left
        {{"...", "...", ".#T"}, SwatchCell(9, 0), SwatchCell(6, 14)},    // left only
        {{"...", ".#.", ".#T"}, SwatchCell(4, 2), E},                    // left and upper left
        {{"...", ".#.", "..T"}, SwatchCell(4, 2), E},                    // upper left only
        {{"..#", "...", "#.T"}, SwatchCell(4, 2), SwatchCell(6, 14)},    // two up and two left (p = 0)
        {{".##", "...", "..T"}, SwatchCell(8, 0), SwatchCell(0, 14)},    // two up and one left two up
        {{"..#", "...", "..T"}, SwatchCell(9, 2), SwatchCell(2, 14)},    // two up only
        {{"...", "#..", "#.T"}, SwatchCell(9, 0), SwatchCell(6, 14)},    // two left and two left one up
        {{"...", "...", "#.T"}, SwatchCell(9, 2), SwatchCell(2, 14)},    // two left only
        {{"...", "#..", "..T"}, SwatchCell(9, 0), SwatchCell(5, 14)},    // two left one up only
        {{".#.", "...", "..T"}, SwatchCell(8, 0), SwatchCell(2, 14)},    // one left two up only
    };
    LayoutRegion below(0, -1, 1, 2);  // the room is not a top-row room: no sky band
    for (char const* theme : {"Catacombs", "City"}) {
        Theme(theme);
        for (Case const& c : cases) {
            Clear();
            std::vector<std::string> rows = c.rows;
            rows[2][2] = '.';
            Draw(8, 10, rows);
            SwatchCell const want = std::string(theme) == "City" ? c.city : c.catacombs;
            EXPECT_EQ(Resolve(10, 12, below), WorldTile(want.column, want.row, WorldTile::kPlain, kSwatch, kPalette)) << theme << " " << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
        }
        // In the open the noise chooses between two variants of the tile's parity.
        Clear();
        std::set<std::pair<int, int> > seen;
        for (int tx = 2; tx < 30; tx += 2) {
            WorldTile const t = Resolve(tx, 12, below);
            seen.insert(std::make_pair(t.column, t.row));
        }
        std::set<std::pair<int, int> > const allowed = std::string(theme) == "City" ? std::set<std::pair<int, int> >{{6, 14}, {0, 14}} : std::set<std::pair<int, int> >{{9, 0}, {8, 2}};
        for (auto const& cell : seen) EXPECT_TRUE(allowed.count(cell)) << theme << " " << cell.first << "," << cell.second;
    }
}

TEST_F(BackgroundTest, TheCitySkyBandFillsTheTopRowsOfATopRoomWithoutAnUpExit) {
    Theme("City");
    Clear();
    LayoutRegion top(0, 0, 1, 1);
    for (int tx : {4, 5}) {
        WorldTile const row0 = Resolve(tx, 0, top);
        EXPECT_EQ(row0, WorldTile(0, 0, WorldTile::kPlain, 3, 51));
        WorldTile const row1 = Resolve(tx, 1, top);
        EXPECT_EQ(row1.swatch, 3);
        EXPECT_EQ(row1.subpalette, 51);
        EXPECT_EQ(row1.kind, WorldTile::kPlain);
        for (int ty : {2, 3}) EXPECT_EQ(Resolve(tx, ty, top), WorldTile(-1, -1, WorldTile::kCustom, kSwatch, kPalette)) << "row " << ty << " draws nothing";
    }
    // With an exit up from the room there is no sky band: the ground rules and the plain noise apply.
    LayoutRegion open = top;
    open.AddExit(0, 0, Direction::Up);
    WorldTile const t = Resolve(4, 0, open);
    EXPECT_EQ(t.swatch, kSwatch);
    EXPECT_EQ(t.row, 14);
}

TEST_F(BackgroundTest, WildernessCellsComeFromTheCanopyTrunkRootAndSilhouetteLayers) {
    Theme("Wilderness");
    Clear();
    // No far canopy at all: an empty cell of swatch 1, palette 47.
    EXPECT_EQ(Resolve(4, 4), WorldTile(-1, -1, WorldTile::kPlain, 1, 47));
    // A far canopy over x 2..9, rows 0..3; a near canopy over x 4..9, rows 0..1.
    for (int x = 2; x < 10; ++x) {
        for (int y = 0; y < 4; ++y) Add("FarCanopy", x, y);
    }
    for (int x = 4; x < 10; ++x) {
        for (int y = 0; y < 2; ++y) Add("NearCanopy", x, y);
    }
    struct Case {
        int x, y;
        WorldTile want;
    };
    std::vector<Case> const cases = {
        {12, 4, WorldTile(-1, -1, WorldTile::kPlain, kSwatch, kPalette)},  // outside the canopy: empty, own swatch
        {3, 2, WorldTile(0, 0, WorldTile::kPlain, 1, 47)},                 // left edge: (0, 0) at odd x, even row
        {2, 2, WorldTile(-1, -1, WorldTile::kPlain, 1, 47)},               // ... empty elsewhere
        {8, 2, WorldTile(3, 0, WorldTile::kPlain, 1, 47)},                 // right edge: (3, 0) at even x, even row
        {5, 3, WorldTile(2, 1, WorldTile::kPlain, 1, 47)},                 // inside: (1 + px, py)
        {6, 1, WorldTile(1, 1, WorldTile::kPlain, 1, 52)},                 // near canopy inside
        {4, 1, WorldTile(1, 1, WorldTile::kPlain, 1, 47)},                 // near left edge, odd row: the far cell stays
    };
    for (Case const& c : cases) EXPECT_EQ(Resolve(c.x, c.y), c.want) << c.x << "," << c.y;

    // Trunk bark below the trunk's top: a random bark cell; the top pair of rows from their own cells.
    for (int y = 4; y < 12; ++y) {
        Add("Trunk", 6, y);
        Add("Trunk", 7, y);
    }
    NMersenne twin(21u);
    WorldTile const bark = Resolve(7, 9);
    EXPECT_EQ(bark, WorldTile(15, 9 + twin.RandomInt(5, 0), WorldTile::kPlain, 1, 46));
    WorldTile const top = Resolve(6, 4);
    EXPECT_EQ(top, WorldTile(10 + 2 * twin.RandomInt(2, 0), 10, WorldTile::kPlain, 1, 46));
    // A three-tile right root at an even pair index leaves its third tile empty.
    for (int x = 8; x < 11; ++x) Add("RightRoot", x, 10);
    EXPECT_EQ(Resolve(8, 10), WorldTile(12, 14, WorldTile::kPlain, 1, 46));
    EXPECT_EQ(Resolve(9, 10), WorldTile(13, 14, WorldTile::kPlain, 1, 46));
    EXPECT_EQ(Resolve(10, 10), WorldTile(-1, -1, WorldTile::kPlain, 1, 46));
    // A silhouette column: its top end, middle and bottom end.
    for (int y = 14; y < 18; ++y) Add("Silh", 20, y);
    twin = generator;
    EXPECT_EQ(Resolve(20, 14), WorldTile(7 + twin.RandomInt(2, 0), 2, WorldTile::kPlain, 1, 51));
    EXPECT_EQ(Resolve(20, 15), WorldTile(7 + twin.RandomInt(2, 0), 3, WorldTile::kPlain, 1, 51));
    EXPECT_EQ(Resolve(20, 17), WorldTile(7 + twin.RandomInt(2, 0), 4, WorldTile::kPlain, 1, 51));
}

TEST_F(BackgroundTest, HiveTilesFillTheCombAndItsOutlineAndStayEmptyElsewhere) {
    Theme("Hive");
    Clear();
    EXPECT_EQ(Resolve(3, 3), WorldTile(-1, -1, WorldTile::kPlain, 2, 103));
    Add("Comb", 4, 4);
    Add("Comb", 5, 5);
    Add("CombEdge", 6, 6, SwatchCell(7, 3));
    EXPECT_EQ(Resolve(4, 4), WorldTile(5, 4, WorldTile::kPlain, 2, 103));  // band of row 4 is 0: (5 + 4 mod 2, 4)
    EXPECT_EQ(Resolve(5, 5), WorldTile(6, 5, WorldTile::kPlain, 2, 103));
    EXPECT_EQ(Resolve(6, 6), WorldTile(7, 3, WorldTile::kPlain, 2, 103));
}

TEST_F(BackgroundTest, TheEdgeStripIsAsWideAsTheArenaBesideIt) {
    Theme("Catacombs");
    Clear();
    struct Case {
        int tx;
        bool left, right;
        int width;
        bool strip;
    };
    std::vector<Case> const cases = {
        {3, true, false, 4, true}, {4, true, false, 4, false}, {1, true, false, 2, true}, {2, true, false, 2, false},
        {30, false, true, 2, true}, {29, false, true, 2, false}, {28, false, true, 4, true}, {0, false, true, 4, false},
    };
    for (Case const& c : cases) {
        WorldTile const t = Resolve(c.tx, 12, LayoutRegion(0, 0, 1, 1), c.left, c.right, c.width);
        if (c.strip) EXPECT_EQ(t, WorldTile(2 + c.tx % 2, 3, WorldTile::kPlain, 10, kPalette)) << c.tx << " width " << c.width;
        else EXPECT_NE(t.swatch, 10) << c.tx << " width " << c.width;
    }
}

}  // namespace
