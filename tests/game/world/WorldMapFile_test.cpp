/*
 * Map files assembled byte by byte are fed to two entry points: MapFile, which parses and writes a
 * raw buffer, and World::LoadMap, which finds a file by name and turns it into chunks, regions and
 * instances. The World tests write their bytes into a temporary folder registered with the stream
 * manager, load them by name and inspect the world's containers. They cover what the format
 * versions store differently, how values are converted on the way in, and that a missing or
 * damaged file leaves nothing behind. The last test needs no world: it writes, reads and writes
 * again, then compares the bytes.
 */
#include <gtest/gtest.h>

#include "MapBytes.h"
#include "MapFile.h"
#include "NDefMgr.h"
#include "NStreamMgr.h"
#include "World.h"
#include "support/TestFiles.h"

using WorldTest::Bytes;
using WorldTest::MapHeader;
using WorldTest::PlainEdges;

namespace {

// Completes the names of the definition files a load looks up: instance 0x10 is found as
// Test_EntInst_00000010.ndd.
NString CampaignPrefix() { return NString("Test_"); }

class WorldMapFile : public ::testing::Test {
protected:
    TempFolder folder{"world_map"};
    World world;

    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        // The folder must be registered before a load, because Load hands LoadMap the bare file
        // name and not a path.
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
        World::Links links;
        links.getFilePrefix = &CampaignPrefix;
        World::SetLinks(links);
    }
    // The two managers and World's links are global and outlive the fixture, so they are reset
    // here; otherwise a later test could still search this test's folder.
    void TearDown() override {
        NStreamMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
        World::SetLinks(World::Links());
    }
    // The result of LoadMap is dropped on purpose, since several tests load files that must be
    // refused and judge by the world's contents. The ASSERT ends only this helper, not the test
    // that called it.
    void Load(std::string const& bytes, char const* name = "map.bin") {
        ASSERT_TRUE(WriteFileBytes(folder.Join(name), bytes));
        world.LoadMap(name);
    }
    // Looks up the column and then the row with find, since indexing with [] would create the
    // chunk being asked for and hide its absence.
    LayoutChunk const* Chunk(int x, int y) {
        auto const* column = world.chunks.find(x);
        if (column == nullptr) return nullptr;
        auto const* chunk = column->value.find(y);
        return chunk != nullptr ? &chunk->value : nullptr;
    }
};

// A version 3.1 map of one 16 by 14 chunk whose tiles carry their own position, and one region.
std::string Version31Map() {
    // The arguments are major and minor version, chunk width, chunk height, layers and the number
    // of chunks.
    Bytes b = MapHeader(3, 1, 16, 14, 3, 1);
    b.i32(2).i32(-1).i32(0);  // chunk (2, -1), no instances
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 14; ++y) {
            // The layer runs fastest, then y, then x. Cell and kind repeat the position, so a
            // swapped loop or a surplus byte per tile shows up as a wrong tile. The two 9s are the
            // swatch and sub-palette, which version 3.1 does not store; the test expects 0 for
            // both.
            for (int l = 0; l < 3; ++l) WorldTest::Tile(b, 3, 1, static_cast<int8_t>(x), static_cast<int8_t>(y), static_cast<uint8_t>(l), 9, 9);
        }
    }
    PlainEdges(b);
    // One region: x 3, y 4, width 2, height 1, the colour flag, the colour and the properties.
    b.i32(1).i32(3).i32(4).i32(2).i32(1).u8(1).u32(0x80FF0000u).text("<BossRoom/><Narrative/>");
    return b.s;
}

TEST_F(WorldMapFile, AVersion31MapHasNoSwatchOrSubpaletteBytesAndItsRegionsAreRead) {
    Load(Version31Map());
    LayoutChunk const* chunk = Chunk(2, -1);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->Tile(0, 5, 7), WorldTile(5, 7, 0, 0, 0));
    EXPECT_EQ(chunk->Tile(2, 15, 13), WorldTile(15, 13, 2, 0, 0));
    ASSERT_EQ(world.fileRegions.count, 1u);
    MapRegion const& region = world.fileRegions[0];
    EXPECT_EQ(region.bounds.minX, 3);
    EXPECT_EQ(region.bounds.minY, 4);
    // The maximum is position plus size: 3 + 2 = 5 across and 4 + 1 = 5 down.
    EXPECT_EQ(region.bounds.maxX, 5);
    EXPECT_EQ(region.bounds.maxY, 5);
    EXPECT_TRUE(region.hasColor);
    // 0x80FF0000 holds alpha in its top byte, then red, green and blue: alpha 0x80 is 128 and red
    // 0xFF is 255.
    EXPECT_EQ(region.color, NColor32(255, 0, 0, 128));
    ASSERT_EQ(world.bossRoomRegions.count, 1u);
    ASSERT_EQ(world.narrativeRegions.count, 1u);
    // These lists hold indices into fileRegions, so region 0 can stand in both at once.
    EXPECT_EQ(world.bossRoomRegions[0], 0);
    EXPECT_EQ(world.narrativeRegions[0], 0);
    EXPECT_EQ(world.miniBossRoomRegions.count, 0u);
    // 12 seconds is the delay of a region whose properties have no Crumble setting.
    EXPECT_FLOAT_EQ(region.reviveDelay, 12.0f);
}

TEST_F(WorldMapFile, Version43SubpaletteBytesCountFromOneAnd255MeansNone) {
    Bytes b = MapHeader(4, 3, 16, 14, 1, 1);
    b.i32(0).i32(0).i32(0);
    // With one layer, i walks down column 0 first, so the values 0, 255 and 41 land at rows 0, 1
    // and 2.
    for (int i = 0; i < 16 * 14; ++i) WorldTest::Tile(b, 4, 3, 1, 2, 0, 3, i == 0 ? 0 : (i == 1 ? 255 : 41));
    PlainEdges(b);
    b.i32(0);  // regions; no pair list before 4.4
    Load(b.s);
    LayoutChunk const* chunk = Chunk(0, 0);
    ASSERT_NE(chunk, nullptr);
    // The stored byte is raised by one, 0 to 1 and 41 to 42, while 255 must be left alone: adding
    // one in a byte would wrap it to 0.
    EXPECT_EQ(chunk->Tile(0, 0, 0), WorldTile(1, 2, 0, 3, 1));
    EXPECT_EQ(chunk->Tile(0, 0, 1), WorldTile(1, 2, 0, 3, 255));
    EXPECT_EQ(chunk->Tile(0, 0, 2), WorldTile(1, 2, 0, 3, 42));
    EXPECT_EQ(chunk->Tile(1, 0, 0), WorldTile(0, 0, 0, 0, 0)) << "layers the file lacks stay zero";
}

// 18 file columns are two more than a chunk has, so one goes on either side: file column x lands
// at x - 1, which makes 1 into 0 and 16 into 15, and columns 0 and 17 vanish.
TEST_F(WorldMapFile, WiderChunksAreCentredAndTheirOuterColumnsDropped) {
    Bytes b = MapHeader(5, 1, 18, 14, 3, 1);
    b.i32(0).i32(0).i32(0);
    for (int x = 0; x < 18; ++x) {
        for (int y = 0; y < 14; ++y) {
            for (int l = 0; l < 3; ++l) WorldTest::Tile(b, 5, 1, static_cast<int8_t>(x), static_cast<int8_t>(y), 0, 0, 0);
        }
    }
    PlainEdges(b);
    // The values 1 to 9 differ, so the checks on the first and last byte also prove the order and
    // the starting point.
    for (int i = 0; i < 9; ++i) b.u8(static_cast<uint8_t>(i + 1));
    b.u8(0);
    b.i32(0).i32(0);  // regions, pairs
    Load(b.s);
    LayoutChunk const* chunk = Chunk(0, 0);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->Tile(1, 0, 3).column, 1) << "file column 1 is chunk column 0";
    EXPECT_EQ(chunk->Tile(1, 15, 3).column, 16);
    EXPECT_EQ(chunk->bytes[0], 1);
    EXPECT_EQ(chunk->bytes[8], 9);
}

TEST_F(WorldMapFile, AVersion2MapSkipsItsLegacyBlock) {
    Bytes b = MapHeader(2, 0, 16, 14, 3, 0);
    // The block lies between the header and the region count. A reader that did not skip it would
    // take its region count from these zeros and find no region.
    b.zeros(3072);
    b.i32(1).i32(0).i32(0).i32(1).i32(1);  // one region without colour (before 3.1)
    Load(b.s);
    ASSERT_EQ(world.fileRegions.count, 1u);
    EXPECT_EQ(world.fileRegions[0].bounds.maxX, 1);
    EXPECT_FALSE(world.fileRegions[0].hasColor);
}

TEST_F(WorldMapFile, InstancesAreListedAndSpawnPointTagsCounted) {
    // Instance 0x10 is an enemy spawn point with two tags; 0x11 is not a spawn point; 0x12 has no file.
    NDefFile spawn;
    std::string const spawnXML = "<EntInst Template=\"Enemy Spawn Point\"/><Tag><Tag Name=\"Enemy\"/><Tag Name=\"Flying\"/><Tag Name=\"Other\"/></Tag>";
    spawn.LoadXMLFromText(spawnXML.c_str(), static_cast<int>(spawnXML.size()));
    // Both definitions must be on disk before Load, because the tags are counted during the load.
    ASSERT_TRUE(spawn.SaveNDD(folder.Join("Test_EntInst_00000010.ndd").c_str()));
    NDefFile other;
    std::string const otherXML = "<EntInst Template=\"Crate\"/><Tag><Tag Name=\"Enemy\"/></Tag>";
    other.LoadXMLFromText(otherXML.c_str(), static_cast<int>(otherXML.size()));
    ASSERT_TRUE(other.SaveNDD(folder.Join("Test_EntInst_00000011.ndd").c_str()));
    Bytes b = MapHeader(3, 4, 1, 1, 1, 1);
    b.i32(0).i32(0).i32(3);
    for (uint32_t id : {0x10u, 0x11u, 0x12u}) b.text("a").text("").text("bc").u32(id).u32(7).u32(8).zeros(8);
    WorldTest::Tile(b, 3, 4, 0, 0, 0, 0, 0);
    PlainEdges(b);
    b.i32(0);
    Load(b.s);
    LayoutChunk const* chunk = Chunk(0, 0);
    ASSERT_NE(chunk, nullptr);
    // The instance without a definition file keeps its place in the list; it just adds nothing to
    // the counters.
    ASSERT_EQ(chunk->instances.count, 3u);
    EXPECT_EQ(chunk->instances[2].instanceID, 0x12u);
    EXPECT_EQ(chunk->instances[0].guid, 0xFFFFFFFFu);
    // One and not two: the crate carries an Enemy tag as well, but its template is not a spawn
    // point, so its tags do not count.
    EXPECT_EQ(chunk->tagCounters[LayoutChunk::kTagEnemy], 1);
    EXPECT_EQ(chunk->tagCounters[LayoutChunk::kTagFlying], 1);
    EXPECT_EQ(chunk->tagCounters[LayoutChunk::kTagChest], 0);
}

TEST_F(WorldMapFile, ARegionsCrumbleSettingSetsItsReviveDelay) {
    Bytes b = MapHeader(4, 4, 16, 14, 3, 0);
    // The colour flag is 0, yet the four colour bytes still follow it; leaving them out would
    // shift the properties text.
    b.i32(1).i32(0).i32(0).i32(1).i32(1).u8(0).u32(0).text("<Crumble Revive=\"3.5\"/>");
    b.i32(2).i32(1).i32(2).i32(3).i32(4);  // pairs, ignored
    Load(b.s);
    ASSERT_EQ(world.fileRegions.count, 1u);
    EXPECT_FLOAT_EQ(world.fileRegions[0].reviveDelay, 3.5f);
}

TEST_F(WorldMapFile, AMissingMapLeavesTheWorldEmpty) {
    // GetRoom and the chunk index create what they are asked for, so the world has something to
    // lose when the load fails.
    world.GetRoom(1, 1);
    world.chunks[0][0];
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world.LoadMap("absent.bin"));
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The map file \"absent.bin\" is missing"), std::string::npos) << said;
    EXPECT_EQ(world.rooms.count, 0u);
    ASSERT_TRUE(WriteFileBytes(folder.Join("cut.bin"), Version31Map().substr(0, 40)));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world.LoadMap("cut.bin"));
    std::string const refused = testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("Warning: The map file \"cut.bin\" is refused: "), std::string::npos) << refused;
    EXPECT_EQ(world.chunks.count, 0u);
    world.GetRoom(1, 1);
    world.LoadMap("");
    EXPECT_EQ(world.rooms.count, 1u) << "an empty name changes nothing";
}

TEST_F(WorldMapFile, EveryCutOfASoundFileIsRefusedWhole) {
    std::string const whole = Version31Map();
    // No proper prefix may pass, not even one that lacks just the last byte of the properties. The
    // null third argument shows that the reason is optional.
    for (size_t n = 0; n < whole.size(); ++n) {
        MapFile file;
        EXPECT_FALSE(file.Read(reinterpret_cast<uint8_t const*>(whole.data()), n, nullptr)) << "cut at " << n;
    }
    // Through the World, a sample of the cuts (every field kind is met): nothing of a refused file stays.
    for (size_t n = 0; n < whole.size(); n += n < 64 ? 1 : 61) {
        // A chunk is planted before each load, so a count of 0 means the refusal cleared the world
        // and not that it was empty already. Cuts 0 to 64 are all tried, then one in 61 bytes.
        world.chunks[7][7];
        Load(whole.substr(0, n));
        EXPECT_EQ(world.chunks.count, 0u) << "cut at " << n;
        EXPECT_EQ(world.fileRegions.count, 0u) << "cut at " << n;
    }
    // The whole file must still load after the refusals, so a failed load leaves the world usable.
    Load(whole);
    EXPECT_EQ(world.chunks.count, 1u);
}

TEST_F(WorldMapFile, ImpossibleCountsAndLengthsAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        char const* what;
        std::string bytes;
    };
    // The product of the three sizes is close to 2^96, so it has to be checked without multiplying
    // blindly in 64 bits.
    Bytes hugeTiles = MapHeader(5, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 1);
    Bytes hugeChunks = MapHeader(5, 1, 16, 14, 3, 0x7FFFFFFF);
    Bytes negativeChunks = MapHeader(5, 1, 16, 14, 3, -1);
    Bytes hugeInstances = MapHeader(3, 1, 1, 1, 1, 1);
    hugeInstances.i32(0).i32(0).i32(0x7FFFFFFF);
    Bytes hugeText = MapHeader(3, 1, 1, 1, 1, 1);
    // A length this close to 2^32 wraps when a position is added in 32 bits: 0xFFFFFFF0 + 16 is 0,
    // which would look as if it fitted in the file.
    hugeText.i32(0).i32(0).i32(1).u32(0xFFFFFFF0u).zeros(64);
    Bytes hugeRegions = MapHeader(3, 1, 1, 1, 1, 0);
    // A region has at least four 4-byte integers, and 0x10000000 x 16 is 2^32, which is 0 in 32
    // bits.
    hugeRegions.i32(0x10000000);
    Bytes hugeProperties = MapHeader(3, 1, 1, 1, 1, 0);
    hugeProperties.i32(1).i32(0).i32(0).i32(1).i32(1).u8(0).u32(0).u32(0x7FFFFFFFu).text("x");
    Case const cases[] = {
        {"tiles per chunk beyond 64 bits", hugeTiles.s},   {"chunk count", hugeChunks.s},   {"negative chunk count", negativeChunks.s},
        {"instance count", hugeInstances.s},               {"blob length", hugeText.s},      {"region count", hugeRegions.s},
        {"properties length", hugeProperties.s},
    };
    for (Case const& k : cases) {
        MapFile file;
        std::string why;
        EXPECT_FALSE(file.Read(reinterpret_cast<uint8_t const*>(k.bytes.data()), k.bytes.size(), &why)) << k.what;
        EXPECT_FALSE(why.empty()) << k.what;
        Load(k.bytes);
        EXPECT_EQ(world.chunks.count, 0u) << k.what;
    }
}

TEST(WorldMapFileFormat, WritingWhatWasReadGivesTheSameBytesInEveryVersion) {
    // The first pair spells out its type because bare braces alone give auto nothing to deduce
    // from.
    for (auto version : {std::pair<int, int>{2, 0}, {3, 1}, {3, 4}, {4, 3}, {4, 4}, {5, 0}, {5, 1}}) {
        MapFile map;
        map.major = static_cast<uint8_t>(version.first);
        map.minor = static_cast<uint8_t>(version.second);
        map.width = 2;
        map.height = 3;
        map.layers = 2;
        MapFileChunk chunk;
        chunk.x = -4;
        chunk.y = 9;
        MapFileInstance instance;
        instance.id = 0xABCD;
        // Fields are filled only from the version that stores them: swatches from 3.2, the third
        // blob from 3.4, sub-palettes from 4.3, pairs from 4.4 and the chunk's bytes from 5.0.
        if (map.AtLeast(3, 4)) instance.blobs[2] = "third";
        chunk.instances.push_back(instance);
        for (int i = 0; i < 12; ++i) {
            MapFileTile tile;
            tile.column = static_cast<int8_t>(-i);
            tile.row = static_cast<int8_t>(i);
            tile.kind = static_cast<uint8_t>(i % 4);
            if (map.AtLeast(3, 2)) tile.swatch = 1;
            if (map.AtLeast(4, 3)) tile.subpalette = 255;
            chunk.tiles.push_back(tile);
        }
        // The extra 0x50 must survive too, since the comparison is of whole files: a reader that
        // kept only the bits it knows would fail it.
        chunk.edges[1].flags = MapFileEdge::kHasRoom | MapFileEdge::kHasMap | MapFileEdge::kHasCheckpoint | MapFileEdge::kHasPoint | 0x50;
        chunk.edges[1].map = "Next";
        chunk.edges[1].checkpoint = "Start";
        if (map.AtLeast(5, 0)) chunk.bytes[4] = 4;
        map.chunks.push_back(chunk);
        MapFileRegion region;
        region.properties = map.AtLeast(3, 1) ? "<Narrative/>" : "";
        map.regions.push_back(region);
        if (map.AtLeast(4, 4)) map.pairs.push_back({1, 2});
        std::string bytes;
        map.Write(bytes);
        MapFile back;
        std::string why;
        ASSERT_TRUE(back.Read(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), &why)) << why;
        std::string again;
        back.Write(again);
        // Comparing bytes covers the fields no check names. The two checks after it read the
        // parsed values, which guards against a writer and reader that agree on losing something.
        EXPECT_EQ(again, bytes) << version.first << "." << version.second;
        EXPECT_EQ(back.chunks[0].edges[1].checkpoint, "Start");
        EXPECT_EQ(back.chunks[0].tiles[11].column, -11);
    }
}

}  // namespace
