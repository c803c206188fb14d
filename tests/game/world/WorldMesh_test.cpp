// The tile meshes' geometry as built (no GL needed): which tiles become quads, where, with which UVs.
#include "WorldMesh.h"

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "DynWorldMesh.h"
#include "NDefFileNode.h"
#include "SubpaletteAtlas.h"
#include "World.h"

namespace {

// Gives the tests a world of one swatch and two blank rooms side by side. The swatch has an atlas
// offset and unequal scales, so a mixed-up u and v or a forgotten offset changes the expected
// numbers.
class WorldMeshBuild : public ::testing::Test {
protected:
    World world;

    void SetUp() override {
        WorldSwatch swatch;
        swatch.atlasU = 0.5f;
        swatch.atlasV = 0.25f;
        swatch.atlasScaleU = 1.0f / 256.0f;
        swatch.atlasScaleV = 1.0f / 128.0f;
        SwatchAnimation animation;
        animation.frames.push(SwatchCell(4, 1));
        animation.frames.push(SwatchCell(5, 1));
        animation.duration = 1.0f;
        swatch.animations.push(animation);
        SwatchCustomTile custom;
        NDefFile definition;
        // Drawing takes entry 1 and collision entry 0, so a mesh that picked the wrong entry would
        // show cell (0, 0) in place of (258, 3).
        char const xml[] = "<Replace Visual=\"1\" Collision=\"0\"/>";
        definition.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        custom.definition = definition;
        for (SwatchCell cell : {SwatchCell(0, 0), SwatchCell(258, 3)}) {
            SwatchCustomTileEntry entry;
            entry.cell = cell;
            custom.entries.push(entry);
        }
        swatch.customTiles.push(custom);
        world.swatches.push(swatch);
        // The rect's far corner is exclusive: 0 to 2 across and 0 to 1 down covers rooms (0, 0)
        // and (1, 0).
        world.currentRect = RoomRect(0, 0, 2, 1);
        // Nothing but the tiles each test puts.
        for (int rx = 0; rx < 2; ++rx) {
            for (WorldTile& tile : world.GetRoom(rx, 0).tiles) tile = WorldTile();
        }
        // The sub-palette table is a global, so it is emptied before and after each test of this
        // fixture; entries left over would change the UVs of the next one.
        SubpaletteAtlasUVs.setSize(0);
    }
    void TearDown() override { SubpaletteAtlasUVs.setSize(0); }
    void Put(int rx, int tx, int ty, WorldTile const& tile, int layer = 1) { world.GetRoom(rx, 0).Tile(layer, tx, ty) = tile; }
};

TEST_F(WorldMeshBuild, PlainAndCustomTilesBecomeQuadsAndNothingElseDoes) {
    Put(0, 0, 0, WorldTile(1, 2, WorldTile::kPlain, 0, 0));
    // For a custom tile the column is the index into the swatch's custom tiles, not a cell: 0 is
    // the one defined in SetUp, and 5 below has no match.
    Put(0, 1, 0, WorldTile(0, 0, WorldTile::kCustom, 0, 0));
    Put(0, 2, 0, WorldTile(0, 0, WorldTile::kAnimated, 0, 0));
    Put(0, 3, 0, WorldTile(1, 2, WorldTile::kEmpty, 0, 0));
    Put(0, 4, 0, WorldTile(-1, 2, WorldTile::kPlain, 0, 0));
    Put(0, 5, 0, WorldTile(1, 2, WorldTile::kPlain, 1, 0));  // swatch index = swatch count
    Put(0, 6, 0, WorldTile(5, 0, WorldTile::kCustom, 0, 0));  // no such custom tile
    WorldMesh mesh;
    mesh.Build(world, MakeRoomCoord(0, 0), MakeRoomCoord(2, 1), 1);
    // Only the plain and the custom tile at columns 0 and 1 count. The animated tile goes to
    // DynWorldMesh, and the other four are left out without an error.
    EXPECT_EQ(mesh.QuadCount(), 2);
    DynWorldMesh dyn;
    dyn.Build(world, MakeRoomCoord(0, 0), MakeRoomCoord(2, 1), 1);
    ASSERT_EQ(dyn.records.count, 1u);
    // Tile column 2 times 8 units is 16.
    EXPECT_EQ(dyn.records[0].x, 16.0f);
    EXPECT_EQ(dyn.records[0].z, 13.5f);
    EXPECT_TRUE(dyn.records[0].hasAnimation);
}

TEST_F(WorldMeshBuild, QuadsLieAtTheirTilesRelativeToTheCurrentRoomWithTheirCellsUVs) {
    Put(1, 2, 3, WorldTile(1, 2, WorldTile::kPlain, 0, 0), 2);
    WorldMesh mesh;
    mesh.Build(world, MakeRoomCoord(0, 0), MakeRoomCoord(2, 1), 2);
    ASSERT_EQ(mesh.QuadCount(), 1);
    // Corners top-left, top-right, bottom-left, bottom-right; the foreground's depth.
    float const expected[4][3] = {{272, 24, -5}, {280, 24, -5}, {272, 32, -5}, {280, 32, -5}};
    for (int v = 0; v < 4; ++v) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh.positions[size_t(v) * 3 + i], expected[v][i]) << v << " " << i;
    }
    // The u is the swatch's offset plus column x 8 texels x scale: 0.5 + 1 x 8 / 256. The v does
    // the same with row 2: 0.25 + 16 / 128. Indices 6 and 7 are the fourth corner, one 8-texel
    // cell further on.
    EXPECT_FLOAT_EQ(mesh.tileUVs[0], 0.5f + 8.0f / 256.0f);
    EXPECT_FLOAT_EQ(mesh.tileUVs[1], 0.25f + 16.0f / 128.0f);
    EXPECT_FLOAT_EQ(mesh.tileUVs[6], 0.5f + 16.0f / 256.0f) << "bottom-right u";
    EXPECT_FLOAT_EQ(mesh.tileUVs[7], 0.25f + 24.0f / 128.0f) << "bottom-right v";
}

TEST_F(WorldMeshBuild, ACustomTileDrawsItsVisualEntryWithItsCellTakenModulo256) {
    Put(0, 0, 0, WorldTile(0, 0, WorldTile::kCustom, 0, 0));
    WorldMesh mesh;
    mesh.Build(world, MakeRoomCoord(0, 0), MakeRoomCoord(2, 1), 1);
    ASSERT_EQ(mesh.QuadCount(), 1);
    EXPECT_FLOAT_EQ(mesh.tileUVs[0], 0.5f + 16.0f / 256.0f) << "column 258 draws as column 2";
    // Row 3 is 3 x 8 = 24 texels down.
    EXPECT_FLOAT_EQ(mesh.tileUVs[1], 0.25f + 24.0f / 128.0f);
}

TEST_F(WorldMeshBuild, SubpalettesTakeTheirAtlasEntryAfterTheRegionsRemap) {
    SubpaletteAtlasUVs.push(NVec2(0.0f, 0.5f));
    SubpaletteAtlasUVs.push(NVec2(0.25f, 0.5f));
    SubpaletteAtlasUVs.push(NVec2(0.75f, 0.5f));
    Put(0, 0, 0, WorldTile(1, 0, WorldTile::kPlain, 0, 1));
    Put(0, 0, 1, WorldTile(1, 0, WorldTile::kPlain, 0, 255));
    Put(0, 0, 2, WorldTile(1, 0, WorldTile::kPlain, 0, 9));  // beyond the table
    WorldMesh mesh;
    mesh.Build(world, MakeRoomCoord(0, 0), MakeRoomCoord(2, 1), 1);
    ASSERT_EQ(mesh.QuadCount(), 3);
    // A quad has four corners of two floats, so the three quads start at 0, 8 and 16.
    EXPECT_EQ(mesh.subpaletteUVs[0], 0.25f);
    EXPECT_EQ(mesh.subpaletteUVs[8], 0.0f) << "255: none";
    // The v tells "none" apart from entry 0, whose u is also 0 but whose v is 0.5.
    EXPECT_EQ(mesh.subpaletteUVs[9], 0.0f);
    EXPECT_EQ(mesh.subpaletteUVs[16], 0.0f);
    MapRegion region;
    // The value comes first and the key second: tiles of sub-palette 1 draw with entry 2, whose u
    // is 0.75. The remap applies only through currentRegion, the index into activeRegions.
    region.paletteRemap.insert(2, 1);
    world.activeRegions.push(region);
    world.currentRegion = 0;
    mesh.Build(world, MakeRoomCoord(0, 0), MakeRoomCoord(2, 1), 1);
    EXPECT_EQ(mesh.subpaletteUVs[0], 0.75f) << "remapped from 1 to 2";
}

TEST_F(WorldMeshBuild, AHugeRectWalksOnlyTheRoomsThere) {
    Put(1, 31, 25, WorldTile(1, 0, WorldTile::kPlain, 0, 0));
    WorldMesh mesh;
    // A loop over the coordinates of this rect would meet about 2^64 rooms, and its width does not
    // fit in 32 bits. The tile sits in the last corner of its room, so the room's full extent is
    // walked too.
    mesh.Build(world, MakeRoomCoord(INT32_MIN, INT32_MIN), MakeRoomCoord(INT32_MAX, INT32_MAX), 1);
    EXPECT_EQ(mesh.QuadCount(), 1);
    // Building again replaces the earlier quads, so the count drops to 0 and does not stay at 1.
    mesh.Build(world, MakeRoomCoord(0, 0), MakeRoomCoord(1, 1), 1);
    EXPECT_EQ(mesh.QuadCount(), 0) << "room 1 lies outside the rect 0..0";
}

TEST(WorldMeshFrames, AnimationsStepThroughTheirFramesAndStandStillWithoutTime) {
    SwatchAnimation four;
    for (int i = 0; i < 4; ++i) four.frames.push(SwatchCell(i, 0));
    four.duration = 1.0f;
    EXPECT_EQ(DynWorldMesh::AnimationFrame(four, 10.6f, 0.0f), 2) << "4 x 10.6 = 42.4; 42 mod 4";
    // A quarter phase moves four frames on by one: 42.4 becomes 43.4, and 43 mod 4 is 3.
    EXPECT_EQ(DynWorldMesh::AnimationFrame(four, 10.6f, 0.25f), 3);
    // 4 x 3.0e9 is 1.2e10, too large for a 32-bit integer, so the remainder must be taken before
    // narrowing; 1.2e10 mod 4 is 0.
    EXPECT_EQ(DynWorldMesh::AnimationFrame(four, 3.0e9f, 0.0f), 0) << "a long-running clock";
    SwatchAnimation still = four;
    // NaN needs its own case because it compares false with everything, so a plain "duration <= 0"
    // test would let it through.
    for (float duration : {0.0f, -1.0f, std::nanf("")}) {
        still.duration = duration;
        EXPECT_EQ(DynWorldMesh::AnimationFrame(still, 10.6f, 0.0f), 0) << duration;
    }
    SwatchAnimation none;
    none.duration = 1.0f;
    EXPECT_EQ(DynWorldMesh::AnimationFrame(none, 10.6f, 0.0f), -1) << "no frames: no frame";
}

TEST(WorldMeshFrames, RecordsDrawTheirFrameAndCellZeroOnceDetached) {
    DynWorldMesh dyn;
    AnimatedTileRecord record;
    record.hasAnimation = true;
    for (int i = 0; i < 4; ++i) record.animation.frames.push(SwatchCell(i + 1, 2));
    record.animation.duration = 1.0f;
    record.atlasScaleU = 1.0f / 64.0f;
    record.atlasScaleV = 1.0f / 64.0f;
    dyn.records.push(record);
    // Room for one quad: four corners of three position floats, and of two floats for each set of
    // UVs.
    float positions[12], uvs[8], palettes[8];
    dyn.FillQuads(0, 1, 10.6f, nullptr, positions, uvs, palettes);
    // At 10.6 s the frame is 42 mod 4 = 2, whose cell (3, 2) begins at 3 x 8 = 24 and 2 x 8 = 16
    // texels.
    EXPECT_FLOAT_EQ(uvs[0], 24.0f / 64.0f) << "frame 2 is cell (3, 2)";
    EXPECT_FLOAT_EQ(uvs[1], 16.0f / 64.0f);
    // The record survives detaching and still yields a quad, but with its frames gone it falls
    // back to cell (0, 0).
    dyn.DetachAnimations();
    dyn.FillQuads(0, 1, 10.6f, nullptr, positions, uvs, palettes);
    EXPECT_FLOAT_EQ(uvs[0], 0.0f);
    EXPECT_FLOAT_EQ(uvs[7], 8.0f / 64.0f) << "cell (0, 0), bottom-right v";
}

TEST(WorldSubpaletteAtlas, TheDefinitionsGiveEachSubpalettesFirstTexel) {
    NDefFile root;
    char const xml[] =
        "<Subpalettes Width=\"64\" Height=\"32\"><Subpalette Name=\"A\" X=\"8\" Y=\"4\"/><Subpalette X=\"1\" Y=\"1\"/>"
        "<Subpalette Name=\"B\" X=\"16\" Y=\"0\"/></Subpalettes>";
    root.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    ReadSubpaletteDefinitions(root);
    ASSERT_EQ(SubpaletteAtlasUVs.count, 2u) << "an entry without a name is left out";
    // Positions are divided by the atlas size: 8 / 64 and 4 / 32 are both 0.125. B becomes entry
    // 1, not 2, because the nameless entry takes no index.
    EXPECT_FLOAT_EQ(SubpaletteAtlasUVs[0].x, 0.125f);
    EXPECT_FLOAT_EQ(SubpaletteAtlasUVs[0].y, 0.125f);
    EXPECT_FLOAT_EQ(SubpaletteAtlasUVs[1].x, 0.25f);
    NDefFile none;
    ReadSubpaletteDefinitions(none);
    // Reading an empty definition clears the table, which also leaves the global empty for tests
    // that run afterwards.
    EXPECT_EQ(SubpaletteAtlasUVs.count, 0u);
    EXPECT_FLOAT_EQ(SubpaletteAtlasScale.x, 1.0f / 64.0f) << "the scale stays";
}

}  // namespace
