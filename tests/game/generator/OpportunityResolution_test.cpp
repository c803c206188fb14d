// Resolving option lists into spawns: which templates answer a role, how counts, options and their
// limits make spawns (with every draw in its place), how spawn points are found and shared, what each
// region stage asks for, and how a spawn's entity is stood on its point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DefinitionTestSupport.h"
#include "NCollisionSpace.h"
#include "NDeleteComponent.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"
#include "OpportunityResolution.h"
#include "World.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

OpportunityTemplate Template(char const* src, int count, int role, float weight, std::vector<char const*> const& tags) {
    OpportunityTemplate t;
    t.Src = NString(src);
    t.Count = count;
    t.Role = role;
    t.Weight = weight;
    for (char const* tag : tags) t.Tags.push(NHashedString(tag));
    return t;
}

OpportunityOption Option(char const* src, int limit) {
    OpportunityOption o;
    o.Src = NString(src);
    o.Limit = limit;
    return o;
}

std::vector<std::string> Names(NUtilVector<NHashedString> const& list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.count; ++i) out.push_back(list[i].GetString());
    return out;
}

TEST(OpportunityRoleTest, ARoleIsAnsweredByItsOwnTemplatesAndAnyAnswersPrimaryAndSecondary) {
    NUtilVector<OpportunityTemplate> list;
    list.push(Template("None.ndd", 1, kRoleNone, 1.0f, {"Enemy"}));
    list.push(Template("Primary.ndd", 1, kRolePrimary, 1.0f, {"Enemy"}));
    list.push(Template("Secondary.ndd", 1, kRoleSecondary, 1.0f, {"Enemy"}));
    list.push(Template("Any.ndd", 1, kRoleAny, 1.0f, {"Enemy"}));
    struct Case {
        int role;
        std::vector<std::string> answers;  // the templates that can answer, in list order
    };
    for (Case const& c : std::vector<Case>{{kRoleNone, {"None.ndd"}},
                                           {kRolePrimary, {"Primary.ndd", "Any.ndd"}},
                                           {kRoleSecondary, {"Secondary.ndd", "Any.ndd"}},
                                           {kRoleAny, {"Primary.ndd", "Secondary.ndd", "Any.ndd"}},
                                           {7, {}}}) {
        std::vector<std::string> seen;
        for (unsigned seed = 1; seed < 200; ++seed) {
            NMersenne generator(seed);
            NUtilVector<OpportunitySpawn> spawns;
            ResolveOpportunityRole(spawns, c.role, generator, list, NUtilVector<NHashedString>());
            if (spawns.count == 0) continue;
            std::string const name = spawns[0].Templates[0].GetString();
            if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
        }
        std::sort(seen.begin(), seen.end());
        std::vector<std::string> expected = c.answers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << "role " << c.role;
    }
}

TEST(OpportunityRoleTest, EachRepetitionDrawsAnOptionAndAnOptionAtItsLimitIsNotAddedAgain) {
    OpportunityTemplate bat = Template("Bat.ndd", 6, kRolePrimary, 1.0f, {"Flying", "Hanging"});
    bat.Options.push(Option("Elite.ndd", 1));
    bat.Options.push(Option("Shiny.ndd", 0));
    NUtilVector<OpportunityTemplate> list;
    list.push(bat);
    NUtilVector<NHashedString> extras;
    extras.push(NHashedString("QK_Vendor.ndd"));
    for (unsigned seed = 1; seed < 40; ++seed) {
        NMersenne generator(seed);
        NMersenne twin(seed);
        NUtilVector<OpportunitySpawn> spawns;
        ResolveOpportunityRole(spawns, kRolePrimary, generator, list, extras);
        ASSERT_EQ(spawns.count, 6u);
        twin.RandomFloat();  // the weighted pick
        int eliteUses = 0;
        for (uint32_t i = 0; i < spawns.count; ++i) {
            std::vector<std::string> expected = {"Bat.ndd"};
            int const option = twin.RandomInt(2, 0);
            if (option == 1) expected.push_back("Shiny.ndd");
            if (option == 0 && eliteUses++ == 0) expected.push_back("Elite.ndd");
            expected.push_back("QK_Vendor.ndd");  // extras come last, unchanged
            EXPECT_EQ(Names(spawns[i].Templates), expected) << "seed " << seed << " spawn " << i;
            EXPECT_EQ(Names(spawns[i].Tags), (std::vector<std::string>{"Flying", "Hanging"}));
            EXPECT_EQ(spawns[i].SpawnPointGUID, OpportunitySpawn::kNoSpawnPoint);
        }
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << "one option draw per repetition, seed " << seed;
    }
}

TEST(OpportunityRoleTest, ATemplateWithoutSourceTagsOrCountSpawnsNothingAndDrawsNoOption) {
    std::vector<OpportunityTemplate> const templates = {Template("", 3, kRoleNone, 1.0f, {"Enemy"}), Template("Bat.ndd", 3, kRoleNone, 1.0f, {}),
                                                        Template("Bat.ndd", 0, kRoleNone, 1.0f, {"Enemy"}),
                                                        Template("Bat.ndd", 2, kRoleNone, 0.0f, {"Enemy"})};
    for (OpportunityTemplate t : templates) {
        t.Options.push(Option("Elite.ndd", 0));
        NUtilVector<OpportunityTemplate> list;
        list.push(t);
        NMersenne generator(5u);
        NMersenne twin(5u);
        NUtilVector<OpportunitySpawn> spawns;
        ResolveOpportunityRole(spawns, kRoleNone, generator, list, NUtilVector<NHashedString>());
        EXPECT_EQ(spawns.count, 0u) << t.Src.text << " " << t.Count;
        twin.RandomFloat();
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << "only the pick's draw";
    }
}

// A region of rooms whose instances name spawn-point files made in the test.
class SpawnPointTest : public DefinitionTest::DefinitionsFixture {
protected:
    World world;
    uint32_t nextID = 1;

    // An instance in the cell, its file naming the template and tags; returns its GUID.
    uint32_t Place(int cx, int cy, char const* templ, std::vector<char const*> const& tags, bool withFile = true) {
        uint32_t const id = nextID++;
        if (withFile) {
            std::string xml = std::string("<EntInst Template='") + templ + "'/><Tag>";
            for (char const* tag : tags) xml += std::string("<Tag Name='") + tag + "'/>";
            xml += "</Tag>";
            DefinitionTest::AddDefinition(FormatString("EntInst_%08x.ndd", id).text, xml.c_str());
        }
        RoomEntityInstance instance;
        instance.instanceID = id;
        instance.guid = 0x1000u + id;
        instance.cell.x = cx;
        instance.cell.y = cy;
        int const rx = cx >= 0 ? cx / 2 : (cx - 1) / 2;
        int const ry = cy >= 0 ? cy / 2 : (cy - 1) / 2;
        world.GetRoom(rx, ry).instances.push(instance);
        return instance.guid;
    }

    OpportunitySpawn Spawn(std::vector<char const*> const& tags) {
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString("Bat.ndd"));
        for (char const* tag : tags) spawn.Tags.push(NHashedString(tag));
        return spawn;
    }

    // Every GUID the spawn can be given, over many seeds.
    std::vector<uint32_t> Reachable(OpportunitySpawn const& prototype, LayoutRegion const& region, int mode, NUtilVector<uint32_t> const& used) {
        std::vector<uint32_t> seen;
        NUtilVector<LayoutRegion> regions;
        regions.push(region);
        for (unsigned seed = 1; seed < 120; ++seed) {
            NMersenne generator(seed);
            OpportunitySpawn spawn = prototype;
            NUtilVector<uint32_t> taken = used;
            if (!AssignSpawnPoint(spawn, taken, generator, region, regions, mode, world)) {
                EXPECT_EQ(taken.count, used.count);
                continue;
            }
            EXPECT_EQ(taken.count, used.count + 1);
            EXPECT_EQ(taken[taken.count - 1], spawn.SpawnPointGUID);
            if (std::find(seen.begin(), seen.end(), spawn.SpawnPointGUID) == seen.end()) seen.push_back(spawn.SpawnPointGUID);
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    }
};

TEST_F(SpawnPointTest, ASpawnTakesAFreeSpawnPointOfTheRegionCarryingOneOfItsTags) {
    LayoutRegion region(0, 0, 2, 1);  // rooms (0, 0) and (1, 0): cells x 0..3, y 0..1
    uint32_t const enemy = Place(1, 1, "Enemy Spawn Point", {"Enemy"});
    uint32_t const flying = Place(2, 1, "flying spawn point", {"Decor", "Flying"});
    Place(2, 0, "Chest Spawn Point", {"Chest"});                  // no matching tag
    Place(3, 1, "Crate", {"Enemy"});                              // not a spawn-point template
    Place(1, 0, "Enemy Spawn Point", {"Enemy"}, false);           // no instance file
    Place(4, 1, "Enemy Spawn Point", {"Enemy"});                  // a room outside the region
    uint32_t const used = Place(3, 0, "Op Spawn Point", {"Enemy"});
    NUtilVector<uint32_t> taken;
    taken.push(used);
    EXPECT_EQ(Reachable(Spawn({"Enemy", "Flying"}), region, kOpportunitySingle, taken), (std::vector<uint32_t>{enemy, flying}));
    EXPECT_EQ(Reachable(Spawn({"Hanging"}), region, kOpportunitySingle, taken), std::vector<uint32_t>{});
}

TEST_F(SpawnPointTest, InRegularModeAndInArenasSpawnPointsInDoorCellsAndBorderCellsOpeningOutAreLeftAlone) {
    LayoutRegion region(0, 0, 2, 2);  // cells x 0..3, y 0..3
    struct Case {
        int cx, cy, flags;
        bool regularMayUse;
    };
    std::vector<Case> const cases = {
        {0, 1, CellFlags::OpenLeft, false},     // first column opening left
        {0, 2, CellFlags::OpenRight, true},     // first column opening inward
        {3, 1, CellFlags::OpenRight, false},    // last column opening right
        {1, 0, CellFlags::OpenTop, false},      // first row
        {2, 0, CellFlags::LedgeTop, false},
        {1, 3, CellFlags::OpenBottom, false},   // last row
        {2, 3, CellFlags::LedgeBottom, false},
        {2, 2, CellFlags::Door, false},         // a door anywhere
        {1, 1, CellFlags::OpenLeft | CellFlags::OpenTop, true},  // inner cells open freely
    };
    for (Case const& c : cases) {
        world.rooms.clear();
        LayoutRegion r = region;
        r.CellAt(c.cx, c.cy) = c.flags;
        uint32_t const guid = Place(c.cx, c.cy, "Enemy Spawn Point", {"Enemy"});
        NUtilVector<uint32_t> none;
        std::vector<uint32_t> const expectRegular = c.regularMayUse ? std::vector<uint32_t>{guid} : std::vector<uint32_t>{};
        EXPECT_EQ(Reachable(Spawn({"Enemy"}), r, kOpportunityRegular, none), expectRegular) << c.cx << "," << c.cy;
        EXPECT_EQ(Reachable(Spawn({"Enemy"}), r, kOpportunitySingle, none), std::vector<uint32_t>{guid}) << c.cx << "," << c.cy;
        // An arena's foe keeps away from its openings too: the player comes in there, where nothing is built.
        for (int kind : {RegionKind::Miniboss, RegionKind::Boss}) {
            LayoutRegion arena = r;
            arena.kind = kind;
            EXPECT_EQ(Reachable(Spawn({"Enemy"}), arena, kOpportunitySingle, none), expectRegular) << "arena " << kind << " " << c.cx << "," << c.cy;
        }
    }
}

// An arena's foe waits on the floor the player comes in on: of the arena's points it takes only those on a
// solid floor of a row the side opening leads into (walking in, or dropping from the opening through open
// floors), and not in a side column, where the player lands; with no such point any other will do.
TEST_F(SpawnPointTest, AnArenasFoeWaitsOnTheFloorThePlayerComesInOnAFewStridesIn) {
    LayoutRegion arena(0, 0, 2, 2);  // cells x 0..3, y 0..3; the way in opens left in cell (0, 1)
    arena.kind = RegionKind::Boss;
    for (int cx = 0; cx < 4; ++cx) {
        for (int cy = 0; cy < 4; ++cy) arena.CellAt(cx, cy) = CellFlags::OpenLeft | CellFlags::OpenRight | CellFlags::OpenTop | CellFlags::OpenBottom;
    }
    // The opening's row and the one below have no floors: the player drops from (0, 1) to the floors of row 2.
    for (int cx = 0; cx < 4; ++cx) {
        arena.CellAt(cx, 0) &= ~CellFlags::OpenTop;
        arena.CellAt(cx, 2) &= ~CellFlags::OpenBottom;
        arena.CellAt(cx, 3) &= ~CellFlags::OpenBottom;
    }
    for (int cy = 0; cy < 4; ++cy) {
        arena.CellAt(0, cy) &= ~CellFlags::OpenLeft;
        arena.CellAt(3, cy) &= ~CellFlags::OpenRight;
    }
    arena.CellAt(0, 1) |= CellFlags::OpenLeft;
    Place(1, 0, "Enemy Spawn Point", {"Boss"});   // a floor above the way in: a climb away
    Place(2, 1, "Enemy Spawn Point", {"Boss"});   // the way in's row, over a shaft
    uint32_t const landing = Place(1, 2, "Enemy Spawn Point", {"Boss"});
    uint32_t const further = Place(2, 2, "Enemy Spawn Point", {"Boss"});
    Place(0, 2, "Enemy Spawn Point", {"Boss"});   // the side column the player lands in
    Place(1, 3, "Enemy Spawn Point", {"Boss"});   // a floor below the one the player lands on
    NUtilVector<uint32_t> none;
    EXPECT_EQ(Reachable(Spawn({"Boss"}), arena, kOpportunitySingle, none), (std::vector<uint32_t>{landing, further}));
    // A regular region keeps its points wherever they are.
    LayoutRegion path = arena;
    path.kind = RegionKind::Path;
    EXPECT_EQ(Reachable(Spawn({"Boss"}), path, kOpportunitySingle, none).size(), 6u);
    // With the landing floor's points taken, the foe takes another.
    NUtilVector<uint32_t> taken;
    taken.push(landing);
    taken.push(further);
    EXPECT_FALSE(Reachable(Spawn({"Boss"}), arena, kOpportunitySingle, taken).empty());
}

TEST_F(SpawnPointTest, StagesAskForTheirRolesAndSpawnsWithoutAPointAreDropped) {
    LayoutRegion region(0, 0, 1, 1);
    for (int i = 0; i < 3; ++i) Place(1, 1, "Enemy Spawn Point", {"Enemy"});
    NUtilVector<OpportunityTemplate> list;
    list.push(Template("Primary.ndd", 1, kRolePrimary, 1.0f, {"Enemy"}));
    list.push(Template("Secondary.ndd", 1, kRoleSecondary, 1.0f, {"Enemy"}));
    NUtilVector<LayoutRegion> regions;
    regions.push(region);
    struct Case {
        int stage;
        int mode;
    };
    for (Case const& c : std::vector<Case>{{0, kOpportunityRegular}, {1, kOpportunityRegular}, {2, kOpportunityRegular}, {3, kOpportunityRegular},
                                           {0, kOpportunitySingle}, {0, 5}}) {
        for (unsigned seed = 1; seed < 30; ++seed) {
            LayoutRegion r = region;
            r.stage = c.stage;
            NMersenne generator(seed);
            NMersenne twin(seed);
            std::vector<std::string> expected;
            if (c.mode == kOpportunityRegular && c.stage == 2) {
                int const third = twin.RandomInt(2, 0);
                expected = {"Primary.ndd", "Secondary.ndd", third == 0 ? "Primary.ndd" : "Secondary.ndd"};
            } else if (c.mode == kOpportunityRegular && c.stage == 1) {
                expected = {"Primary.ndd"};
            } else if (c.mode == kOpportunityRegular && c.stage == 0) {
                expected = {"Primary.ndd", "Secondary.ndd"};
            }
            NUtilVector<OpportunitySpawn> spawns;
            spawns.push(Spawn({"Kept"}));  // spawns already in the list stay first
            NUtilVector<uint32_t> used;
            EXPECT_TRUE(ResolveRegionOpportunities(spawns, used, generator, r, regions, c.mode, list, NUtilVector<NHashedString>(), world));
            ASSERT_EQ(spawns.count, expected.size() + 1);
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(std::string(spawns[static_cast<uint32_t>(i + 1)].Templates[0].GetString()), expected[i]) << "stage " << c.stage << " seed " << seed;
                EXPECT_NE(spawns[static_cast<uint32_t>(i + 1)].SpawnPointGUID, OpportunitySpawn::kNoSpawnPoint);
            }
            EXPECT_EQ(used.count, expected.size());
        }
    }

    // Stage 2 asks three spawns of three points; a second region resolving against the same used points
    // finds none left, and fails because it made spawns and none found a point.
    LayoutRegion late = region;
    late.stage = 2;
    NMersenne generator(3u);
    NUtilVector<uint32_t> used;
    NUtilVector<OpportunitySpawn> first, second;
    EXPECT_TRUE(ResolveRegionOpportunities(first, used, generator, late, regions, kOpportunityRegular, list, NUtilVector<NHashedString>(), world));
    EXPECT_EQ(first.count, 3u);
    EXPECT_FALSE(ResolveRegionOpportunities(second, used, generator, late, regions, kOpportunityRegular, list, NUtilVector<NHashedString>(), world));
    EXPECT_EQ(second.count, 0u);
    EXPECT_EQ(used.count, 3u);
    // Nothing to resolve is no failure.
    NUtilVector<OpportunitySpawn> none;
    EXPECT_TRUE(ResolveRegionOpportunities(none, used, generator, late, regions, kOpportunityRegular, NUtilVector<OpportunityTemplate>(),
                                           NUtilVector<NHashedString>(), world));
}

// Spawning: the entity stands on its point (its box's lowest point an offset below the point along the
// up vector), joins the game's entities, takes the point's facing, and the point is deleted for good.
std::vector<NEntity*>& GameEntities() {
    static std::vector<NEntity*> entities;
    return entities;
}

void AddGameEntity(NEntity* entity) { GameEntities().push_back(entity); }

class SpawnEntitiesTest : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
        World::Links links;
        links.addGameEntity = &AddGameEntity;
        World::SetLinks(links);
        GameEntities().clear();
    }
    void TearDown() override {
        EntityTest::Fixture::TearDown();
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
        World::SetLinks(World::Links());
        GameEntities().clear();
    }
};

TEST_F(SpawnEntitiesTest, TheEntityStandsOnItsPointFacingItsWayAndThePointGoes) {
    EntityTest::AddDefinition("Point.ndd", "<Spatial><Position><Vector X='40' Y='100' Z='0'/></Position></Spatial><Facing Facing='Left'/><Delete/>");
    EntityTest::AddDefinition("Bat.ndd",
                              "<Spatial><Position><Vector X='1' Y='2' Z='7'/></Position></Spatial><Facing Facing='Right'/>"
                              "<Collision><Primitive Name='Body' Type='Box' Default='true'><Extents><Vector X='5' Y='10'/></Extents></Primitive></Collision>");
    struct Case {
        char const* kind;
        uint32_t point;  // the point's GUID; 0: no point
        float x, y;      // y: 100 less the box's half height (10) less the offset, along up (-y)
    };
    for (Case const& c : std::vector<Case>{{"Enemy", 501u, 40.0f, 98.0f}, {"Hanging", 502u, 40.0f, 92.0f}, {"Enemy", 0u, 1.0f, 2.0f}}) {
        NEntity* const point = c.point != 0 ? NEntityFactory::BuildEntity(EntityTest::Defs({"Point.ndd"}), NHashedString("NEntity"), NHandle(), c.point) : nullptr;
        NUtilVector<OpportunitySpawn> spawns;
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString("Bat.ndd"));
        spawn.Tags.push(NHashedString(c.kind));
        spawn.SpawnPointGUID = c.point != 0 ? c.point : 999u;
        OpportunitySpawn untagged = spawn;
        untagged.Tags.free();
        OpportunitySpawn empty = spawn;
        empty.Templates.free();
        spawns.push(untagged);  // skipped: no tags
        spawns.push(empty);     // skipped: nothing to build
        spawns.push(spawn);
        GameEntities().clear();
        SpawnOpportunityEntities(spawns);
        ASSERT_EQ(GameEntities().size(), 1u) << c.kind;
        NEntity* const bat = GameEntities()[0];
        if (point != nullptr) {
            EXPECT_TRUE(point->GetComponent<NDeleteComponent>()->dead) << c.kind;
        }
        NVec3 const position = bat->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        EXPECT_FLOAT_EQ(position.x, c.x) << c.kind;
        EXPECT_FLOAT_EQ(position.y, c.y) << c.kind;
        EXPECT_FLOAT_EQ(position.z, 7.0f) << c.kind;
        EXPECT_EQ(bat->GetComponent<NFacingComponent>()->facing, point != nullptr ? NFacingComponent::kLeft : NFacingComponent::kRight);
    }
}

// A point is stood on only while it can still be marked taken: a second spawn bound to a taken point, and
// a spawn bound to a point without a delete component, keep the place their own definitions give them.
TEST_F(SpawnEntitiesTest, APointTakesOneSpawnAndOnlyWhenItCanBeMarkedTaken) {
    EntityTest::AddDefinition("Point.ndd", "<Spatial><Position><Vector X='40' Y='100'/></Position></Spatial><Facing Facing='Left'/><Delete/>");
    EntityTest::AddDefinition("Bare.ndd", "<Spatial><Position><Vector X='60' Y='100'/></Position></Spatial><Facing Facing='Left'/>");
    EntityTest::AddDefinition("Bat.ndd", "<Spatial><Position><Vector X='1' Y='2'/></Position></Spatial><Facing Facing='Right'/>");
    NEntity* const point = NEntityFactory::BuildEntity(EntityTest::Defs({"Point.ndd"}), NHashedString("NEntity"), NHandle(), 601u);
    NEntity* const bare = NEntityFactory::BuildEntity(EntityTest::Defs({"Bare.ndd"}), NHashedString("NEntity"), NHandle(), 602u);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(bare, nullptr);
    struct Case {
        uint32_t point;
        bool placed;  // stands on the point (x 40), facing its way; else at its own x 1, facing right
    };
    std::vector<Case> const cases = {{601u, true}, {601u, false}, {602u, false}};
    NUtilVector<OpportunitySpawn> spawns;
    for (Case const& c : cases) {
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString("Bat.ndd"));
        spawn.Tags.push(NHashedString("Enemy"));
        spawn.SpawnPointGUID = c.point;
        spawns.push(spawn);
    }
    SpawnOpportunityEntities(spawns);
    ASSERT_EQ(GameEntities().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        NEntity* const bat = GameEntities()[i];
        EXPECT_FLOAT_EQ(bat->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, cases[i].placed ? 40.0f : 1.0f) << "spawn " << i;
        EXPECT_EQ(bat->GetComponent<NFacingComponent>()->facing, cases[i].placed ? NFacingComponent::kLeft : NFacingComponent::kRight) << "spawn " << i;
    }
    EXPECT_TRUE(point->GetComponent<NDeleteComponent>()->dead);
}

}  // namespace
