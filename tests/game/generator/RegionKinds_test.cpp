// What regions become and receive: side-room kinds by their weights along the map, the spawn points each
// kind needs, the map region's seed, music and palettes, and the option list each kind resolves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DefinitionTestSupport.h"
#include "NStringMgr.h"
#include "RegionKinds.h"
#include "World.h"

namespace {

// A one-room region in row 0 at column x. The tests mostly choose x equal to the region's index,
// so that exits and door pairs can name a region by its column.
LayoutRegion Region(int x, int kind, int flags = 0) {
    LayoutRegion r(x, 0, 1, 1);
    r.kind = kind;
    r.flags = flags;
    return r;
}

// The roulette over weights (in the order shop, outpost, treasure, inn; a weight of 0 is left out) that
// a fraction lands on.
int Landed(std::vector<std::pair<int, double> > const& weights, float r) {
    double total = 0.0;
    for (auto const& w : weights) total += w.second;
    double sum = 0.0;
    for (auto const& w : weights) {
        sum += w.second;
        // The comparison is strict, so a mark that falls exactly on a running sum goes to the next
        // entry. With three weights of 10000 and r = 0.5 the mark is 15000: the first sum, 10000,
        // stays below it and the second, 20000, passes, so the second kind is returned.
        if (sum > total * r) return w.first;
    }
    // Reached only when no running sum passes the mark, as with a fraction of 1. The list must not
    // be empty.
    return weights.back().first;
}

// Replays the choice by hand. A twin generator with the same seed yields the fractions the code
// under test draws, and Landed turns each into the kind expected from the weights worked out for
// that region.
TEST(SideRoomKindsTest, AKindIsTenTimesLessLikelyEachTimeAndAnInnGrowsWithProgress) {
    // Regions: 0 path, 1 path, 2 side off 0, 3 side off 1, 4 miniboss, 5 path, 6 side off 5, 7 boss, 8 side off 7.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        NUtilVector<LayoutRegion> regions;
        regions.push(Region(0, RegionKind::Path));
        regions.push(Region(1, RegionKind::Path));
        LayoutRegion side = Region(0, RegionKind::Side, LayoutRegion::SideRoom);
        // The side room lies in row 1, directly below path room (0, 0), so its upward exit leads
        // into region 0.
        side.bounds = RoomRect(0, 1, 1, 2);
        side.AddExit(0, 1, Direction::Up);  // into room (0, 0): region 0
        regions.push(side);
        side.bounds = RoomRect(1, 1, 2, 2);
        // One object is refilled for each side region, so the exits of the previous one have to go
        // first. Otherwise this room would still lead to region 0.
        side.exits.free();
        // The first exit leads into no region on purpose: the position along the path has to come
        // from the exit that does reach one.
        side.AddExit(1, 1, Direction::Down);  // room (1, 2): nothing
        side.AddExit(1, 1, Direction::Up);    // room (1, 0): region 1
        regions.push(side);
        regions.push(Region(4, RegionKind::Miniboss));
        regions.push(Region(5, RegionKind::Path));
        side.bounds = RoomRect(5, 1, 6, 2);
        side.exits.free();
        side.AddExit(5, 1, Direction::Up);
        regions.push(side);
        regions.push(Region(7, RegionKind::Boss));
        side.bounds = RoomRect(7, 1, 8, 2);
        side.exits.free();
        side.AddExit(7, 1, Direction::Up);
        regions.push(side);

        NMersenne generator(seed);
        NMersenne twin(seed);
        // The pair list is empty because these side rooms are joined by exits, not by doors.
        AssignSideRoomKinds(regions, NUtilVector<DoorPair>(), generator);

        // m = 4, b = 7. Region 2: a = 0, f = 0: no inn. Region 3: a = 1, f = 1/3, first half.
        int const first = Landed({{8, 10000}, {10, 10000}, {14, 10000}}, twin.RandomFloat());
        EXPECT_EQ(regions[2].kind, first) << seed;
        std::vector<std::pair<int, double> > w;
        // The kind the first side room got now weighs a tenth, 1000 against 10000 for the other
        // two.
        for (int k : {8, 10, 14}) w.push_back({k, k == first ? 1000.0 : 10000.0});
        // The inn weighs 40000 times f, here 13333.3 for f = 1/3, and comes last because the order
        // decides where a fraction lands. If the first kind was 8, the total is 34333.3; r = 0.5
        // sets the mark at 17166.7, the sums run 1000, 11000, 21000, and kind 14 is chosen.
        w.push_back({9, 40000.0 / 3.0});
        int const second = Landed(w, twin.RandomFloat());
        EXPECT_EQ(regions[3].kind, second) << seed;
        // Region 6: a = 5, second half, f = (5 - 4 - 1) / 6 = 0: no inn, all fresh.
        int const third = Landed({{8, 10000}, {10, 10000}, {14, 10000}}, twin.RandomFloat());
        EXPECT_EQ(regions[6].kind, third) << seed;
        // Region 8: a = 7 = b: f = 0; the third's kind weighs 1000.
        w.clear();
        // Only the third room's kind is reduced. What the first two rooms took belongs to the half
        // before the miniboss and no longer counts.
        for (int k : {8, 10, 14}) w.push_back({k, k == third ? 1000.0 : 10000.0});
        EXPECT_EQ(regions[8].kind, Landed(w, twin.RandomFloat())) << seed;
        // The twin has drawn four fractions for four side rooms. The next numbers agree only if
        // the assignment consumed as many, even for rooms where no inn was possible.
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << "one draw per side room";
    }
}

// Here the position comes from the door pair instead of an exit: room A at column 3 is region 3,
// and room B at column 20 is where the door rooms lie. Both door rooms are in the same half, which
// is what the limit on inns is about.
TEST(SideRoomKindsTest, ADoorRoomCountsFromThePathItsDoorLeavesAndAnInnComesAtMostOncePerHalf) {
    // 0..4 path, 5 miniboss, 6 a door room whose door stands in region 3; no boss (b = -1).
    int inns = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        NUtilVector<LayoutRegion> regions;
        for (int i = 0; i < 5; ++i) regions.push(Region(i, RegionKind::Path));
        regions.push(Region(5, RegionKind::Miniboss));
        LayoutRegion door = Region(20, RegionKind::Side, LayoutRegion::DoorRoom);
        regions.push(door);
        regions.push(door);  // a second door room through the same door pair's region
        NUtilVector<DoorPair> pairs;
        DoorPair pair;
        pair.roomA.x = 3;
        pair.roomB.x = 20;
        pairs.push(pair);
        NMersenne generator(seed);
        NMersenne twin(seed);
        AssignSideRoomKinds(regions, pairs, generator);
        // a = 3, f = 3 / 4: the inn weighs 30000 beside three fresh kinds.
        int const first = Landed({{8, 10000}, {10, 10000}, {14, 10000}, {9, 30000}}, twin.RandomFloat());
        // The weights total 60000 and the inn holds the upper 30000, so a fraction of 0.5 or more
        // gives an inn, and lower ones share out the other three kinds.
        EXPECT_EQ(regions[6].kind, first);
        // The comparison only bites when the first room became an inn. In the other runs it is
        // made against -1, which is no region kind.
        EXPECT_NE(regions[7].kind, first == 9 ? 9 : -1) << "a second inn in one half";
        inns += first == 9;
    }
    // Makes sure that some seed did give an inn, since the check for a second one says nothing
    // otherwise.
    EXPECT_GT(inns, 0);
}

// Each chunk carries one point, so the cases also show that needs are met by the chunks together:
// a challenge is satisfied by R in one chunk and F in another, but not by R alone. Boss, Intro and
// Connector need nothing and pass with no chunks.
TEST(RegionNeedsTest, EachKindNeedsItsSpawnPoints) {
    // These constants are used directly as indices into tagCounters, so their order has to match
    // the order of the counters.
    enum { E, H, F, C, N, R };
    struct Case {
        int kind;
        std::vector<int> tags;  // one chunk per entry, carrying one spawn point of that tag
        bool enough;
    };
    std::vector<Case> const cases = {
        {RegionKind::Shop, {N}, true},          {RegionKind::Shop, {E, C}, false},     {RegionKind::Inn, {N}, true},
        {RegionKind::VanguardOutpost, {}, false}, {RegionKind::SeekerOutpost, {N, N}, true}, {RegionKind::Outpost, {N}, true},
        {RegionKind::Challenge, {R, F}, true},  {RegionKind::Challenge, {R}, false},   {RegionKind::Challenge, {E, H}, false},
        {RegionKind::Path, {H}, true},          {RegionKind::Path, {F}, true},         {RegionKind::Path, {N, C, R}, false},
        {RegionKind::Treasure, {C}, true},      {RegionKind::Treasure, {E}, false},    {RegionKind::Boss, {}, true},
        {RegionKind::Intro, {}, true},          {RegionKind::Connector, {}, true},
    };
    for (Case const& c : cases) {
        LayoutRegion region(0, 0, 1, 1);
        region.kind = c.kind;
        // Sized in full before any address is taken. The chunk list keeps pointers into this
        // vector, and growing it later would leave them dangling.
        std::vector<LayoutChunk> library(c.tags.size());
        NUtilVector<LayoutChunk const*> chunks;
        for (size_t i = 0; i < c.tags.size(); ++i) {
            library[i].tagCounters[c.tags[i]] = 1;
            chunks.push(&library[i]);
        }
        EXPECT_EQ(RegionHasRequiredSpawnPoints(region, chunks), c.enough) << "kind " << c.kind << ", " << c.tags.size() << " chunks";
    }
}

// Each palette pair, narrator and template has a value of its own, so a result taken from the
// wrong field shows up as a wrong number or name.
CampaignMap TestMap() {
    CampaignMap map;
    map.shopMusic = NString("ShopTune");
    map.challengeMusic = NString("ChallengeTune");
    map.mainPalette = {1, 2};
    map.shopPalette = {3, 4};
    map.innPalette = {5, 6};
    map.vanguardPalette = {7, 8};
    map.seekerPalette = {9, 10};
    map.challengePalette = {11, 12};
    map.introNarrator = NString("Wren.ndd");
    map.middleNarrator = NString("Mole.ndd");
    map.outroNarrator = NString("Crow.ndd");
    map.bossTemplate = NString("Golem.ndd");
    map.minibossTemplate = NString("Wisp.ndd");
    return map;
}

// Checks MakeMapRegion and ApplyRegionPalettes in the order they depend on: the first makes the
// map region and draws its seed, the second fills in the palettes. The twin generator follows
// along to show how many numbers the two consume.
TEST(MapRegionTest, ARegionsMapRegionTakesItsSeedMusicAndPalettesByKind) {
    CampaignMap const map = TestMap();
    struct Case {
        int kind;
        char const* music;  // null: no music node
        int fore, back;
        float reviveDelay;
    };
    // Treasure is the mixed case, with the shop's music but the challenge palette. Boss alone has
    // the short revive delay of 4, against 12 for the other kinds listed.
    std::vector<Case> const cases = {
        {RegionKind::Path, nullptr, 1, 2, 12.0f},          {RegionKind::Shop, "ShopTune", 3, 4, 12.0f},
        {RegionKind::Inn, "ShopTune", 5, 6, 12.0f},        {RegionKind::VanguardOutpost, "ShopTune", 7, 8, 12.0f},
        {RegionKind::SeekerOutpost, "ShopTune", 9, 10, 12.0f}, {RegionKind::Challenge, "ChallengeTune", 11, 12, 12.0f},
        {RegionKind::Treasure, "ShopTune", 11, 12, 12.0f}, {RegionKind::Boss, nullptr, 1, 2, 4.0f},
        {RegionKind::Miniboss, nullptr, 1, 2, 12.0f},      {RegionKind::Intro, nullptr, 1, 2, 12.0f},
    };
    for (Case const& c : cases) {
        // The arguments are column, row, width and height, so a region two wide from column 2 ends
        // at maxX 4.
        LayoutRegion region(2, 3, 2, 1);
        region.kind = c.kind;
        region.stage = 2;
        NMersenne generator(11u);
        NMersenne twin(11u);
        MapRegion made = MakeMapRegion(region, generator, map);
        EXPECT_EQ(made.seed, twin.GetUInt32());
        EXPECT_EQ(made.kind, c.kind);
        EXPECT_EQ(made.stage, 2);
        EXPECT_EQ(made.bounds.minX, 2);
        EXPECT_EQ(made.bounds.maxX, 4);
        if (c.music == nullptr) {
            EXPECT_EQ(made.componentDefinitions.count, 0u) << c.kind;
        } else {
            ASSERT_EQ(made.componentDefinitions.count, 1u) << c.kind;
            EXPECT_EQ(made.componentDefinitions[0].name, NHashedString("BGMusic"));
            EXPECT_STREQ(made.componentDefinitions[0].GetKeyValue(NHashedString("Name")).text, c.music);
        }
        ApplyRegionPalettes(made, region, map, generator);
        // Three remap entries, 59, 46 and 44, take the first number of the palette pair and entry
        // 61 the second. The count of 4 below rules out further entries.
        EXPECT_EQ(made.paletteRemap[59], c.fore) << c.kind;
        EXPECT_EQ(made.paletteRemap[46], c.fore);
        EXPECT_EQ(made.paletteRemap[44], c.fore);
        EXPECT_EQ(made.paletteRemap[61], c.back);
        EXPECT_EQ(made.paletteRemap.count, 4u);
        EXPECT_FLOAT_EQ(made.reviveDelay, c.reviveDelay);
        // Both generators have drawn once, for the seed, so an equal next number means the
        // palettes of these kinds cost no draw.
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << "no palette draw for kind " << c.kind;
    }
    // An outpost becomes a vanguard or a seeker outpost by one draw, in the region and its map region.
    std::map<int, int> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        LayoutRegion region(0, 0, 1, 1);
        region.kind = RegionKind::Outpost;
        NMersenne generator(seed);
        NMersenne twin(seed);
        MapRegion made = MakeMapRegion(region, generator, map);
        // Skips the number that went into the map region's seed, so that the twin's next draw is
        // the one deciding the outpost.
        twin.GetUInt32();
        ApplyRegionPalettes(made, region, map, generator);
        // Zero makes a vanguard outpost, anything else a seeker outpost. The region is changed
        // along with the map region, because later steps go by the region's kind as well.
        int const expected = twin.RandomInt(2, 0) == 0 ? RegionKind::VanguardOutpost : RegionKind::SeekerOutpost;
        EXPECT_EQ(region.kind, expected);
        EXPECT_EQ(made.kind, expected);
        EXPECT_EQ(made.paletteRemap[59], expected == RegionKind::VanguardOutpost ? 7 : 9);
        ++seen[expected];
    }
    // Both outcomes have to turn up among the 40 seeds, or a choice stuck on one side could go
    // unnoticed.
    EXPECT_EQ(seen.size(), 2u);
}

// Each kind's spawns: a region whose room holds one spawn point of every tag.
class RegionOpportunitiesTest : public DefinitionTest::DefinitionsFixture {
protected:
    World world;
    OpportunityLists lists;

    // Puts six spawn points into room (0, 0), one per tag, and one template into each opportunity
    // list. Whatever a kind leaves out is then its own choice, not a lack of points. The base
    // fixture is set up first, as the definitions are added on top of it.
    void SetUp() override {
        DefinitionTest::DefinitionsFixture::SetUp();
        char const* const tags[] = {"Enemy", "Chest", "NPC", "ChallengeReward", "Boss", "Miniboss"};
        uint32_t id = 1;
        for (char const* tag : tags) {
            // The file name carries the ID as eight hex digits, 1 giving EntInst_00000001.ndd, and
            // the instance pushed below has the same ID. That shared number ties the instance to
            // its tag.
            DefinitionTest::AddDefinition(FormatString("EntInst_%08x.ndd", id).text,
                                          (std::string("<EntInst Template='Op Spawn Point'/><Tag><Tag Name='") + tag + "'/></Tag>").c_str());
            RoomEntityInstance instance;
            instance.instanceID = id;
            instance.guid = 100 + id;
            instance.cell.x = 1;
            instance.cell.y = 1;
            world.GetRoom(0, 0).instances.push(instance);
            ++id;
        }
        // Adds a single template asking for one spawn at points with the given tag. Boss, miniboss
        // and narrators have no list here; their templates come from TestMap.
        auto const one = [](NUtilVector<OpportunityTemplate>& list, char const* src, char const* tag, int role) {
            OpportunityTemplate t;
            t.Src = NString(src);
            t.Count = 1;
            t.Role = role;
            t.Tags.push(NHashedString(tag));
            list.push(t);
        };
        one(lists.enemies, "Foe.ndd", "Enemy", kRolePrimary);
        one(lists.treasure, "Chest.ndd", "Chest", kRoleNone);
        one(lists.rewards, "Reward.ndd", "ChallengeReward", kRoleNone);
        one(lists.shops, "Merchant.ndd", "NPC", kRoleNone);
        one(lists.inns, "Innkeeper.ndd", "NPC", kRoleNone);
        one(lists.vanguard, "Vanguard.ndd", "NPC", kRoleNone);
        one(lists.seeker, "Seeker.ndd", "NPC", kRoleNone);
    }

    // Runs one kind from a fresh map region, an empty list of used points and a fixed seed, then
    // writes each spawn as its first tag, a colon and its templates, as in "Enemy: Foe.ndd". The
    // call's success goes out through result, so read that only after this returns.
    std::vector<std::string> Spawned(int kind, bool& result) {
        LayoutRegion region(0, 0, 1, 1);
        region.kind = kind;
        region.stage = 1;
        NUtilVector<LayoutRegion> regions;
        regions.push(region);
        MapRegion mapRegion;
        mapRegion.kind = kind;
        NUtilVector<uint32_t> used;
        NMersenne generator(4u);
        result = GiveRegionOpportunities(mapRegion, used, generator, region, regions, lists, TestMap(), world);
        std::vector<std::string> out;
        for (uint32_t i = 0; i < mapRegion.spawns.count; ++i) {
            std::string line = std::string(mapRegion.spawns[i].Tags[0].GetString()) + ":";
            for (uint32_t t = 0; t < mapRegion.spawns[i].Templates.count; ++t) line += std::string(" ") + mapRegion.spawns[i].Templates[t].GetString();
            out.push_back(line);
        }
        return out;
    }
};

// The spawns are compared in order, so a challenge must place its reward before its enemies.
// Connector, Side and the undecided Outpost spawn nothing and still count as success.
TEST_F(RegionOpportunitiesTest, EachKindResolvesItsOwnListWithItsExtras) {
    struct Case {
        int kind;
        std::vector<std::string> spawns;
    };
    std::vector<Case> const cases = {
        {RegionKind::Path, {"Enemy: Foe.ndd"}},
        {RegionKind::Intro, {"NPC: Wren.ndd Wren Dialog Stub.ndd"}},
        {RegionKind::Middle, {"NPC: Mole.ndd Wren Dialog Stub.ndd"}},
        {RegionKind::Outro, {"NPC: Crow.ndd Wren Dialog Stub.ndd"}},
        {RegionKind::Shop, {"NPC: Merchant.ndd QK_Vendor.ndd"}},
        {RegionKind::Inn, {"NPC: Innkeeper.ndd QK_Healer.ndd"}},
        {RegionKind::VanguardOutpost, {"NPC: Vanguard.ndd"}},
        {RegionKind::SeekerOutpost, {"NPC: Seeker.ndd"}},
        {RegionKind::Challenge, {"ChallengeReward: Reward.ndd", "Enemy: Foe.ndd QK_Event Lock Enemy.ndd"}},
        {RegionKind::Treasure, {"Chest: Chest.ndd"}},
        {RegionKind::Miniboss, {"Miniboss: Wisp.ndd Event Lock Miniboss.ndd"}},
        {RegionKind::Boss, {"Boss: Golem.ndd Event Lock Boss.ndd"}},
        {RegionKind::Connector, {}},
        {RegionKind::Side, {}},
        {RegionKind::Outpost, {}},
    };
    for (Case const& c : cases) {
        // Starts out false so that the check for true can only pass if the call set it.
        bool result = false;
        EXPECT_EQ(Spawned(c.kind, result), c.spawns) << "kind " << c.kind;
        EXPECT_TRUE(result) << "kind " << c.kind;
    }
}

// The enemy point and the enemy list are still in place, so the empty result shows that a
// challenge stops once its reward has failed. The fixture is built anew for each test, so changing
// the lists here does not reach the others.
TEST_F(RegionOpportunitiesTest, AChallengeWhoseRewardFindsNoPointGetsNoEnemiesAndFails) {
    lists.rewards[0].Tags[0] = NHashedString("Nowhere");
    bool result = true;
    EXPECT_EQ(Spawned(RegionKind::Challenge, result), std::vector<std::string>{});
    EXPECT_FALSE(result);
    // An empty list is no failure: nothing to spawn.
    lists.shops.free();
    // The flag still holds false from the challenge, so the success expected next has to come from
    // this call.
    EXPECT_EQ(Spawned(RegionKind::Shop, result), std::vector<std::string>{});
    EXPECT_TRUE(result);
}

}  // namespace
