// Maps generated from the test library of data/game, checked the way a player would meet them: by the
// stamped tiles of the rooms.
#include "LevelGenerator.h"

#include <gtest/gtest.h>

#include "GenTestLibrary.h"
#include "LayoutRegion.h"
#include "NDefMgr.h"
#include "NStreamMgr.h"

namespace {

class GeneratedMaps : public ::testing::Test {
protected:
    World world;

    void SetUp() override {
        if (!GenTest::LoadGenTestLibrary(world)) GTEST_SKIP() << "Quenor.npk is not built";
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        NStreamMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
    }
    bool Generate(unsigned int seed, CampaignMap& map, GenerationTarget* target = nullptr, GenerationStats* stats = nullptr) {
        world.rooms.clear();
        NMersenne g(seed);
        return GenerateMapLayout(world, map, g, stats, target);
    }
};

TEST_F(GeneratedMaps, TwoHundredSeedsGiveWholeMaps) {
    int const required[] = {RegionKind::Intro, RegionKind::Middle, RegionKind::Outro, RegionKind::Miniboss, RegionKind::Boss};
    for (unsigned int seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        CampaignMap map = GenTest::GenTestMap();
        ASSERT_TRUE(Generate(seed, map));
        EXPECT_EQ(map.startRoom, MakeRoomCoord(0, 0));

        // Every required region placed once; the rooms are exactly those of the regions.
        for (int kind : required) {
            int n = 0;
            for (uint32_t i = 0; i < world.activeRegions.count; ++i) n += world.activeRegions[i].kind == kind ? 1 : 0;
            EXPECT_EQ(n, 1) << "kind " << kind;
        }
        std::set<GenTest::Room> regionRooms;
        for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
            RoomRect const& b = world.activeRegions[i].bounds;
            for (int x = b.minX; x < b.maxX; ++x)
                for (int y = b.minY; y < b.maxY; ++y) EXPECT_TRUE(regionRooms.insert(GenTest::Room(x, y)).second) << "a room in two regions";
        }
        std::set<GenTest::Room> stamped;
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
            for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next())
                stamped.insert(GenTest::Room(column.node->key, entry.node->key));
        EXPECT_EQ(stamped, regionRooms) << "every chunk lands inside the grid of regions, and fills it";

        // Doors come in pairs: both rooms of every pair hold a door, and no other room does.
        std::set<GenTest::Room> doorRooms;
        for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
            doorRooms.insert(GenTest::Room(world.doorPairs[i].roomA.x, world.doorPairs[i].roomA.y));
            doorRooms.insert(GenTest::Room(world.doorPairs[i].roomB.x, world.doorPairs[i].roomB.y));
        }
        EXPECT_GT(world.doorPairs.count, 0u);
        for (GenTest::Room const& r : stamped) EXPECT_EQ(GenTest::RoomHasDoor(world, r), doorRooms.count(r) == 1) << r.first << "," << r.second;

        EXPECT_EQ(GenTest::ReachableRooms(world, GenTest::Room(0, 0)), stamped) << "every room is reached from the start";
    }
}

// The layout checksums of the first seeds: any change to the generator's draws or to the library shows here.
TEST_F(GeneratedMaps, TheFirstSeedsKeepTheirLayouts) {
    uint32_t const expected[20] = {
        0x2fe1db4eu, 0x963b189cu, 0x82447c7eu, 0xbe481691u, 0x132807ebu, 0x691402dfu, 0x29ba3f34u, 0xb1b312f7u, 0xa6366aa9u, 0x58f45451u,
        0x1d187aefu, 0x0a26ec02u, 0x5d76a9c4u, 0x37adcc08u, 0x3c1d4dfcu, 0xcbe6d5b1u, 0x7a6814f8u, 0x1481f7ccu, 0xfa83ab9bu, 0xce76dc85u,
    };
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        CampaignMap map = GenTest::GenTestMap();
        ASSERT_TRUE(Generate(seed, map));
        EXPECT_EQ(GenTest::LayoutChecksum(world), expected[seed - 1]) << "seed " << seed;
    }
}

// The first name a child of the marker node gives among the listed regions of the loaded library, as a
// definition file: what the campaign's themes choose when the library offers one name.
NString NamedIn(World const& world, NUtilVector<int> const& indices, char const* node, char const* child) {
    for (uint32_t i = 0; i < indices.count; ++i) {
        NDefFileNode const* const marker = world.fileRegions[static_cast<uint32_t>(indices[i])].properties.GetChildByName(NHashedString(node));
        for (NDefFileNodeIter it(marker, NHashedString(child)); it.IsValid(); it.Next()) {
            NString const name = it.Get()->GetKeyValue(NHashedString("Name"));
            if (name.length > 0) return name + ".ndd";
        }
    }
    return NString();
}

// The library names its boss, miniboss and narrator; a map given them places each on a spawn point of
// its area, carrying the mix-in generation adds to it.
TEST_F(GeneratedMaps, TheLibrarysBossMinibossAndNarratorArePlaced) {
    CampaignMap map = GenTest::GenTestMap();
    map.bossTemplate = NamedIn(world, world.bossRoomRegions, "BossRoom", "Boss");
    map.minibossTemplate = NamedIn(world, world.miniBossRoomRegions, "MinibossRoom", "Boss");
    map.introNarrator = map.middleNarrator = map.outroNarrator = NamedIn(world, world.narrativeRegions, "Narrative", "Narrator");
    EXPECT_STREQ(map.bossTemplate.text, "GenTest Golem.ndd");
    EXPECT_STREQ(map.minibossTemplate.text, "GenTest Wisp.ndd");
    EXPECT_STREQ(map.introNarrator.text, "GenTest Wren.ndd");
    struct Expected {
        int kind;
        char const* entity;
        char const* mixIn;
    } const expected[] = {
        {RegionKind::Intro, "GenTest Wren.ndd", "Wren Dialog Stub.ndd"},   {RegionKind::Middle, "GenTest Wren.ndd", "Wren Dialog Stub.ndd"},
        {RegionKind::Outro, "GenTest Wren.ndd", "Wren Dialog Stub.ndd"},   {RegionKind::Miniboss, "GenTest Wisp.ndd", "Event Lock Miniboss.ndd"},
        {RegionKind::Boss, "GenTest Golem.ndd", "Event Lock Boss.ndd"},
    };
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        CampaignMap generated = map;
        ASSERT_TRUE(Generate(seed, generated));
        for (Expected const& e : expected) {
            int placed = 0;
            for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
                MapRegion const& region = world.activeRegions[i];
                if (region.kind != e.kind) continue;
                for (uint32_t s = 0; s < region.spawns.count; ++s) {
                    OpportunitySpawn const& spawn = region.spawns[s];
                    bool entity = false, mixIn = false;
                    for (uint32_t t = 0; t < spawn.Templates.count; ++t) {
                        entity = entity || NString(spawn.Templates[t]).EqualsNoCase(e.entity);
                        mixIn = mixIn || NString(spawn.Templates[t]).EqualsNoCase(e.mixIn);
                    }
                    if (entity && mixIn && spawn.SpawnPointGUID != OpportunitySpawn::kNoSpawnPoint) ++placed;
                }
            }
            EXPECT_EQ(placed, 1) << e.entity << " in a region of kind " << e.kind;
        }
    }
}

TEST_F(GeneratedMaps, TheSameSeedTwiceGivesTheSameMap) {
    CampaignMap a = GenTest::GenTestMap(), b = GenTest::GenTestMap();
    ASSERT_TRUE(Generate(1234, a));
    uint32_t const first = GenTest::LayoutChecksum(world);
    ASSERT_TRUE(Generate(1234, b));
    EXPECT_EQ(GenTest::LayoutChecksum(world), first);
    ASSERT_TRUE(Generate(1235, b));
    EXPECT_NE(GenTest::LayoutChecksum(world), first);
}

}  // namespace
