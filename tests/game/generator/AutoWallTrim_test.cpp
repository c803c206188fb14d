// Wall faces by theme: the cells walls take from the solid tiles around them, the Wilderness overhang
// into the next tile, the Hive's inner corners, and the arena edge strip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutoWallTrim.h"
#include "GeneratorTestSupport.h"
#include "TileTypes.h"
#include "World.h"

namespace {

// Rooms drawn as text: '#' solid, '.' open; swatch 0 collides cell (t, 0) as type t. The marked wall
// tile is a custom tile (kind 2) of swatch 5 with palette 9.
class WallTest : public GenTest::ThemedWorldTest {
protected:
    NDefFileNode node;
    static constexpr int kSwatch = 5;
    static constexpr int kPalette = 9;

    // Rows of text placed with their first character at (tx, ty) of room (rx, ry): '#' solid, '.' an empty
    // tile, 'p' an open tile with a plain cell.
    void Draw(int rx, int ry, int tx, int ty, std::vector<std::string> const& rows) {
        WorldRoom& room = world.GetRoom(rx, ry);
        for (size_t j = 0; j < rows.size(); ++j) {
            for (size_t i = 0; i < rows[j].size(); ++i) {
                char const c = rows[j][i];
                room.Tile(1, tx + static_cast<int>(i), ty + static_cast<int>(j)) = c == '#' ? WorldTile(PM_XTT_Solid, 0, WorldTile::kPlain, 0, 0)
                                                                                   : (c == 'p' ? WorldTile(0, 0, WorldTile::kPlain, 0, 0) : WorldTile());
            }
        }
    }

    // An empty room (every tile empty) at (rx, 0).
    void Room(int rx) {
        WorldRoom& room = world.GetRoom(rx, 0);
        for (int x = 0; x < WorldRoom::kWidth; ++x) {
            for (int y = 0; y < WorldRoom::kHeight; ++y) room.Tile(1, x, y) = WorldTile();
        }
    }

    WorldTile Resolve(int tx, int ty, NMersenne& generator, bool left = false, bool right = false) {
        WorldRoom& room = world.GetRoom(0, 0);
        WorldTile const marked(0, 0, WorldTile::kCustom, kSwatch, kPalette);
        room.Tile(0, tx, ty) = marked;
        ResolveAutoWallTile(world, node, LayoutRegion(0, 0, 1, 1), 0, 0, 0, tx, ty, marked, room, left, right, generator);
        return room.Tile(0, tx, ty);
    }
};

TEST_F(WallTest, CatacombsAndCityWallsCycleAlongTheWallAndEndAtItsOpenSides) {
    struct Case {
        char const* theme;
        char const* name;               // the "AutoWall" node's "Name"
        char const* row;                // the wall row at x 9..11 (the tile at x 10)
        int ty;
        SwatchCell cell;
    };
    std::vector<Case> const cases = {
        {"Catacombs", "", "##.", 5, SwatchCell(4, 1)},  // open right: column 4
        {"Catacombs", "", ".##", 4, SwatchCell(2, 0)},  // open left: column 2
        {"Catacombs", "", "###", 4, SwatchCell(2, 0)},  // band 0: (10 + 2) mod 4 = 0
        {"Catacombs", "", "###", 6, SwatchCell(3, 0)},  // band 1: 10 mod 4 = 2
        {"City", "", "##.", 5, SwatchCell(2, 8)},
        {"City", "", ".##", 6, SwatchCell(0, 6)},
        {"City", "Trim", ".##", 7, SwatchCell(0, 13)},
        {"City", "trim", "###", 4, SwatchCell(1, 13)},   // an even row shifts a trim by 2: (10 + 2 + 2) mod 4 = 2
        {"City", "Trim", "###", 5, SwatchCell(0, 13)},   // odd row: (10 + 2) mod 4 = 0
        {"City", "Other", "###", 4, SwatchCell(0, 6)},
        {"City", "Other", "###", 6, SwatchCell(1, 6)},
    };
    for (Case const& c : cases) {
        Theme(c.theme);
        world.rooms.clear();
        Room(0);
        Draw(0, 0, 9, c.ty, {c.row});
        node = NDefFileNode();
        node.SetKeyValueText(NHashedString("Name"), c.name);
        NMersenne generator(1u);
        EXPECT_EQ(Resolve(10, c.ty, generator), WorldTile(c.cell.column, c.cell.row, WorldTile::kPlain, kSwatch, kPalette))
            << c.theme << " " << c.name << " " << c.row << " row " << c.ty;
    }
}

TEST_F(WallTest, WildernessWallsShowTopSurfacesDeepRockAndAnOverhangIntoTheOpenLeft) {
    Theme("Wilderness");
    struct Case {
        char const* what;
        std::vector<std::string> rows;  // x 9..11, rows ty - 2 .. ty + 1, the tile at (10, ty = 6)
        bool top;                       // a top surface: random column 2..5, row 1, palette 47
        SwatchCell cell;                // otherwise, palette 46
    };
    std::vector<Case> const cases = {
        {"deep rock", {".#.", ".#.", "###", "###"}, false, SwatchCell(4, 6)},
        {"under one solid tile", {"...", ".#.", "###", "###"}, false, SwatchCell(4, 3)},
        {"top surface", {"...", "...", "###", "###"}, true, SwatchCell(0, 1)},
        {"no floor, solid left, open right", {".#.", ".#.", "##.", "..."}, false, SwatchCell(2, 10)},
        {"no floor, open left", {".#.", ".#.", ".##", "..."}, false, SwatchCell(1, 10)},
        {"no floor, solid both sides", {".#.", ".#.", "###", "..."}, false, SwatchCell(4, 6)},
    };
    for (Case const& c : cases) {
        world.rooms.clear();
        Room(0);
        Draw(0, 0, 9, 4, c.rows);
        NMersenne generator(6u);
        NMersenne twin(6u);
        WorldTile const got = Resolve(10, 6, generator);
        if (c.top) {
            EXPECT_EQ(got, WorldTile(twin.RandomInt(4, 2), 1, WorldTile::kPlain, kSwatch, 47)) << c.what;
        } else {
            EXPECT_EQ(got, WorldTile(c.cell.column, c.cell.row, WorldTile::kPlain, kSwatch, 46)) << c.what;
        }
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << c.what;
    }

    // A top surface open on both sides hangs over its left neighbour only, when that is empty.
    struct Overhang {
        char const* what;
        std::vector<std::string> rows;  // x 9..11, rows 5..6
        bool left, right;               // where an overhang is written, on layer 0
    };
    std::vector<Overhang> const overhangs = {
        {"open both sides", {"...", ".#."}, true, false},
        {"open right only", {"...", "##."}, false, true},
        {"a plain cell on the left", {"...", "p#."}, false, false},
        {"solid both sides", {"...", "###"}, false, false},
    };
    for (Overhang const& o : overhangs) {
        world.rooms.clear();
        Room(0);
        Draw(0, 0, 9, 5, o.rows);
        NMersenne generator(6u);
        WorldTile const wall = Resolve(10, 6, generator);
        EXPECT_EQ(wall.subpalette, 47) << o.what;
        EXPECT_EQ(world.GetRoom(0, 0).Tile(0, 9, 6), o.left ? WorldTile(1, 1, 0, kSwatch, 47) : ZeroTile()) << o.what;
        EXPECT_EQ(world.GetRoom(0, 0).Tile(0, 11, 6), o.right ? WorldTile(6, 1, 0, kSwatch, 47) : ZeroTile()) << o.what;
    }
    // At the room's left edge the overhang goes into the room to the left, only when that room exists.
    world.rooms.clear();
    Room(0);
    Draw(0, 0, 0, 5, {"..", "#."});
    NMersenne generator(6u);
    Resolve(0, 6, generator);
    EXPECT_FALSE(world.HasRoom(MakeRoomCoord(-1, 0)));
    Room(-1);
    Resolve(0, 6, generator);
    EXPECT_EQ(world.GetRoom(-1, 0).Tile(0, 31, 6), WorldTile(1, 1, 0, kSwatch, 47));
}

TEST_F(WallTest, HiveWallsDrawTheirRandomCellUnlessAnInnerCornerTakesOver) {
    Theme("Hive");
    struct Case {
        char const* what;
        std::vector<std::string> rows;  // x 9..11, rows 5..7, the tile at (10, 6)
        int cell[2];
    };
    std::vector<Case> const cases = {
        {"open lower right", {"...", ".##", ".#."}, {14, 14}},
        {"open lower left", {"...", "##.", ".#."}, {15, 14}},
        {"open upper right", {".#.", ".##", "###"}, {2, 8}},
        {"open upper left", {".#.", "##.", "###"}, {3, 8}},
    };
    for (Case const& c : cases) {
        world.rooms.clear();
        Room(0);
        Draw(0, 0, 9, 5, c.rows);
        NMersenne generator(3u);
        NMersenne twin(3u);
        EXPECT_EQ(Resolve(10, 6, generator), WorldTile(c.cell[0], c.cell[1], WorldTile::kPlain, kSwatch, 107)) << c.what;
        twin.RandomInt(4, 0);  // s, drawn whether used or not
        if (c.rows[2][1] == '#' && c.rows[0][1] == '#') {
            if (c.rows[1][0] != '#') twin.RandomInt(2, 0);
            if (c.rows[1][2] != '#') twin.RandomInt(2, 0);
        }
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << c.what;
    }
    // Enclosed on every side: the base cell (s, 13) on an even row, (s, 4) on an odd one.
    world.rooms.clear();
    Room(0);
    Draw(0, 0, 9, 5, {"###", "###", "###", "###"});
    for (int ty : {6, 7}) {
        NMersenne generator(12u);
        NMersenne twin(12u);
        int const s = twin.RandomInt(4, 0);
        EXPECT_EQ(Resolve(10, ty, generator), WorldTile(s, ty == 6 ? 13 : 4, WorldTile::kPlain, kSwatch, 107));
    }
}

TEST_F(WallTest, WallsBesideAnArenaTakeTheEdgeStripUnlessSolidTwoAboveAndTwoBelow) {
    Theme("Catacombs");
    struct Case {
        char const* what;
        int tx;
        bool left, right;
        char column[5];  // the tile's column, rows ty - 2 .. ty + 2: '#' solid
        bool strip;
    };
    std::vector<Case> const cases = {
        {"left border, left flag", 1, true, false, {'.', '.', '#', '.', '.'}, true},
        {"left border, no flag", 1, false, true, {'.', '.', '#', '.', '.'}, false},
        {"third column", 2, true, false, {'.', '.', '#', '.', '.'}, false},
        {"right border, right flag", 30, false, true, {'#', '.', '#', '.', '.'}, true},
        {"solid two above and below", 0, true, false, {'#', '.', '#', '.', '#'}, false},
    };
    for (Case const& c : cases) {
        for (int ty : {10, 11}) {
            world.rooms.clear();
            Room(0);
            for (int k = 0; k < 5; ++k) Draw(0, 0, c.tx, ty - 2 + k, {std::string(1, c.column[k])});
            world.GetRoom(0, 0).Tile(0, c.tx, ty - 1) = WorldTile(0, 0, 0, 0, 33);  // the palette above
            NMersenne generator(1u);
            WorldTile const got = Resolve(c.tx, ty, generator, c.left, c.right);
            if (c.strip) {
                EXPECT_EQ(got, WorldTile(c.tx % 2, 2 + ty % 2, WorldTile::kPlain, 10, ty % 2 == 1 ? 33 : kPalette)) << c.what << " row " << ty;
            } else {
                EXPECT_NE(got.swatch, 10) << c.what << " row " << ty;
            }
        }
    }
}

}  // namespace
