// The layout libraries of Quenor's four lands as the build packs them: each passes the theme-library check
// for every cell-flag value a layout can make, every definition it makes generation spawn exists, and a
// hundred seeds each give whole maps, drawn in the land's own background and floor toppers, whose enemies
// are all the land's own, whose doors stand clear of the ladders, whose narrators and keepers stand clear
// of where the hero comes in and whose arenas' foes wait on the floor he walks in by.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "LayoutRegion.h"
#include "LevelGenerator.h"
#include "MeetingPlaces.h"
#include "NDefMgr.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "OpportunityTemplate.h"
#include "PlayerMoves.h"
#include "CampaignThemes.h"
#include "ThemeLibraryCheck.h"
#include "TileTypes.h"
#include "WholeMapChecks.h"
#include "World.h"
#include "support/TestFiles.h"

namespace {

NString PrefabPrefix() { return NString("QP_"); }

struct Land {
    char const* name;
    char const* narrator;
    char const* miniboss;
    char const* boss;
};

Land const kLands[] = {
    {"City", "City Lamplighter.ndd", "City Bellringer.ndd", "City Magistrate.ndd"},
    {"Wilderness", "Wilderness Hermit.ndd", "Wilderness Thornstag.ndd", "Wilderness Old Oak.ndd"},
    {"Catacombs", "Catacombs Gravedigger.ndd", "Catacombs Bone Knight.ndd", "Catacombs Lich.ndd"},
    {"Hive", "Hive Beekeeper.ndd", "Hive Warden.ndd", "Hive Queen.ndd"},
};

// Every cell-flag value a layout can make: side openings in any mix, a ceiling closed, open or a ledge,
// a floor closed, open or a ledge, and a door on any cell that has a floor.
NUtilVector<int> LayoutCellFlags() {
    NUtilVector<int> values;
    for (int sides = 0; sides < 4; ++sides)
        for (int top : {0, CellFlags::OpenTop, CellFlags::LedgeTop})
            for (int bottom : {0, CellFlags::OpenBottom, CellFlags::LedgeBottom})
                for (int door : {0, CellFlags::Door}) {
                    if (door != 0 && bottom == CellFlags::OpenBottom) continue;
                    values.push(sides | top | bottom | door);
                }
    return values;
}

// The enemy templates of the shipped list that belong to the land (their definitions carry its name).
std::vector<std::string> OwnEnemyTemplates(OpportunityLists const& lists, char const* land) {
    std::vector<std::string> own;
    std::string const prefix = std::string(land) + " ";
    for (uint32_t i = 0; i < lists.enemies.count; ++i) {
        std::string const src = lists.enemies[i].Src.text;
        if (src.compare(0, prefix.size(), prefix) == 0) own.push_back(src);
    }
    return own;
}

// Whether a spawn is one of the enemy groups the option lists make: its kind (the first tag) is a walker's,
// a hanging or a flying enemy's place.
bool IsEnemySpawn(OpportunitySpawn const& spawn) {
    if (spawn.Tags.count == 0) return false;
    for (char const* kind : {"Enemy", "Hanging", "Flying"})
        if (spawn.Tags[0] == NHashedString(kind)) return true;
    return false;
}

// The hero's full jump in pixels, from its tuning as the game packs it (0 when the definition is missing).
int HeroJumpPixels() {
    NDefFileNode const* const player = NDefMgr::GetInstance()->GetDefFile(NHashedString("entities/Player.ndd"));
    NDefFileNode const* const jump = player->GetChildByName(NHashedString("Physics"))->GetChildByName(NHashedString("Constants"))->GetChildByName(NHashedString("Jump"));
    return jump->dummy ? 0 : jump->GetKeyValue(NHashedString("Height")).ToInt();
}

// The seed the recorded playthrough's session draws its campaign from.
constexpr uint32_t kPlaythroughSeed = 20261213u;

// Where rooms and chunks meet in a generated map, the hero's own moves carry it on: every ladder that
// climbs into open space ends where the hero steps off onto a floor or a ledge by climbing alone (not in
// mid-air under a landing he must jump to), and the hero reaches every room of the map from the start
// room, through the door pairs.
void ExpectHeroGetsEverywhere(World const& world, CampaignMap const& map, GenTest::PlayerMoves const& moves) {
    int stranded = 0;
    for (GenTest::PlayerMoves::Tile const& top : moves.LadderTops()) {
        if (moves.StepsOff(top)) continue;
        if (++stranded <= 3) ADD_FAILURE() << "the ladder topped at " << GenTest::PlayerMoves::Describe(top) << " ends where the hero steps onto no floor without a jump";
    }
    EXPECT_EQ(stranded, 0) << "ladders ending short of any landing";

    std::vector<GenTest::PlayerMoves::Tile> start;
    int32_t const sx = RoomCoordX(map.startRoom), sy = RoomCoordY(map.startRoom);
    for (int y = 0; y < WorldRoom::kHeight && start.empty(); ++y)
        for (int x = 0; x < WorldRoom::kWidth && start.empty(); ++x) {
            GenTest::PlayerMoves::Tile const t = GenTest::PlayerMoves::ToMap(sx, sy, x, y);
            if (moves.Passable(t)) start.push_back(moves.Fall(t));
        }
    ASSERT_FALSE(start.empty()) << "the start room has room to stand";
    GenTest::PlayerMoves::Walk const walk = moves.Reach(start);
    std::set<GenTest::Room> reached;
    for (GenTest::PlayerMoves::Tile const& t : walk.places) reached.insert(GenTest::PlayerMoves::RoomOf(t));
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
        for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
            GenTest::Room const r(column.node->key, entry.node->key);
            if (reached.count(r) == 0 && !moves.RoomIsRock(r)) ADD_FAILURE() << "room (" << r.first << ", " << r.second << ") is out of the hero's reach";
        }
    // And back: wherever a drop or a climb takes the hero, its moves lead back to the start.
    std::vector<GenTest::PlayerMoves::Tile> const shut = GenTest::PlayerMoves::ShutIn(walk);
    for (size_t i = 0; i < shut.size() && i < 3; ++i) ADD_FAILURE() << "the hero is shut in at " << GenTest::PlayerMoves::Describe(shut[i]);
    EXPECT_EQ(shut.size(), 0u) << "places the hero cannot leave";
}

// Where the chunks of a generated map meet, a door stands clear of the ladders too: no ladder in the door's
// columns, from its floor up to the first rock over it (one coming down from the cell above would stand
// over the door, caught only with a jump, as Up at the door goes through it), and none beside the door in
// the rows of the hero's body as he stands in it (Up there goes through the door, never up the ladder).
void ExpectDoorsClearOfLadders(World const& world, GenTest::PlayerMoves const& moves) {
    typedef GenTest::PlayerMoves::Tile Tile;
    int doors = 0, faults = 0;
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
        for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next())
            for (int x = 0; x < WorldRoom::kWidth; ++x)
                for (int y = 0; y < WorldRoom::kHeight; ++y) {
                    Tile const corner = GenTest::PlayerMoves::ToMap(column.node->key, entry.node->key, x, y);
                    // A door's top left tile; its tiles run right and down from there.
                    if (!moves.IsDoorTile(corner) || moves.IsDoorTile(Tile(corner.first - 1, corner.second)) || moves.IsDoorTile(Tile(corner.first, corner.second - 1))) continue;
                    int right = corner.first, bottom = corner.second;
                    while (moves.IsDoorTile(Tile(right + 1, corner.second))) ++right;
                    while (moves.IsDoorTile(Tile(corner.first, bottom + 1))) ++bottom;
                    ++doors;
                    std::vector<std::pair<Tile, char const*> > ladders;
                    for (int tx = corner.first; tx <= right; ++tx) {
                        if (moves.Ladder(Tile(tx, bottom + 1))) ladders.push_back(std::make_pair(Tile(tx, bottom + 1), "under"));
                        for (int ty = corner.second - 1; moves.Passable(Tile(tx, ty)) && ty > corner.second - WorldRoom::kHeight; --ty) {
                            if (moves.Ladder(Tile(tx, ty))) ladders.push_back(std::make_pair(Tile(tx, ty), "over"));
                        }
                    }
                    for (int tx : {corner.first - 1, right + 1})
                        for (int ty = bottom - 2; ty <= bottom; ++ty) {
                            if (moves.Ladder(Tile(tx, ty))) ladders.push_back(std::make_pair(Tile(tx, ty), "beside"));
                        }
                    for (auto const& l : ladders) {
                        if (++faults <= 3) ADD_FAILURE() << "a ladder at " << GenTest::PlayerMoves::Describe(l.first) << " stands " << l.second << " the door at " << GenTest::PlayerMoves::Describe(corner);
                    }
                }
    EXPECT_GT(doors, 0) << "the map has doors";
    EXPECT_EQ(faults, 0) << "ladder tiles over, under or beside a door";
}

// The hero's moves over a whole generated map: he gets everywhere, and every door stands clear of the ladders.
void ExpectPlayableMap(World const& world, CampaignMap const& map, GenTest::PlayerMoves const& moves) {
    ExpectHeroGetsEverywhere(world, map, moves);
    ExpectDoorsClearOfLadders(world, moves);
}

// Loads the land's layout library as the campaign does (its spawn points are the "QP_" instances).
template <class Param>
class LandFixture : public ::testing::TestWithParam<Param> {
protected:
    World world;
    virtual Land const& land() const = 0;

    void SetUp() override {
        std::string const package = ProgramFolder() + "/Quenor.npk";
        if (!PathExists(package) || !NStreamMgr::GetInstance()->AddPackage(package.c_str())) GTEST_SKIP() << "Quenor.npk not built";
        World::Links links;
        links.getFilePrefix = &PrefabPrefix;
        World::SetLinks(links);
        world.LoadMap((std::string(land().name) + ".map").c_str());
        ASSERT_GT(world.chunks.count, 0u) << land().name;
        ASSERT_GE(world.fileRegions.count, 5u) << land().name;
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        NStreamMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
    }

    // The land's one swatch, which gives the chunks' tiles their collision types, as the campaign loads it.
    void LoadLandSwatch() {
        WorldSwatch swatch;
        world.LoadSwatchCollision((std::string(land().name) + "Tiles.col").c_str(), swatch);
        world.LoadSwatchCustomTiles((std::string(land().name) + "Tiles.cus").c_str(), swatch);
        world.swatches.push(swatch);
    }

    // The land's map as the campaign draws it: its areas in map regions 0 to 4, as in the test library.
    CampaignMap Map() const {
        CampaignMap map = GenTest::GenTestMap();
        map.campaignName = NHashedString(land().name);
        return map;
    }
};

class ThemeMaps : public LandFixture<Land> {
protected:
    Land const& land() const override { return GetParam(); }
};

// A hundred seeds a land, in four quarters so that each test stays short under the sanitizers.
class ThemeSeeds : public LandFixture<std::tuple<Land, int> > {
protected:
    Land const& land() const override { return std::get<0>(GetParam()); }
    unsigned int FirstSeed() const { return 1u + 25u * static_cast<unsigned int>(std::get<1>(GetParam())); }
};

TEST_P(ThemeMaps, TheLibraryLacksNothingAndEverythingItSpawnsExists) {
    NUtilVector<int> const required = LayoutCellFlags();
    ASSERT_EQ(required.count, 60u);
    OpportunityLists lists;
    ReadOpportunityLists(lists, NHashedString(land().name));
    ThemeLibraryReport const report = CheckThemeLibrary(world, lists, required);
    EXPECT_TRUE(report.Complete()) << report.Describe().text;

    NUtilVector<NString> const names = SpawnedDefinitionNames(world, lists);
    std::vector<std::string> listed;
    for (uint32_t i = 0; i < names.count; ++i) listed.push_back(names[i].text);
    for (char const* own : {land().narrator, land().miniboss, land().boss})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), std::string(own)), 1) << own;
    NUtilVector<NString> const missing = MissingDefinitions(names);
    for (uint32_t i = 0; i < missing.count; ++i) ADD_FAILURE() << "no data file provides " << missing[i].text;
}

// Every way up out of a chunk can be climbed: each run of open tiles along its top edge has a ladder
// reaching the edge, or a floor under it close enough to jump to the edge (the hero jumps 34 pixels).
// A one-way ledge as the ceiling counts as a way up: it is jumped through from below.
TEST_P(ThemeMaps, EveryOpeningUpwardHasALadderOrAFloorWithinAJump) {
    constexpr int kJumpPixels = 34;
    constexpr int kTilePixels = 8;
    LoadLandSwatch();
    auto type = [&](LayoutChunk const& chunk, int x, int y) { return world.ResolveTileType(chunk.Tile(WorldRoom::kCollisionLayer, x, y), TileFound); };
    auto stands = [](int t) { return t == PM_XTT_Solid || t == PM_XTT_Ledge; };
    int openings = 0;
    for (NUtilMapIter<NUtilMap<LayoutChunk, int>, int> column(world.chunks); column.valid(); column.next()) {
        for (NUtilMapIter<LayoutChunk, int> entry(column.node->value); entry.valid(); entry.next()) {
            LayoutChunk const& chunk = entry.node->value;
            for (int x = 0; x < LayoutChunk::kWidth;) {
                if (type(chunk, x, 0) == PM_XTT_Solid) {
                    ++x;
                    continue;
                }
                int const first = x;
                bool climbable = false;
                for (; x < LayoutChunk::kWidth && type(chunk, x, 0) != PM_XTT_Solid; ++x) {
                    if (type(chunk, x, 0) == PM_XTT_Ladder) climbable = true;
                    for (int y = 1; y < LayoutChunk::kHeight; ++y) {
                        if (!stands(type(chunk, x, y))) continue;
                        if (y * kTilePixels <= kJumpPixels) climbable = true;
                        break;
                    }
                }
                ++openings;
                EXPECT_TRUE(climbable) << land().name << " chunk " << column.node->key << "," << entry.node->key << ": the opening over columns " << first
                                       << " to " << x - 1 << " has no ladder to the top edge and no floor within a jump";
            }
        }
    }
    EXPECT_GT(openings, 0) << "the library has ways up to check";
}

// A door stands clear of the ladders: in every chunk with a door, no ladder runs through the door's tiles,
// ends in the floor under them or comes down to them from above (Up at the door goes through it, so a ladder
// over it could only be caught with a jump), none stands beside it where the hero standing in the door
// reaches it, and the door stands on solid floor. The door's tiles are the 16 by 16 pixels centred on its
// proxy's point.
TEST_P(ThemeMaps, EveryDoorStandsOnSolidFloorClearOfTheLadders) {
    static NHashedString const entInst("EntInst"), templateKey("Template"), spatial("Spatial"), position("Position"), vector("Vector"), xKey("X"), yKey("Y");
    constexpr int kTilePixels = 8;
    LoadLandSwatch();
    NDefMgr* const defs = NDefMgr::GetInstance();
    auto type = [&](LayoutChunk const& chunk, int x, int y) { return world.ResolveTileType(chunk.Tile(WorldRoom::kCollisionLayer, x, y), TileFound); };
    int doors = 0;
    for (NUtilMapIter<NUtilMap<LayoutChunk, int>, int> column(world.chunks); column.valid(); column.next()) {
        for (NUtilMapIter<LayoutChunk, int> entry(column.node->value); entry.valid(); entry.next()) {
            LayoutChunk const& chunk = entry.node->value;
            for (uint32_t i = 0; i < chunk.instances.count; ++i) {
                NString const name = FormatString("QP_EntInst_%08x.ndd", chunk.instances[i].instanceID);
                NDefFileNode const* const root = defs->GetDefFile(NHashedString(name.text));
                ASSERT_FALSE(root->dummy) << name.text;
                if (std::string(root->GetChildByName(entInst)->GetKeyValue(templateKey).text) != "Door Proxy") continue;
                NDefFileNode const* const at = root->GetChildByName(spatial)->GetChildByName(position)->GetChildByName(vector);
                ASSERT_FALSE(at->dummy) << name.text << " gives its door's place";
                int const x = at->GetKeyValue(xKey).ToInt(), y = at->GetKeyValue(yKey).ToInt();
                int const left = (x - kTilePixels) / kTilePixels, top = (y - kTilePixels) / kTilePixels;
                ASSERT_TRUE(left >= 1 && left + 2 < LayoutChunk::kWidth && top >= 1 && top + 2 < LayoutChunk::kHeight) << name.text;
                ++doors;
                for (int tx = left - 1; tx < left + 3; ++tx) {
                    bool const beside = tx < left || tx >= left + 2;
                    // The door's columns from the chunk's top down to the floor under the door; beside it, the
                    // rows of the hero's body as he stands in the door.
                    for (int ty = beside ? top - 1 : 0; ty < top + (beside ? 2 : 3); ++ty) {
                        int const t = type(chunk, tx, ty);
                        bool const floor = ty == top + 2;
                        char const* const where = beside ? ", beside the door" : floor ? ", under the door" : ty < top ? ", over the door" : ", in the door";
                        EXPECT_NE(t, PM_XTT_Ladder) << land().name << " chunk " << column.node->key << "," << entry.node->key << ": a ladder at tile " << tx << "," << ty << where;
                        if (floor) {
                            EXPECT_EQ(t, PM_XTT_Solid) << land().name << " chunk " << column.node->key << "," << entry.node->key << ": the door's floor at tile " << tx;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GE(doors, 24) << land().name << ": a door chunk for each cell-flag value with a door";
}

// The walkers' spawn points of a land face both ways: a point's instance turns it with its own facing,
// else it faces as its template does. A land whose points all faced one way had every foe walk in from
// the same side; a fair share (a fifth at least) faces each way.
TEST_P(ThemeMaps, TheLandsEnemySpawnPointsFaceBothWays) {
    static NHashedString const entInst("EntInst"), templateKey("Template"), facingNode("Facing"), facingKey("Facing");
    NDefMgr* const defs = NDefMgr::GetInstance();
    // The facing the definition itself gives, or an empty text when it gives none.
    auto facingOf = [&](NDefFileNode const* root) {
        NDefFileNode const* const facing = root->GetChildByName(facingNode);
        return facing->dummy ? std::string() : std::string(facing->GetKeyValue(facingKey).text);
    };
    int left = 0, right = 0;
    for (NUtilMapIter<NUtilMap<LayoutChunk, int>, int> column(world.chunks); column.valid(); column.next()) {
        for (NUtilMapIter<LayoutChunk, int> entry(column.node->value); entry.valid(); entry.next()) {
            LayoutChunk const& chunk = entry.node->value;
            for (uint32_t i = 0; i < chunk.instances.count; ++i) {
                NString const name = FormatString("QP_EntInst_%08x.ndd", chunk.instances[i].instanceID);
                NDefFileNode const* const root = defs->GetDefFile(NHashedString(name.text));
                ASSERT_FALSE(root->dummy) << name.text;
                std::string const templateName = root->GetChildByName(entInst)->GetKeyValue(templateKey).text;
                if (templateName != "Enemy Spawn Point") continue;
                std::string facing = facingOf(root);
                if (facing.empty()) facing = facingOf(defs->GetDefFile(NHashedString(("QK_" + templateName + ".ndd").c_str())));
                if (facing == "Left") ++left;
                else if (facing == "Right") ++right;
                else ADD_FAILURE() << name.text << " faces \"" << facing << "\"";
            }
        }
    }
    int const all = left + right;
    ASSERT_GT(all, 0) << land().name << " has walkers' spawn points";
    EXPECT_GE(left * 5, all) << land().name << ": " << left << " of " << all << " points face left";
    EXPECT_GE(right * 5, all) << land().name << ": " << right << " of " << all << " points face right";
}

// The campaign of the recorded playthrough's seed, each land's map generated in turn from the one
// generator as the session's travels draw them: the hero climbs on from every ladder and reaches every room,
// and meets its speakers and arena foes where they stand well.
TEST_P(ThemeMaps, ThePlaythroughsMapsLeaveNoLadderShortOfALanding) {
    LoadLandSwatch();
    int const jump = HeroJumpPixels();
    ASSERT_GT(jump, 0) << "the hero's tuning names its jump";
    NMersenne generator(kPlaythroughSeed);
    NUtilVector<CampaignMap> maps;
    ASSERT_TRUE(GenerateCampaignMaps(world, maps, nullptr, generator, [](World& w, NHashedString theme) {
        w.LoadMap((std::string(theme.GetString()) + ".map").c_str());
        return w.chunks.count > 0;
    }));
    ASSERT_EQ(maps.count, 4u);
    for (uint32_t t = 0; t < maps.count; ++t) {
        world.ClearMap();
        world.LoadMap((std::string(maps[t].campaignName.GetString()) + ".map").c_str());
        ASSERT_TRUE(GenerateMapLayout(world, maps[t], generator, nullptr, nullptr)) << maps[t].campaignName.GetString();
        if (maps[t].campaignName != NHashedString(land().name)) continue;
        GenTest::ExpectWholeMap(world, maps[t]);
        GenTest::PlayerMoves const moves(world, jump);
        ExpectPlayableMap(world, maps[t], moves);
        GenTest::MeetingPlaces const places(world, maps[t], moves, "QP_");
        places.ExpectSpeakersStandClear();
        places.ExpectArenaFoesOnTheFloorWalkedInBy();
        return;
    }
    ADD_FAILURE() << land().name << " is not among the campaign's maps";
}

TEST_P(ThemeSeeds, EverySeedGivesAWholeMapInTheLandsOwnLookAndEnemies) {
    // The land's own list, as the generation of its map reads it: nothing in it is another land's.
    OpportunityLists lists;
    ReadOpportunityLists(lists, NHashedString(land().name));
    std::vector<std::string> const own = OwnEnemyTemplates(lists, land().name);
    ASSERT_GE(own.size(), 2u) << "a walker and a flyer or hanger of the land's own";
    EXPECT_EQ(own.size(), lists.enemies.count) << "the land's list names only its own enemies";
    LoadLandSwatch();
    int const jump = HeroJumpPixels();
    ASSERT_GT(jump, 0) << "the hero's tuning names its jump";
    std::map<std::string, int> seen;
    int withBackground = 0, withTopper = 0, rooms = 0, pathRegions = 0, pathEnemies = 0;
    for (unsigned int seed = FirstSeed(); seed < FirstSeed() + 25u; ++seed) {
        SCOPED_TRACE(testing::Message() << land().name << " seed " << seed);
        world.rooms.clear();
        CampaignMap map = Map();
        NMersenne generator(seed);
        ASSERT_TRUE(GenerateMapLayout(world, map, generator, nullptr, nullptr));
        GenTest::ExpectWholeMap(world, map);
        GenTest::PlayerMoves const moves(world, jump);
        ExpectPlayableMap(world, map, moves);
        // Its narrators and keepers stand clear of where the hero comes in, its arenas' foes on the floor
        // he walks in by.
        GenTest::MeetingPlaces const places(world, map, moves, "QP_");
        places.ExpectSpeakersStandClear();
        places.ExpectArenaFoesOnTheFloorWalkedInBy();
        // Every enemy the regions will spawn is built from one of the land's own templates and has its
        // spawn point (the test map's narrators, miniboss and boss are the test library's; chests and
        // keepers are shared by every land by design).
        for (uint32_t r = 0; r < world.activeRegions.count; ++r) {
            MapRegion const& region = world.activeRegions[r];
            int enemies = 0;
            for (uint32_t s = 0; s < region.spawns.count; ++s) {
                OpportunitySpawn const& spawn = region.spawns[s];
                if (!IsEnemySpawn(spawn)) continue;
                ASSERT_GT(spawn.Templates.count, 0u);
                char const* const name = spawn.Templates[0].GetString();
                std::string const entity = name != nullptr ? name : "";
                EXPECT_NE(std::find(own.begin(), own.end(), entity), own.end()) << entity << " in region " << r;
                EXPECT_NE(spawn.SpawnPointGUID, OpportunitySpawn::kNoSpawnPoint) << entity;
                ++seen[entity];
                ++enemies;
            }
            if (region.kind == RegionKind::Path) {
                ++pathRegions;
                pathEnemies += enemies;
            }
        }
        // The background layer holds the land's wall pictures (cells 9 and 10 of row 0 or the props and
        // decorations of row 1), the front layer its floor topper (cell 9 of row 1).
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
            for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
                WorldRoom const& room = entry.node->value;
                bool back = false, front = false;
                for (int x = 0; x < WorldRoom::kWidth; ++x)
                    for (int y = 0; y < WorldRoom::kHeight; ++y) {
                        WorldTile const& b = room.Tile(0, x, y);
                        WorldTile const& f = room.Tile(2, x, y);
                        back = back || (b.kind == WorldTile::kPlain && b.column >= 7 && b.column <= 11 && (b.row == 1 || b.column >= 9));
                        front = front || (f.kind == WorldTile::kPlain && f.column == 9 && f.row == 1);
                    }
                ++rooms;
                withBackground += back ? 1 : 0;
                withTopper += front ? 1 : 0;
            }
    }
    // Rooms of solid rock have neither; every other room has a background and nearly all a floor.
    EXPECT_GT(withBackground, rooms * 3 / 4);
    EXPECT_GT(withTopper, rooms / 2);
    // Each of the land's templates finds its spawn points somewhere in 25 maps, and path regions are
    // not left bare: a primary group of two at least, on the whole.
    for (std::string const& name : own) EXPECT_GT(seen[name], 0) << name << " never spawned";
    ASSERT_GT(pathRegions, 0);
    EXPECT_GE(pathEnemies, 2 * pathRegions) << "enemies in " << pathRegions << " path regions";
}

INSTANTIATE_TEST_SUITE_P(Lands, ThemeMaps, ::testing::ValuesIn(kLands), [](testing::TestParamInfo<Land> const& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Lands, ThemeSeeds, ::testing::Combine(::testing::ValuesIn(kLands), ::testing::Range(0, 4)),
                         [](testing::TestParamInfo<std::tuple<Land, int> > const& info) {
                             return std::string(std::get<0>(info.param).name) + "_Seeds" + std::to_string(1 + 25 * std::get<1>(info.param));
                         });

}  // namespace
