/*
 * Three small binary formats that fill a swatch, its collision grid, custom tiles and animations,
 * are built in memory and loaded. The World tests write the bytes into a temporary folder that the
 * stream manager searches, then call the matching load function with the bare name and a swatch to
 * fill. One test calls the three file readers directly with impossible counts. Together they pin
 * down the field order and one rule for failures: a swatch changes only when its file was read
 * whole, and otherwise keeps what it had.
 */
#include <gtest/gtest.h>

#include "MapBytes.h"
#include "NStreamMgr.h"
#include "SwatchFiles.h"
#include "TileRules.h"
#include "World.h"
#include "support/TestFiles.h"

using WorldTest::Bytes;

namespace {

class WorldSwatchFiles : public ::testing::Test {
protected:
    TempFolder folder{"world_swatch"};
    World world;
    WorldSwatch swatch;

    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    void TearDown() override { NStreamMgr::DestroyInstance(); }
    // Returns the name so that a call can stand inside the load's argument list. It uses EXPECT
    // because gtest's ASSERT macros work only in functions returning void.
    char const* Put(char const* name, std::string const& bytes) {
        EXPECT_TRUE(WriteFileBytes(folder.Join(name), bytes));
        return name;
    }
};

std::string Collision16x8() {
    Bytes b;
    b.u8(1).u8(0).u32(16).u32(8);
    // The byte at index i holds i, so a value read back names the position it came from.
    for (int i = 0; i < 128; ++i) b.u8(static_cast<uint8_t>(i));
    return b.s;
}

std::string TwoCustomTiles() {
    Bytes b;
    b.u8(1).u8(0).i32(2);
    // A tile is its name, its definition and a count of entries; an entry is its name, its
    // definition and a cell of two integers. "plain" has no definition of its own, while "door"
    // chooses an entry for each purpose.
    b.text("plain").text("").i32(2).text("a").text("").i32(4).i32(5).text("b").text("<X/>").i32(6).i32(7);
    b.text("door").text("<Replace Visual=\"1\" Collision=\"0\"/>").i32(2).text("shut").text("").i32(8).i32(9).text("open").text("").i32(10).i32(11);
    return b.s;
}

std::string ThreeFrameAnimation() {
    Bytes b;
    // The frame count and three cells come first, then the duration and the phase flag. The flag
    // is 2 to show that the reader does not insist on 1.
    b.u8(1).u8(0).i32(1).text("water").i32(3).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).f32(0.75f).u8(2);
    return b.s;
}

TEST_F(WorldSwatchFiles, TheCollisionGridIsReadColumnByColumn) {
    world.LoadSwatchCollision(Put("tiles.col", Collision16x8()), swatch);
    EXPECT_EQ(swatch.countA, 16u);
    EXPECT_EQ(swatch.countB, 8u);
    ASSERT_EQ(swatch.collision.count, 128u);
    // With A = 16, column 2 and row 3 are found at 2 x 16 + 3 = 35. Reading row by row would look
    // elsewhere and give another value.
    EXPECT_EQ(swatch.CollisionType(2, 3), 35) << "byte c x A + r";
}

TEST_F(WorldSwatchFiles, CustomTilesKeepTheirEntriesAndAnEmptyDefinitionResolvesToEntryZero) {
    world.LoadSwatchCustomTiles(Put("tiles.cus", TwoCustomTiles()), swatch);
    ASSERT_EQ(swatch.customTiles.count, 2u);
    SwatchCustomTile const& plain = swatch.customTiles[0];
    EXPECT_STREQ(plain.name.text, "plain");
    EXPECT_EQ(plain.definition.children.count, 0u);
    ASSERT_EQ(plain.entries.count, 2u);
    EXPECT_EQ(plain.entries[1].definition.children.count, 1u);
    SwatchCell cell;
    // Without a Replace element there is nothing to choose by, so entry 0 and its cell (4, 5) are
    // used.
    ASSERT_TRUE(ResolveCustomTileCell(plain, kCustomTileForDrawing, cell));
    EXPECT_EQ(cell, SwatchCell(4, 5));
    SwatchCustomTile const& door = swatch.customTiles[1];
    ASSERT_TRUE(ResolveCustomTileCell(door, kCustomTileForDrawing, cell));
    // Visual="1" picks the entry "open" for drawing, and Collision="0" below picks "shut", so the
    // same tile looks and collides differently.
    EXPECT_EQ(cell, SwatchCell(10, 11));
    ASSERT_TRUE(ResolveCustomTileCell(door, kCustomTileForCollision, cell));
    EXPECT_EQ(cell, SwatchCell(8, 9));
}

TEST_F(WorldSwatchFiles, AnAnimationReadsItsFramesBeforeItsDuration) {
    world.LoadSwatchAnimations(Put("tiles.ani", ThreeFrameAnimation()), swatch);
    ASSERT_EQ(swatch.animations.count, 1u);
    SwatchAnimation const& water = swatch.animations[0];
    ASSERT_EQ(water.frames.count, 3u);
    EXPECT_EQ(water.frames[2], SwatchCell(5, 6));
    EXPECT_FLOAT_EQ(water.duration, 0.75f);
    EXPECT_TRUE(water.randomPhase) << "any byte but 0 is true";
}

TEST_F(WorldSwatchFiles, MissingFilesLeaveTheSwatchAsItWas) {
    // Real data is loaded first, so the checks after the failed loads can tell a kept swatch from
    // an emptied one.
    EXPECT_TRUE(world.LoadSwatchCollision(Put("tiles.col", Collision16x8()), swatch));
    EXPECT_TRUE(world.LoadSwatchAnimations(Put("tiles.ani", ThreeFrameAnimation()), swatch));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world.LoadSwatchCollision("absent.col", swatch));
    EXPECT_FALSE(world.LoadSwatchCustomTiles("absent.cus", swatch));
    EXPECT_FALSE(world.LoadSwatchAnimations("absent.ani", swatch));
    EXPECT_FALSE(world.LoadSwatchAnimations("", swatch));  // none named: nothing to say
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(swatch.collision.count, 128u);
    EXPECT_EQ(swatch.customTiles.count, 0u);
    EXPECT_EQ(swatch.animations.count, 1u);
    // A named file that is not there is shipped data gone: said on standard error, naming it.
    for (char const* named : {"collision file \"absent.col\" is missing", "custom-tile file \"absent.cus\" is missing", "animation file \"absent.ani\" is missing"}) {
        EXPECT_NE(said.find(named), std::string::npos) << named << " in " << said;
    }
}

TEST_F(WorldSwatchFiles, EveryCutOfASoundFileIsRefusedWholeAndTheSwatchKept) {
    std::string const grid = Collision16x8();
    for (size_t n = 0; n < grid.size(); ++n) {
        WorldSwatch kept;
        // The swatch starts as a valid 1 by 1 grid that differs from the file's 16 by 8, so even
        // an early write to one of the counts would be noticed.
        kept.countA = 1;
        kept.countB = 1;
        kept.collision.push(7);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(world.LoadSwatchCollision(Put("cut.col", grid.substr(0, n)), kept));
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Warning: The tiles' collision file \"cut.col\" is refused: "), std::string::npos) << said;
        EXPECT_EQ(kept.countA, 1u) << n;
        ASSERT_EQ(kept.collision.count, 1u) << n;
        EXPECT_EQ(kept.collision[0], 7) << n;
    }
    std::string const tiles = TwoCustomTiles();
    for (size_t n = 0; n < tiles.size(); ++n) {
        WorldSwatch kept;
        // One tile is kept against the file's two, and further down two animations against the
        // file's one. As the numbers differ, appended or replaced items would show in the count.
        kept.customTiles.push(SwatchCustomTile());
        world.LoadSwatchCustomTiles(Put("cut.cus", tiles.substr(0, n)), kept);
        EXPECT_EQ(kept.customTiles.count, 1u) << n;
    }
    std::string const frames = ThreeFrameAnimation();
    for (size_t n = 0; n < frames.size(); ++n) {
        WorldSwatch kept;
        kept.animations.push(SwatchAnimation());
        kept.animations.push(SwatchAnimation());
        world.LoadSwatchAnimations(Put("cut.ani", frames.substr(0, n)), kept);
        EXPECT_EQ(kept.animations.count, 2u) << n;
    }
}

TEST_F(WorldSwatchFiles, ImpossibleCountsAreRefusedBeforeAnythingIsAllocated) {
    Bytes hugeGrid;
    // In 32 bits 0xFFFFFFFF x 0xFFFFFFFF comes out as 1, which the 16 bytes that follow would
    // satisfy, so the product has to be taken more widely.
    hugeGrid.u8(1).u8(0).u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).zeros(16);
    Bytes hugeTiles;
    hugeTiles.u8(1).u8(0).i32(0x7FFFFFFF).zeros(64);
    Bytes negativeEntries;
    // Taken as unsigned, -5 would be 4294967291 entries, so the sign matters as well as the size.
    negativeEntries.u8(1).u8(0).i32(1).text("").text("").i32(-5).zeros(64);
    Bytes hugeFrames;
    // A frame is a cell of 8 bytes, and 0x20000000 x 8 is 2^32, which is 0 in 32 bits.
    hugeFrames.u8(1).u8(0).i32(1).text("w").i32(0x20000000).zeros(64);
    Bytes hugeName;
    // A length of 0xFFFFFFFF becomes 0 in 32 bits once a single byte is added to it.
    hugeName.u8(1).u8(0).i32(1).u32(0xFFFFFFFFu).zeros(64);
    SwatchCollisionFile collision;
    SwatchCustomFile custom;
    SwatchAnimationFile animation;
    EXPECT_FALSE(collision.Read(reinterpret_cast<uint8_t const*>(hugeGrid.s.data()), hugeGrid.s.size(), nullptr));
    EXPECT_FALSE(custom.Read(reinterpret_cast<uint8_t const*>(hugeTiles.s.data()), hugeTiles.s.size(), nullptr));
    EXPECT_FALSE(custom.Read(reinterpret_cast<uint8_t const*>(negativeEntries.s.data()), negativeEntries.s.size(), nullptr));
    EXPECT_FALSE(animation.Read(reinterpret_cast<uint8_t const*>(hugeFrames.s.data()), hugeFrames.s.size(), nullptr));
    EXPECT_FALSE(animation.Read(reinterpret_cast<uint8_t const*>(hugeName.s.data()), hugeName.s.size(), nullptr));
    // The same grid through the World: both the data and the dimensions must stay at zero, since
    // dimensions without data would let a lookup run past the grid.
    world.LoadSwatchCollision(Put("huge.col", hugeGrid.s), swatch);
    EXPECT_EQ(swatch.collision.count, 0u);
    EXPECT_EQ(swatch.countA, 0u);
}

}  // namespace
