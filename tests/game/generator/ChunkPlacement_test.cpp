#include "ChunkPlacement.h"

#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

namespace {

int const L = CellFlags::OpenLeft, T = CellFlags::OpenTop, B = CellFlags::OpenBottom;

// One room whose four cells are set by hand, and a World holding the library.
struct Fixture {
    World world;
    CampaignMap map;
    NUtilVector<LayoutRegion> regions;
    LayoutRegion region{0, 0, 1, 1};
    ChunkCatalogue catalogue;
    CellPatternCounts footprints;
    NUtilVector<LayoutChunk const*> placed;

    Fixture() {
        map.campaignName = NHashedString("City");
        // A room split into a left and a right column: each column open top to bottom.
        region.CellAt(0, 0) = B;
        region.CellAt(0, 1) = T;
        region.CellAt(1, 0) = B;
        region.CellAt(1, 1) = T;
        regions.push(region);
    }
    bool Place(NMersenne& g, GenerationTarget* target = nullptr, GenerationStats const* stats = nullptr) {
        BuildChunkCatalogue(world, catalogue);
        placed.setSize(0);
        return PlaceRegionChunks(world, region, map, g, regions, stats, target, catalogue, footprints, placed);
    }
    // One single chunk for the upper cells and one for the lower, at library column 4.
    void AddSingles() {
        GenTest::AddChunk(world, CellFlags::OpenBottom, 4, 0);
        GenTest::AddChunk(world, CellFlags::OpenTop, 4, 1);
    }
    // The library position of the chunk whose tiles went into the cell (read from the marked tiles).
    RoomCell ChunkIn(int cx, int cy) {
        RoomAndOffset const r = SplitRoomCell(RoomCell{cx, cy});
        WorldTile const& t = world.FindRoom(r.roomX, r.roomY).Tile(1, r.offsetX * 16 + 3, r.offsetY * 12 + 5);
        return RoomCell{t.column, t.row};
    }
};

TEST(ChunkPlacement, AStructureOfTwoStackedChunksFillsAColumnInOnePick) {
    int structureUsed = 0;
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        Fixture f;
        // Library: a two-chunk structure at (0, 0) / (0, 1) matching one column, and single chunks of each kind.
        GenTest::AddChunk(f.world, B, 0, 0);
        GenTest::AddChunk(f.world, T, 0, 1);
        GenTest::AddFileRegion(f.world, RoomRect(0, 0, 1, 2), {});
        f.AddSingles();
        NMersenne g(seed);
        ASSERT_TRUE(f.Place(g));
        EXPECT_EQ(f.placed.count, 4u);
        if (f.ChunkIn(0, 0).x == 0 || f.ChunkIn(1, 0).x == 0) ++structureUsed;
        // Wherever the structure went, its two halves are one above the other.
        for (int cx = 0; cx < 2; ++cx) {
            RoomCell const top = f.ChunkIn(cx, 0), bottom = f.ChunkIn(cx, 1);
            if (top.x == 0) EXPECT_TRUE(bottom.x == 0 && bottom.y == 1) << seed;
            if (bottom.x == 0) EXPECT_TRUE(top.x == 0 && top.y == 0) << seed;
        }
    }
    EXPECT_GT(structureUsed, 0);
}

TEST(ChunkPlacement, AStructureThatWouldLeaveTheRegionIsNeverUsed) {
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        Fixture f;
        // A structure of three stacked chunks cannot fit a region two cells tall.
        GenTest::AddChunk(f.world, B, 0, 0);
        GenTest::AddChunk(f.world, T, 0, 1);
        GenTest::AddChunk(f.world, T, 0, 2);
        GenTest::AddFileRegion(f.world, RoomRect(0, 0, 1, 3), {});
        f.AddSingles();
        NMersenne g(seed);
        ASSERT_TRUE(f.Place(g));
        for (int cx = 0; cx < 2; ++cx)
            for (int cy = 0; cy < 2; ++cy) EXPECT_EQ(f.ChunkIn(cx, cy).x, 4) << seed;
    }
}

TEST(ChunkPlacement, FreshChunksComeBeforeUsedOnes) {
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        Fixture f;
        // Two chunks for the upper cells, two for the lower: each is used exactly once.
        GenTest::AddChunk(f.world, B, 0, 0);
        GenTest::AddChunk(f.world, B, 1, 0);
        GenTest::AddChunk(f.world, T, 2, 0);
        GenTest::AddChunk(f.world, T, 3, 0);
        NMersenne g(seed);
        ASSERT_TRUE(f.Place(g));
        EXPECT_NE(f.ChunkIn(0, 0).x, f.ChunkIn(1, 0).x) << seed;
        EXPECT_NE(f.ChunkIn(0, 1).x, f.ChunkIn(1, 1).x) << seed;
    }
}

TEST(ChunkPlacement, StampedRoomsTakeTwelveUpperAndFourteenLowerRowsAndNumberTheirInstances) {
    Fixture f;
    LayoutChunk upper = GenTest::MarkedChunk(B, 0, 0), lower = GenTest::MarkedChunk(T, 1, 0);
    for (int x = 0; x < 16; ++x) {
        upper.Tile(0, x, 12) = upper.Tile(0, x, 13) = WorldTile{9, 9, 0, 0, 0};  // rows the upper cell never takes
        lower.Tile(2, x, 13) = WorldTile{7, 7, 0, 0, 0};
    }
    for (int i = 0; i < 4; ++i) {
        RoomEntityInstance e;
        e.instanceID = 100u + static_cast<uint32_t>(i);
        lower.instances.push(e);
    }
    f.world.chunks[0][0] = upper;
    f.world.chunks[1][0] = lower;
    NMersenne g(5);
    ASSERT_TRUE(f.Place(g));
    WorldRoom const& room = f.world.FindRoom(0, 0);
    for (int x = 0; x < 32; ++x) {
        for (int layer = 0; layer < 3; ++layer) {
            for (int y = 0; y < 12; ++y) EXPECT_EQ(room.Tile(layer, x, y).column, 0) << x << "," << y;
            for (int y = 12; y < 25; ++y) EXPECT_EQ(room.Tile(layer, x, y).column, 1) << x << "," << y;
        }
        EXPECT_EQ(room.Tile(2, x, 25).column, 7) << "the lower cell's last chunk row is the room's last";
    }
    // Two lower cells, four instances each: GUIDs carry the instance index, the cell x and the cell y.
    ASSERT_EQ(room.instances.count, 8u);
    for (uint32_t i = 0; i < room.instances.count; ++i) {
        RoomEntityInstance const& e = room.instances[i];
        EXPECT_EQ(e.instanceID, 100u + i % 4);
        EXPECT_EQ(e.guid, MakeStampedGUID(i % 4, e.cell));
        EXPECT_EQ(e.cell.y, 1);
    }
    EXPECT_EQ(MakeStampedGUID(3, RoomCell{21, 7}), 3u * 65536u + 21u * 256u + 7u);
    EXPECT_EQ(MakeStampedGUID(0x1FF, RoomCell{-1, -2}), 0xFFFFFEu) << "the lowest 8 bits of each";
}

TEST(ChunkPlacement, TheWantedChunkIsFoundAndPlacingTheRegionAgainForgetsIt) {
    Fixture f;
    GenTest::AddChunk(f.world, B, 0, 0);
    GenTest::AddChunk(f.world, T, 3, 4);
    GenerationTarget target;
    target.mapName = NHashedString("City");
    target.chunkX = 3;
    target.chunkY = 4;
    NMersenne g(1);
    ASSERT_TRUE(f.Place(g, &target));
    EXPECT_TRUE(target.found);
    EXPECT_EQ(target.foundRoom.x, 0);
    EXPECT_EQ(target.foundRoom.y, 0);
    // On another map the same chunk is not what is wanted.
    target.mapName = NHashedString("Hive");
    ASSERT_TRUE(f.Place(g, &target));
    EXPECT_FALSE(target.found) << "the region that held it was rebuilt";
}

TEST(ChunkPlacement, ACellNoChunkFitsFailsThePlacementAndSaysSo) {
    struct Case {
        char const* what;
        int upperFlags;
        char const* marker;
    } const cases[] = {
        {"no chunk has the cell's openings", L, nullptr},
        {"the only chunk is kept for the boss arena", B, "BossRoom"},
    };
    for (Case const& k : cases) {
        Fixture f;
        GenTest::AddChunk(f.world, k.upperFlags, 0, 0);
        GenTest::AddChunk(f.world, T, 1, 0);
        if (k.marker != nullptr) GenTest::AddFileRegion(f.world, RoomRect(0, 0, 1, 1), {k.marker});
        NMersenne g(1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(f.Place(g)) << k.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("no layout chunk fits"), std::string::npos) << k.what;
    }
}

TEST(ChunkPlacement, FixedAreasTakeChunksOnlyFromTheirOwnMapFileRegion) {
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        Fixture f;
        f.region.kind = RegionKind::Boss;
        f.regions[0].kind = RegionKind::Boss;
        f.map.bossRegion = 1;
        GenTest::AddChunk(f.world, B, 0, 0);
        GenTest::AddChunk(f.world, T, 0, 1);
        GenTest::AddChunk(f.world, B, 5, 0);
        GenTest::AddChunk(f.world, T, 5, 1);
        GenTest::AddFileRegion(f.world, RoomRect(0, 0, 1, 2), {});            // region 0: a structure
        GenTest::AddFileRegion(f.world, RoomRect(5, 0, 6, 2), {"BossRoom"});  // region 1: the boss's
        NMersenne g(seed);
        ASSERT_TRUE(f.Place(g));
        for (int cx = 0; cx < 2; ++cx)
            for (int cy = 0; cy < 2; ++cy) EXPECT_GE(f.ChunkIn(cx, cy).x, 5) << seed;
    }
}

}  // namespace
