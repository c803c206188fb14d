// The challenge rooms of Quenor's four lands over the generator's catalogue of seeds (the hundred of the
// lands' map checks): a challenge room stays shut while a foe holding its lock lives, so the hero's sword
// must reach each such foe, where it is some seconds after he has come in, from a floor of the room that he
// reaches by his own moves. One that hangs out of reach would shut him in for good.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ChallengeFoeReach.h"
#include "GenTestLibrary.h"
#include "LevelGenerator.h"
#include "NDefMgr.h"
#include "NStreamMgr.h"
#include "World.h"
#include "support/TestFiles.h"

namespace {

struct ChallengeLand {
    char const* name;
    // Foes that must be among those the check meets, so that it never passes for want of them.
    std::vector<char const*> met;
};

ChallengeLand const kChallengeLands[] = {
    {"City", {"City Watchman.ndd", "City Lampmoth.ndd"}},
    {"Wilderness", {"Wilderness Bramblecrawler.ndd", "Wilderness Crow.ndd"}},
    {"Catacombs", {"Catacombs Skeleton.ndd", "Catacombs Skull Spitter.ndd"}},
    {"Hive", {"Hive Grub.ndd", "Hive Drone.ndd"}},
};

constexpr unsigned int kFirstCatalogueSeed = 1u;
constexpr unsigned int kCatalogueSeeds = 100u;

NString LandPrefabPrefix() { return NString("QP_"); }

class ChallengeRoomFoes : public ::testing::TestWithParam<ChallengeLand> {
protected:
    World world;

    void SetUp() override {
        std::string const package = ProgramFolder() + "/Quenor.npk";
        if (!PathExists(package) || !NStreamMgr::GetInstance()->AddPackage(package.c_str())) GTEST_SKIP() << "Quenor.npk not built";
        World::Links links;
        links.getFilePrefix = &LandPrefabPrefix;
        World::SetLinks(links);
        std::string const land = GetParam().name;
        world.LoadMap((land + ".map").c_str());
        ASSERT_GT(world.chunks.count, 0u) << land;
        // The land's swatch gives the chunks' tiles their collision types, as the campaign loads it.
        WorldSwatch swatch;
        world.LoadSwatchCollision((land + "Tiles.col").c_str(), swatch);
        world.LoadSwatchCustomTiles((land + "Tiles.cus").c_str(), swatch);
        world.swatches.push(swatch);
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        NStreamMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
    }

    // The hero's full jump in pixels, from his tuning as the game packs it (0 when the definition is missing).
    static int JumpPixels() {
        NDefFileNode const* const player = NDefMgr::GetInstance()->GetDefFile(NHashedString("entities/Player.ndd"));
        NDefFileNode const* const jump = player->GetChildByName(NHashedString("Physics"))->GetChildByName(NHashedString("Constants"))->GetChildByName(NHashedString("Jump"));
        return jump->dummy ? 0 : jump->GetKeyValue(NHashedString("Height")).ToInt();
    }
};

TEST_P(ChallengeRoomFoes, EveryFoeHoldingTheRoomShutIsWithinASwingFromAFloorTheHeroReaches) {
    int const jump = JumpPixels();
    ASSERT_GT(jump, 0) << "the hero's tuning names his jump";
    std::map<std::string, int> met;
    int rooms = 0, foes = 0, faults = 0;
    for (unsigned int seed = kFirstCatalogueSeed; seed < kFirstCatalogueSeed + kCatalogueSeeds; ++seed) {
        world.rooms.clear();
        CampaignMap map = GenTest::GenTestMap();
        map.campaignName = NHashedString(GetParam().name);
        NMersenne generator(seed);
        ASSERT_TRUE(GenerateMapLayout(world, map, generator, nullptr, nullptr)) << GetParam().name << " seed " << seed;
        int challengeRooms = 0;
        for (GenTest::ChallengeFoeReach::Foe const& foe : GenTest::ChallengeFoeReach(world, "QP_", jump).Foes(challengeRooms)) {
            ++foes;
            ++met[foe.name];
            if (!foe.reached && ++faults <= 5) ADD_FAILURE() << GetParam().name << " seed " << seed << ": " << foe.Describe() << " is out of the hero's reach";
        }
        rooms += challengeRooms;
    }
    EXPECT_EQ(faults, 0) << "locking foes out of reach, of " << foes << " in " << rooms << " challenge rooms";
    for (char const* name : GetParam().met) EXPECT_GT(met[name], 0) << name << " holds no challenge room in the catalogue";
}

INSTANTIATE_TEST_SUITE_P(Lands, ChallengeRoomFoes, ::testing::ValuesIn(kChallengeLands),
                         [](testing::TestParamInfo<ChallengeLand> const& info) { return std::string(info.param.name); });

}  // namespace
