// Maps generated from the test library of data/game, checked the way a player would meet them: by the
// stamped tiles of the rooms.
#include "LevelGenerator.h"

#include <gtest/gtest.h>

#include "GenTestLibrary.h"
#include "LayoutRegion.h"
#include "NDefMgr.h"
#include "NStreamMgr.h"
#include "WholeMapChecks.h"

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

// Two hundred seeds in four quarters of fifty, so that each stays a short test on a slow machine.
class GeneratedMapQuarters : public GeneratedMaps, public ::testing::WithParamInterface<int> {};

TEST_P(GeneratedMapQuarters, TwoHundredSeedsGiveWholeMaps) {
    unsigned int const first = 1 + 50u * static_cast<unsigned int>(GetParam());
    for (unsigned int seed = first; seed < first + 50; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        CampaignMap map = GenTest::GenTestMap();
        ASSERT_TRUE(Generate(seed, map));
        GenTest::ExpectWholeMap(world, map);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedMapQuarters, ::testing::Range(0, 4));

// The layout checksums of the first seeds: any change to the generator's draws or to the library shows here
// (the option lists count too: their picks draw from the same generator).
TEST_F(GeneratedMaps, TheFirstSeedsKeepTheirLayouts) {
    uint32_t const expected[20] = {
        0x03f667f8u, 0x7798198du, 0x76bcdf68u, 0x99204cc1u, 0x6bcff2fau, 0x6f404cf8u, 0x91e04df4u, 0xf87537d1u, 0xcb2dd758u, 0x8f834081u,
        0x685cbfc9u, 0x20048813u, 0xbc634d13u, 0x2285923eu, 0x721d0ebcu, 0x20db7290u, 0x0ade9b07u, 0xc6d46bbbu, 0xe0d51d0bu, 0xebee6ea4u,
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
