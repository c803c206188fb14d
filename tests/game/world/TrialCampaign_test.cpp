// The trial campaign as the build packs it: the World reads the map, swatch and sheet that vorkpack
// wrote from data/game, and the room they make holds what the texts draw.
#include <gtest/gtest.h>

#include "NDefMgr.h"
#include "NStreamMgr.h"
#include "TrialCampaign.h"
#include "World.h"

namespace {

// Goes before the names of the map's entity files, as in Trial_EntInst_00000001.ndd for instance
// 1.
NString TrialPrefix() { return NString("Trial_"); }

// Loads the campaign afresh for each test. GoogleTest runs TearDown even when SetUp skips or
// fails, so the shared links and managers are reset in those cases too.
class TrialCampaign : public ::testing::Test {
protected:
    World world;

    void SetUp() override {
        if (!WorldTest::MountGamePackage()) GTEST_SKIP() << "Quenor.npk is not built";
        World::Links links;
        links.getFilePrefix = &TrialPrefix;
        // Set before the load, since reading the map already needs the prefix to find its
        // instances' files.
        World::SetLinks(links);
        ASSERT_TRUE(WorldTest::LoadTrialCampaign(world));
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        NStreamMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
    }
    // Takes tile coordinates in room (0, 0): x from 0 to 31, y from 0 at the top to 25 at the
    // floor.
    uint8_t TypeAt(int x, int y) { return world.GetTileTypeAt(0, 0, x, y, world.currentRect); }
};

TEST_F(TrialCampaign, TheRoomHoldsEveryKindOfTileTheMapDraws) {
    struct Case {
        int x, y, type;
        char const* what;
    } const cases[] = {
        {0, 10, PM_XTT_Solid, "the left wall"},     {31, 5, PM_XTT_Solid, "the right wall"},    {10, 25, PM_XTT_Solid, "the floor"},
        {5, 18, PM_XTT_Ledge, "the one-way ledge"}, {12, 20, PM_XTT_Ladder, "the ladder"},       {11, 13, PM_XTT_Ledge, "the ledge the ladder reaches"},
        {21, 22, PM_XTT_Water, "the pool (animated)"}, {15, 23, PM_XTT_Deadly, "the spikes"},   {23, 16, PM_XTT_Crumbling, "the crumbling bridge"},
        {2, 20, PM_XTT_Soft, "the soft block"},     {7, 21, PM_XTT_Hard, "the hard block"},      {17, 24, PM_XTT_Ice, "the ice"},
        {31, 22, PM_XTT_None, "the door (a passage)"}, {10, 10, PM_XTT_None, "open air"},
    };
    // Each tile was stamped from one quarter of the room: the door at (31, 22) is tile (15, 9) of
    // chunk (1, 1), as 31 = 16 + 15 and 22 = 13 + 9.
    for (Case const& k : cases) EXPECT_EQ(TypeAt(k.x, k.y), k.type) << k.what;
    // PM_XTT_None alone can't tell the door from open air, so its kind is checked too.
    EXPECT_EQ(world.FindTile(0, 0, 31, 22, world.currentRect).kind, WorldTile::kCustom) << "the door is the swatch's custom tile";
}

TEST_F(TrialCampaign, TheSwatchZeroCellIsBlankAndTheMapsExtrasAreRead) {
    ASSERT_EQ(world.swatches.count, 1u);
    WorldSwatch const& swatch = world.swatches[0];
    EXPECT_EQ(swatch.CollisionType(0, 0), PM_XTT_None) << "the cell every new room is filled with never collides";
    ASSERT_EQ(swatch.animations.count, 1u);
    EXPECT_TRUE(swatch.animations[0].randomPhase);
    EXPECT_EQ(swatch.animations[0].frames.count, 2u);
    ASSERT_EQ(swatch.customTiles.count, 1u);
    EXPECT_STREQ(swatch.customTiles[0].name.text, "door");
    EXPECT_FLOAT_EQ(world.fileRegions[0].reviveDelay, 4.0f);
    EXPECT_EQ(world.fileRegions[0].color, NColor32(0x20, 0x30, 0x50, 0xFF));
    // Chunks are indexed column first, so [0][1] is the left quarter that fills the room's rows 13
    // to 25.
    LayoutChunk const& lowerLeft = world.chunks[0][1];
    ASSERT_EQ(lowerLeft.instances.count, 1u);
    EXPECT_EQ(lowerLeft.instances[0].instanceID, 1u);
    EXPECT_EQ(lowerLeft.tagCounters[LayoutChunk::kTagEnemy], 1) << "its spawn point's tag, from Trial_EntInst_00000001.ndd";
    NBitmap sheet;
    ASSERT_TRUE(sheet.LoadBMP("TrialTiles.bmp"));
    EXPECT_EQ(sheet.bytesPerPixel, 1) << "an 8-bit indexed sheet";
    for (int y = 0; y < 8; ++y) {
        // The mask drops the top byte, leaving the three colour bytes to compare.
        for (int x = 0; x < 8; ++x) EXPECT_EQ(sheet.GetPixel(x, y) & 0xFFFFFFu, 0xFF00FFu) << "cell (0, 0) is all mask colour";
    }
}

}  // namespace
