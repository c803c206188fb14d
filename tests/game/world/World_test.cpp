/*
 * Checks how a world stores rooms and tiles, and how a tile position is turned into a collision
 * type. The plain tests cover the helpers: type names, packed room coordinates, normalized tile
 * positions, swatch grids, custom tile entries and face rules. The look-up tests share a fixture
 * with one world, a rect of rooms and one swatch. They place tiles or create rooms, then read back
 * a type or a status against the rect. Which rooms exist matters as much as what they hold, so
 * merely creating a room can change an answer.
 */
#include "World.h"

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "TileRules.h"
#include "WorldTestSupport.h"

using WorldTest::TypeSwatch;
using WorldTest::TypeTile;

namespace {

// Kept outside the fixture because the link takes a plain function, which has no access to a test
// object. SetUp clears it so that a test that turns it on does not affect the next.
bool eventLock = false;
bool EventLockAnswer() { return eventLock; }

class WorldLookUp : public ::testing::Test {
protected:
    World world;
    // The upper bounds are exclusive: rooms x 0 to 3 and y 0 to 2 are inside, and room x 4 is the
    // first one outside on the right.
    RoomRect rect{0, 0, 4, 3};

    void SetUp() override {
        eventLock = false;
        World::Links links;
        links.isEventLockOn = &EventLockAnswer;
        World::SetLinks(links);
        // Swatch 0 must exist before a tile can resolve to a type. Its cell (n, 0) collides as
        // type n, so a type number doubles as a column in these tests.
        world.swatches.push(TypeSwatch());
        world.currentRect = rect;
    }
    // The links belong to the class, not to this world, so they would outlast the fixture if they
    // were not put back to their defaults.
    void TearDown() override { World::SetLinks(World::Links()); }
    // GetRoom creates a missing room, so placing a tile also makes its room exist for later
    // look-ups.
    void Put(int rx, int ry, int tx, int ty, int type, int layer = WorldRoom::kCollisionLayer) {
        world.GetRoom(rx, ry).Tile(layer, tx, ty) = TypeTile(type);
    }
    uint8_t TypeAt(int rx, int ry, int tx, int ty) { return world.GetTileTypeAt(rx, ry, tx, ty, rect); }
};

TEST(WorldTileTypes, NamesFollowTheTableAndOtherNumbersHaveNone) {
    EXPECT_EQ(GetTileTypeName(PM_XTT_None), NHashedString("PM_XTT_None"));
    EXPECT_EQ(GetTileTypeName(12), NHashedString("PM_XTT_VKill"));
    EXPECT_EQ(GetTileTypeName(131), NHashedString("PM_XTT_HintWall"));
    EXPECT_EQ(GetTileTypeName(132), NHashedString("PM_XTT_VoidSolid"));
    EXPECT_EQ(GetTileTypeName(255), NHashedString("PM_XTT_Custom"));
    // Besides gaps in the table, this tries numbers outside a byte: cut down to eight bits, -1
    // would become 255 and wrongly be named PM_XTT_Custom.
    for (int unnamed : {16, 127, 133, 254, -1, 256}) EXPECT_EQ(GetTileTypeName(unnamed), NHashedString()) << unnamed;
}

TEST(WorldRooms, NewRoomsHoldTheZeroTileAndMissingRoomsReadAsZeroRooms) {
    World world;
    EXPECT_FALSE(world.HasRoom(MakeRoomCoord(2, -1)));
    EXPECT_EQ(world.FindRoom(2, -1).Tile(1, 5, 5), ZeroTile());
    EXPECT_FALSE(world.HasRoom(MakeRoomCoord(2, -1))) << "a read-only access inserts nothing";
    WorldRoom& room = world.GetRoom(2, -1);
    EXPECT_TRUE(world.HasRoom(MakeRoomCoord(2, -1)));
    // A new room is filled with zero tiles, which point at cell (0, 0), and not with default
    // tiles. A test that needs a truly empty cell has to write WorldTile() there itself.
    for (int l = 0; l < WorldRoom::kLayers; ++l) EXPECT_EQ(room.Tile(l, 31, 25), WorldTile(0, 0, 0, 0, 0));
    EXPECT_EQ(WorldTile(), WorldTile(-1, -1, 3, 0, 0)) << "the default tile is the empty one";
    EXPECT_EQ(room.links[0].kind, 1);
    EXPECT_FALSE(room.links[3].hasDestRoom);
}

TEST(WorldRooms, RoomCoordsPackXLowAndYHigh) {
    RoomCoord const c = MakeRoomCoord(-3, 7);
    // The sign of a negative x must stay in the low half: -3 is 0xFFFFFFFD there, and the high
    // half still reads 7.
    EXPECT_EQ(static_cast<uint32_t>(c), 0xFFFFFFFDu);
    EXPECT_EQ(c >> 32, 7u);
    EXPECT_EQ(RoomCoordX(c), -3);
    EXPECT_EQ(RoomCoordY(c), 7);
    EXPECT_EQ(World::OffsetRoomCoords(2, 3, -5, 1), MakeRoomCoord(-3, 4));
    EXPECT_EQ(World::OffsetRoomCoords(INT32_MAX, 0, 1, 0), MakeRoomCoord(INT32_MIN, 0)) << "wraps, never overflows";
}

TEST(WorldRooms, TheCurrentMapWrapsAroundTheListAndStandsInBlankWithoutMaps) {
    World world;
    EXPECT_EQ(world.GetCurrentMap().musicName.length, 0) << "no maps: no division by zero";
    for (char const* music : {"a", "b", "c"}) {
        CampaignMap map;
        map.musicName = music;
        world.maps.push(map);
    }
    struct Case {
        int index;
        char const* music;
    } const cases[] = {{0, "a"}, {2, "c"}, {3, "a"}, {7, "b"}, {-1, "c"}, {INT32_MIN, "b"}};
    // The index is taken modulo the three maps and must come out non-negative: 7 gives 1, -1 gives
    // 2 and INT32_MIN gives 1. The plain C++ remainder of INT32_MIN by 3 is -2, which would index
    // before the list.
    for (Case const& k : cases) {
        world.currentMapIndex = k.index;
        EXPECT_STREQ(world.GetCurrentMap().musicName.text, k.music) << k.index;
    }
}

TEST(WorldNormalize, TileCoordinatesMoveWholeRooms) {
    // The first four numbers go in and the last four are expected. Division rounds down, also
    // below zero: tile -33 is -2 x 32 + 31, so the room moves two to the left and the tile becomes
    // 31; likewise -27 is -2 x 26 + 25.
    struct Case {
        int rx, ry, tx, ty;
        int ex, ey, etx, ety;
    } const cases[] = {
        {3, 2, -1, 5, 2, 2, 31, 5},
        {3, 2, 32, 26, 4, 3, 0, 0},
        {0, 0, -33, -27, -2, -2, 31, 25},
        {0, 0, 64, 52, 2, 2, 0, 0},
        {5, 5, 31, 25, 5, 5, 31, 25},
    };
    for (Case const& k : cases) {
        // NormalizeTileCoords changes its arguments in place, so each case is copied first.
        int32_t rx = k.rx, ry = k.ry, tx = k.tx, ty = k.ty;
        World::NormalizeTileCoords(rx, ry, tx, ty);
        EXPECT_EQ(rx, k.ex);
        EXPECT_EQ(ry, k.ey);
        EXPECT_EQ(tx, k.etx);
        EXPECT_EQ(ty, k.ety);
    }
}

TEST(WorldNormalize, FarOffCoordinatesEndAtOnceAndRoomsSaturate) {
    // A tile index of INT32_MIN would take 67 million loop rounds; the rooms must not overflow either.
    int32_t rx = INT32_MIN, ry = INT32_MAX, tx = INT32_MIN, ty = INT32_MAX;
    World::NormalizeTileCoords(rx, ry, tx, ty);
    // Both rooms already stand at the limit they are pushed toward, so they must stay there
    // instead of wrapping to the other end.
    EXPECT_EQ(rx, INT32_MIN);
    EXPECT_EQ(ry, INT32_MAX);
    EXPECT_TRUE(tx >= 0 && tx < 32);
    EXPECT_TRUE(ty >= 0 && ty < 26);
}

TEST_F(WorldLookUp, MissingRoomsInsideTheRectKillAndAboveItTheRowBelowAnswers) {
    Put(2, 0, 7, 0, PM_XTT_Solid);
    TileLookUpStatus status;
    // The tile position is packed by the same helper as the room, x low and y high.
    world.LookUpTile(MakeRoomCoord(2, 1), MakeRoomCoord(0, 0), 1, status, rect);
    EXPECT_EQ(status, TileNoRoom);
    EXPECT_EQ(TypeAt(2, 1, 3, 3), PM_XTT_VKill);
    // The asked row 20 plays no part above the rect: column 7 is kept, and the tile comes from the
    // top row of the rect's first room row.
    world.LookUpTile(MakeRoomCoord(2, -1), MakeRoomCoord(7, 20), 1, status, rect);
    EXPECT_EQ(status, TileAbove);
    EXPECT_EQ(TypeAt(2, -1, 7, 20), PM_XTT_Solid) << "row 0 of room (2, 0) answers";
    EXPECT_EQ(world.FindTile(2, -1, 7, 20, rect), TypeTile(PM_XTT_Solid));
    EXPECT_EQ(world.GetTileStatus(2, -1, 7, 20, rect), TileAbove);
}

TEST_F(WorldLookUp, AWayOutLeftOfTheRectIsOpenOnlyWithADestination) {
    // The link that decides is the one on the room inside the rect that touches the missing room,
    // here the left edge of (0, 1).
    WorldRoom& border = world.GetRoom(0, 1);
    EXPECT_EQ(TypeAt(-1, 1, 5, 5), PM_XTT_VoidSolid) << "no link: blocked";
    border.links[WorldRoom::kEdgeLeft].hasDestRoom = true;
    border.links[WorldRoom::kEdgeLeft].destRoomX = 9;
    EXPECT_EQ(TypeAt(-1, 1, 5, 5), PM_XTT_VoidSolid) << "a destination room that does not exist, and no map";
    border.links[WorldRoom::kEdgeLeft].hasDestMap = true;
    EXPECT_EQ(TypeAt(-1, 1, 5, 5), PM_XTT_None) << "open";
    // With the map flag cleared, the answer depends again on whether the destination room exists.
    // Creating room (9, 0) is then the only change.
    border.links[WorldRoom::kEdgeLeft].hasDestMap = false;
    world.GetRoom(9, 0);
    EXPECT_EQ(TypeAt(-1, 1, 5, 5), PM_XTT_None) << "the destination room exists";
}

TEST_F(WorldLookUp, RoomsOutsideTheRectGiveHintWallsWhereEmptyAndTheirOwnTypeElsewhere) {
    Put(4, 1, 3, 3, PM_XTT_Solid);
    EXPECT_EQ(TypeAt(4, 1, 2, 3), PM_XTT_HintWall);
    EXPECT_EQ(TypeAt(4, 1, 3, 3), PM_XTT_Solid);
    EXPECT_EQ(world.GetTileStatus(4, 1, 3, 3, rect), TileOutside);
}

TEST_F(WorldLookUp, TheEventLockBlocksRoomsBesideTheRect) {
    // The room must exist; otherwise the look-up would go by the border room's link, as in the
    // way-out test, and the lock would not be what decides.
    world.GetRoom(-1, 1);
    EXPECT_EQ(TypeAt(-1, 1, 5, 5), PM_XTT_HintWall);
    eventLock = true;
    EXPECT_EQ(TypeAt(-1, 1, 5, 5), PM_XTT_VoidSolid);
    EXPECT_EQ(world.GetTileStatus(-1, 1, 5, 5, rect), TileBlocked);
}

TEST_F(WorldLookUp, AboveTheRectBesideAnEmptyColumnIsBlocked) {
    // Room (5, -1) exists right of the rect and above it; the column it clamps to (3) holds rooms but none
    // at y -1.
    world.GetRoom(5, -1);
    world.GetRoom(3, 0);
    EXPECT_EQ(world.GetTileStatus(5, -1, 1, 1, rect), TileBlocked);
    // This rect lies to the right of room x 5, so the room clamps to column 10, where nothing was
    // created.
    RoomRect far{10, 0, 12, 3};
    EXPECT_EQ(world.GetTileStatus(5, -1, 1, 1, far), TileOutside) << "no rooms in the column it clamps to";
}

TEST_F(WorldLookUp, TilesWithoutACellAndEmptyKindTilesResolve) {
    WorldRoom& room = world.GetRoom(1, 1);
    room.Tile(1, 0, 0) = WorldTile(-1, 0, WorldTile::kPlain, 0, 0);
    room.Tile(1, 1, 0) = WorldTile(PM_XTT_Solid, 0, WorldTile::kEmpty, 0, 0);
    // The background has to be emptied too. The zero tiles of a new room point at cell (0, 0),
    // which becomes Ice below and could answer in place of the tile under test.
    room.Tile(0, 0, 0) = WorldTile();  // nothing behind either
    room.Tile(0, 1, 0) = WorldTile();
    // Ice differs from both None and the Solid column stored in the second tile, so the result
    // shows that the column was ignored in favour of cell (0, 0).
    world.swatches[0].collision[0] = PM_XTT_Ice;  // cell (0, 0)
    EXPECT_EQ(TypeAt(1, 1, 0, 0), PM_XTT_None);
    EXPECT_EQ(TypeAt(1, 1, 1, 0), PM_XTT_Ice) << "another kind takes cell (0, 0)";
    world.GetRoom(5, 1).Tile(1, 0, 0) = WorldTile(-1, -1, WorldTile::kPlain, 0, 0);
    world.GetRoom(5, 1).Tile(0, 0, 0) = WorldTile();
    EXPECT_EQ(TypeAt(5, 1, 0, 0), PM_XTT_HintWall) << "no cell, outside";
}

TEST_F(WorldLookUp, TheBackgroundAnswersWhereTheCollisionLayerIsEmpty) {
    Put(1, 1, 4, 4, PM_XTT_Water, 0);
    EXPECT_EQ(TypeAt(1, 1, 4, 4), PM_XTT_Water);
    Put(1, 1, 4, 4, PM_XTT_Solid);
    EXPECT_EQ(TypeAt(1, 1, 4, 4), PM_XTT_Solid);
}

TEST_F(WorldLookUp, AnimatedAndCustomTilesCollideAsTheirChosenCell) {
    WorldSwatch& swatch = world.swatches[0];
    SwatchAnimation animation;
    animation.frames.push(SwatchCell(PM_XTT_Water, 0));
    animation.frames.push(SwatchCell(PM_XTT_Solid, 0));
    swatch.animations.push(animation);
    swatch.animations.push(SwatchAnimation());  // no frames
    SwatchCustomTile custom;
    for (int type : {PM_XTT_Ice, PM_XTT_Ledge, PM_XTT_Ladder}) {
        SwatchCustomTileEntry entry;
        entry.cell = SwatchCell(type, 0);
        custom.entries.push(entry);
    }
    swatch.customTiles.push(custom);
    WorldRoom& room = world.GetRoom(1, 1);
    // For animated and custom tiles the column is an index into the swatch's list, not a cell. The
    // fourth number picks the swatch, and only swatch 0 exists here.
    struct Case {
        WorldTile tile;
        int type;
    } const cases[] = {
        {WorldTile(0, 0, WorldTile::kAnimated, 0, 0), PM_XTT_Water},   // the first frame
        {WorldTile(1, 0, WorldTile::kAnimated, 0, 0), PM_XTT_None},    // no frames
        {WorldTile(9, 0, WorldTile::kAnimated, 0, 0), PM_XTT_None},    // no such animation
        {WorldTile(0, 0, WorldTile::kCustom, 0, 0), PM_XTT_Ice},       // entry 0 without "Replace"
        {WorldTile(4, 0, WorldTile::kCustom, 0, 0), PM_XTT_None},      // no such custom tile
        {WorldTile(PM_XTT_Solid, 0, WorldTile::kPlain, 1, 0), PM_XTT_None},  // no such swatch
    };
    for (Case const& k : cases) {
        room.Tile(1, 2, 2) = k.tile;
        EXPECT_EQ(TypeAt(1, 1, 2, 2), k.type) << k.tile.kind << " " << k.tile.column;
    }
}

TEST(WorldSwatchGrid, CellsOutsideTheGridAndSwatchesWithoutOneReadAsNone) {
    WorldSwatch swatch;
    EXPECT_EQ(swatch.CollisionType(0, 0), 0) << "no grid";
    swatch = TypeSwatch(16, 8);
    // The grid is stored column by column with eight rows each, so cell (2, 3) is byte 19.
    swatch.collision[2 * 8 + 3] = PM_XTT_Hard;
    EXPECT_EQ(swatch.CollisionType(2, 3), PM_XTT_Hard) << "byte c x A + r";
    EXPECT_EQ(swatch.CollisionType(16, 0), 0);
    // Without a check on the row, (0, 8) would read byte 8, which belongs to cell (1, 0).
    EXPECT_EQ(swatch.CollisionType(0, 8), 0) << "a row past the column's height is not the next column";
    EXPECT_EQ(swatch.CollisionType(-1, 0), 0);
    EXPECT_EQ(swatch.CollisionType(INT32_MAX, INT32_MAX), 0);
    // Row 5 is below this count, so the row check lets it pass, but byte 1 x 0x80000000 + 5 lies
    // far beyond the grid. The computed index needs its own check against the bytes held.
    swatch.countA = 0x80000000u;  // counts that do not match the bytes held
    EXPECT_EQ(swatch.CollisionType(1, 5), 0);
}

TEST(WorldTileRules, CustomTilesChooseTheirEntryByReplaceAndMarkers) {
    // An expected drawn entry of -1 means the choice is refused. A marker such as NoEffects or
    // VKill forces entry 1 for both uses, even over a Replace that names others, and a Replace
    // without Collision collides as entry 1.
    struct Case {
        char const* xml;
        int drawn;
        int collides;
    } const cases[] = {
        {"", 0, 0},
        {"<Replace Visual=\"2\" Collision=\"3\"/>", 2, 3},
        {"<Replace Visual=\"2\"/>", 2, 1},
        {"<Replace Visual=\"2\" Collision=\"3\"/><NoEffects/>", 1, 1},
        {"<Replace Collision=\"2\"/><VKill/>", 1, 1},
        {"<HKill/>", 1, 1},
        {"<Replace Visual=\"9\"/>", -1, 1},   // no entry 9: refused
        {"<Replace Visual=\"-1\"/>", -1, 1},
    };
    for (Case const& k : cases) {
        SwatchCustomTile tile;
        NDefFile definition;
        definition.LoadXMLFromText(k.xml, static_cast<int>(std::strlen(k.xml)));
        tile.definition = definition;
        for (int i = 0; i < 4; ++i) {
            SwatchCustomTileEntry entry;
            // Each entry's column is 10 plus its index, so the resolved column tells which entry
            // was chosen.
            entry.cell = SwatchCell(10 + i, i);
            tile.entries.push(entry);
        }
        // The value -7 matches no entry, so finding it afterwards proves that a refused choice
        // left the cell untouched.
        SwatchCell cell(-7, -7);
        EXPECT_EQ(ResolveCustomTileCell(tile, kCustomTileForDrawing, cell), k.drawn >= 0) << k.xml;
        EXPECT_EQ(cell.column, k.drawn >= 0 ? 10 + k.drawn : -7) << k.xml;
        ASSERT_TRUE(ResolveCustomTileCell(tile, kCustomTileForCollision, cell)) << k.xml;
        EXPECT_EQ(cell.column, 10 + k.collides) << k.xml;
        EXPECT_TRUE(ResolveCustomTileCell(tile, 7, cell));
        // Only the empty definition has a drawn entry of 0, so it alone takes entry 0 here; a lone
        // HKill marker leads to entry 1 as well.
        EXPECT_EQ(cell.column, k.drawn == 0 ? 10 : 11) << "another mode takes entry 1 where there is a Replace: " << k.xml;
    }
}

TEST(WorldTileRules, FacesFollowTheNeighbourRules) {
    // VKill wants its face only in orientation 1 and HKill only in orientation 2. Beside water or
    // toxic, None, Ledge and Crumbling take the Water_Exit face, while Solid keeps its own.
    struct Case {
        int type, neighbour, orientation;
        bool wanted;
        int faceType;
    } const cases[] = {
        {PM_XTT_Water, PM_XTT_Water, 1, false, PM_XTT_Water},
        {PM_XTT_None, PM_XTT_Water, 1, true, PM_XTT_Water_Exit},
        {PM_XTT_None, PM_XTT_Toxic, 2, true, PM_XTT_Water_Exit},
        {PM_XTT_None, PM_XTT_Solid, 1, false, PM_XTT_None},
        {PM_XTT_VKill, PM_XTT_None, 1, true, PM_XTT_VKill},
        {PM_XTT_VKill, PM_XTT_None, 2, false, PM_XTT_VKill},
        {PM_XTT_HKill, PM_XTT_None, 1, false, PM_XTT_HKill},
        {PM_XTT_HKill, PM_XTT_None, 2, true, PM_XTT_HKill},
        {PM_XTT_Solid, PM_XTT_Water, 1, true, PM_XTT_Solid},
        {PM_XTT_Ledge, PM_XTT_Toxic, 1, true, PM_XTT_Water_Exit},
        {PM_XTT_Crumbling, PM_XTT_Water, 2, true, PM_XTT_Water_Exit},
        {PM_XTT_Ice, PM_XTT_Solid, 2, true, PM_XTT_Ice},
    };
    for (Case const& k : cases) {
        EXPECT_EQ(TileFaceWanted(k.type, k.neighbour, k.orientation), k.wanted) << k.type << " " << k.neighbour;
        // The face type does not depend on the orientation and is checked even where no face is
        // wanted.
        EXPECT_EQ(TileFaceType(k.type, k.neighbour), k.faceType) << k.type << " " << k.neighbour;
    }
}

}  // namespace
