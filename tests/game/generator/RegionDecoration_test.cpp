// The decoration pass: marked wall and background tiles of every region are drawn by the theme's rules,
// with the arena edge strip beside miniboss and boss regions; unmarked tiles are left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RegionDecoration.h"
#include "TileTypes.h"
#include "World.h"

namespace {

class DecorationTest : public ::testing::Test {
protected:
    World world;
    WorldTile const wall{0, 0, WorldTile::kCustom, 0, 9};    // custom tile 0: "AutoWall", collides solid
    WorldTile const backdrop{1, 0, WorldTile::kCustom, 0, 9};  // custom tile 1: "AutoBG", collides as nothing
    WorldTile const rock{1, 0, WorldTile::kPlain, 0, 0};        // plain solid, unmarked

    void SetUp() override {
        WorldSwatch swatch;
        swatch.countA = 1;
        swatch.countB = 16;
        // Column 0 is open ground, every other column solid (the wall cells drawn stay walls).
        for (int t = 0; t < 16; ++t) swatch.collision.push(static_cast<uint8_t>(t == 0 ? PM_XTT_None : PM_XTT_Solid));
        char const* const definitions[] = {"<AutoWall Name='Brick'/>", "<AutoBG/>"};
        int const collides[] = {PM_XTT_Solid, PM_XTT_None};
        for (int i = 0; i < 2; ++i) {
            SwatchCustomTile custom;
            NDefFile file;
            file.LoadXMLFromText(definitions[i], static_cast<int>(std::strlen(definitions[i])));
            custom.definition = file;
            SwatchCustomTileEntry entry;
            entry.cell = SwatchCell(collides[i], 0);
            custom.entries.push(entry);
            swatch.customTiles.push(custom);
        }
        world.swatches.push(swatch);
        CampaignMap map;
        map.campaignName = NHashedString("Catacombs");
        world.maps.push(map);
    }

    void Room(int rx) {
        WorldRoom& room = world.GetRoom(rx, 0);
        for (int x = 0; x < WorldRoom::kWidth; ++x) {
            for (int y = 0; y < WorldRoom::kHeight; ++y) room.Tile(1, x, y) = WorldTile();
        }
    }
};

TEST_F(DecorationTest, MarkedTilesAreDrawnRegionByRegionWithTheArenaStripBesideABoss) {
    Room(0);
    Room(1);
    // A wall row across room 0's tiles 26..31 and on into the boss room; one plain rock; one backdrop.
    for (int x = 26; x < 32; ++x) world.GetRoom(0, 0).Tile(1, x, 12) = wall;
    for (int x = 0; x < 4; ++x) world.GetRoom(1, 0).Tile(1, x, 12) = wall;
    world.GetRoom(0, 0).Tile(1, 5, 20) = rock;
    world.GetRoom(0, 0).Tile(0, 6, 20) = backdrop;
    NUtilVector<LayoutRegion> regions;
    regions.push(LayoutRegion(0, 0, 1, 1));
    LayoutRegion boss(1, 0, 1, 1);
    boss.kind = RegionKind::Boss;
    regions.push(boss);
    NMersenne generator(5u);
    DecorateRegions(world, regions, generator);

    WorldRoom const& path = world.GetRoom(0, 0);
    // Catacombs: the run cycles (x + 2 x [band 0]) mod 4 over columns (2, 3, 3, 4); row 12 is band 0.
    EXPECT_EQ(path.Tile(1, 26, 12), WorldTile(2, 0, WorldTile::kPlain, 0, 9)) << "the run's open left end";
    EXPECT_EQ(path.Tile(1, 27, 12), WorldTile(3, 0, WorldTile::kPlain, 0, 9));
    EXPECT_EQ(path.Tile(1, 28, 12), WorldTile(3, 0, WorldTile::kPlain, 0, 9));
    EXPECT_EQ(path.Tile(1, 29, 12), WorldTile(4, 0, WorldTile::kPlain, 0, 9));
    // The path's last two columns border the boss arena: the strip, swatch 10.
    EXPECT_EQ(path.Tile(1, 30, 12), WorldTile(0, 2, WorldTile::kPlain, 10, 9));
    EXPECT_EQ(path.Tile(1, 31, 12), WorldTile(1, 2, WorldTile::kPlain, 10, 9));
    // The boss arena strips both its sides: its first columns too.
    WorldRoom const& arena = world.GetRoom(1, 0);
    EXPECT_EQ(arena.Tile(1, 0, 12), WorldTile(0, 2, WorldTile::kPlain, 10, 9));
    EXPECT_EQ(arena.Tile(1, 2, 12), WorldTile(2, 0, WorldTile::kPlain, 0, 9));
    EXPECT_EQ(arena.Tile(1, 3, 12), WorldTile(4, 0, WorldTile::kPlain, 0, 9)) << "the run's open right end";
    // Unmarked tiles are left alone; the marked backdrop beside the rock (ground on its left, nothing above
    // or upper left) takes the Catacombs cell (9, 0) with its own swatch and palette.
    EXPECT_EQ(path.Tile(1, 5, 20), rock);
    EXPECT_EQ(path.Tile(0, 6, 20), WorldTile(9, 0, WorldTile::kPlain, 0, 9));
}

TEST_F(DecorationTest, OnlyCustomTilesOfAKnownSwatchCarryingTheMarkCount) {
    struct Case {
        WorldTile tile;
        char const* child;
        bool found;
    };
    std::vector<Case> const cases = {
        {wall, "AutoWall", true},
        {wall, "autowall", true},
        {wall, "AutoBG", false},
        {backdrop, "AutoBG", true},
        {WorldTile(0, 0, WorldTile::kPlain, 0, 9), "AutoWall", false},  // a plain tile
        {WorldTile(7, 0, WorldTile::kCustom, 0, 9), "AutoWall", false},  // no such custom tile
        {WorldTile(0, 0, WorldTile::kCustom, 3, 9), "AutoWall", false},  // no such swatch
        {WorldTile(-1, 0, WorldTile::kCustom, -1, 9), "AutoWall", false},
    };
    for (Case const& c : cases) {
        NDefFileNode const* const found = FindMarkChild(world, c.tile, NHashedString(c.child));
        EXPECT_EQ(found != nullptr, c.found) << c.tile.column << "," << c.tile.swatch << " " << c.child;
    }
    EXPECT_STREQ(FindMarkChild(world, wall, NHashedString("AutoWall"))->GetKeyValue(NHashedString("Name")).text, "Brick");
}

}  // namespace
