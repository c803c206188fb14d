// The world component's travel as the game meets it: which of the game's and the generator's steps a
// commit runs for each kind of move (read from a log the links keep), the map copy and tune it leaves in
// the World, the destroyed tiles cleared per map, the saved keys and destroyed-tile tree, and the load
// step that puts a restored game back where it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NDefFileNode.h"
#include "NEntity.h"
#include "World.h"
#include "WorldComponent.h"

namespace {

// What the game and the generator were asked, in order, and how the generator answers.
struct TravelLog {
    std::vector<std::string> calls;
    World* world = nullptr;
    int failuresBeforeSuccess = 0;  // generations with a request that miss the chunk first; -1: always miss
    int layouts = 0;
    bool hasPlayer = false;
    NHandle placedAt;
    std::string definitionMusic;    // the music the map's definition names, as the game's map load reads it
    std::vector<std::string> roomMusic;  // the World's music name as each room load found it
};

TravelLog& Log() {
    static TravelLog log;
    return log;
}

std::string Text(NString const& s) { return s.text != nullptr ? s.text : ""; }

World* GetWorldLink() { return Log().world; }
void DestroyLink() { Log().calls.push_back("destroy"); }
void StartCampaignLink(NString campaign) { Log().calls.push_back("campaign " + Text(campaign)); }
// The game's map load sets the World's music name from the map's definition, as it does its colour.
bool LoadCampaignLink(NString map) {
    Log().calls.push_back("map " + Text(map));
    Log().world->musicName = NString(Log().definitionMusic.c_str());
    return true;
}
void LoadRoomLink(int32_t x, int32_t y, bool early) {
    Log().calls.push_back("room " + std::to_string(x) + "," + std::to_string(y) + (early ? " early" : ""));
    Log().roomMusic.push_back(Text(Log().world->musicName));
}

// The campaign's two maps, as generation makes them.
void MakeMaps(World& world) {
    world.maps.setSize(0);
    CampaignMap first, second;
    first.campaignName = NHashedString("First");
    first.musicName = NString("hills");
    first.startRoom = MakeRoomCoord(2, 1);
    second.campaignName = NHashedString("Second");
    second.musicName = NString("caves");
    second.startRoom = MakeRoomCoord(5, 0);
    world.maps.push(first);
    world.maps.push(second);
}

bool GenerateMapsLink(MapGenRequest const* request) {
    std::string call = "maps";
    if (request != nullptr) call += " for " + Text(NString(request->MapName)) + " " + std::to_string(request->RoomX) + "," + std::to_string(request->RoomY);
    Log().calls.push_back(call);
    MakeMaps(*Log().world);
    return true;
}

// Every generated map has a room (0, 0) with a solid floor tile at (3, 4), so a cleared tile shows.
bool GenerateLayoutLink(CampaignMap& map, MapGenRequest* request) {
    TravelLog& log = Log();
    log.calls.push_back("layout " + Text(NString(map.campaignName)) + (request != nullptr ? " wanted" : ""));
    ++log.layouts;
    log.world->GetRoom(0, 0).Tile(WorldRoom::kCollisionLayer, 3, 4) = WorldTile(1, 0, WorldTile::kPlain, 0, 0);
    if (request == nullptr) return true;
    bool const hit = log.failuresBeforeSuccess >= 0 && log.layouts > log.failuresBeforeSuccess;
    if (hit) {
        request->bSuccess = true;
        request->FoundRoomX = 7;
        request->FoundRoomY = 3;
        map.startRoom = MakeRoomCoord(7, 3);
    }
    return hit;
}

bool PlacePlayerLink(NHandle checkpoint) {
    if (!Log().hasPlayer) return false;
    Log().placedAt = checkpoint;
    Log().calls.push_back("place");
    return true;
}

class WorldTravel : public ::testing::Test {
protected:
    World world;
    NEntity entity{kEnforce};
    WorldComponent* component = nullptr;

    void SetUp() override {
        Log() = TravelLog();
        Log().world = &world;
        World::Links links;
        links.getWorld = &GetWorldLink;
        links.destroyGameEntities = &DestroyLink;
        links.startCampaign = &StartCampaignLink;
        links.loadCampaign = &LoadCampaignLink;
        links.loadRoom = &LoadRoomLink;
        links.generateCampaignMaps = &GenerateMapsLink;
        links.generateMapLayout = &GenerateLayoutLink;
        links.placePlayerAt = &PlacePlayerLink;
        World::SetLinks(links);
        MakeMaps(world);
        // The rows of a table share the entity: each starts from a world that is nowhere.
        component = entity.GetComponent<WorldComponent>();
        if (component == nullptr) component = entity.AddComponent<WorldComponent>();
        component->ResetLocations();
        component->bAddRoomChangeFlagToNextCommit = false;
        component->CurLoc.Campaign = NHashedString("Camp");
        component->CurLoc.Map = NHashedString("First");
        component->NextLoc = component->CurLoc;
    }
    void TearDown() override { World::SetLinks(World::Links()); }
};

struct MoveCase {
    char const* name;
    char const* nextCampaign;  // null: unchanged
    char const* nextMap;
    int nextRoomX, nextRoomY;
    int mapIndex;
    TravelRequest request;
    bool changed;
    std::vector<std::string> calls;
    char const* mapAfter;
    int roomXAfter, roomYAfter;
};

TravelRequest Flags(bool early, bool forceRoom, bool toStart, bool regenerate, bool forceMap) {
    TravelRequest r;
    r.bEarlyBuildOnly = early;
    r.bForceRoomReload = forceRoom;
    r.bToStartRoom = toStart;
    r.bRegenerateMaps = regenerate;
    r.bForceMapReload = forceMap;
    return r;
}

TEST_F(WorldTravel, EachKindOfMoveRunsOnlyItsOwnSteps) {
    TravelRequest none;
    TravelRequest select = Flags(true, false, true, false, false);
    select.bSelectMap = true;
    select.MapName = NHashedString("Second");
    select.RoomX = 3;
    select.RoomY = 4;
    MoveCase const cases[] = {
        {"an unchanged place does nothing", nullptr, nullptr, 0, 0, 0, none, false, {}, "First", 0, 0},
        {"a new room tears down and loads it, no map", nullptr, nullptr, 1, 0, 0, none, true, {"destroy", "room 1,0"}, "First", 1, 0},
        {"a forced room reload of the same room", nullptr, nullptr, 0, 0, 0, Flags(false, true, false, false, false), true,
         {"destroy", "room 0,0"}, "First", 0, 0},
        {"a forced map reload loads and generates it again", nullptr, nullptr, 0, 0, 0, Flags(true, false, false, false, true), true,
         {"destroy", "map First", "layout First", "room 0,0 early"}, "First", 0, 0},
        {"a changed map name loads the World's current map", nullptr, "Second", 0, 0, 0, none, true,
         {"destroy", "map First", "layout First", "room 0,0"}, "First", 0, 0},
        {"the current map index picks the map", nullptr, "Second", 4, 4, 1, none, true, {"destroy", "map Second", "layout Second", "room 4,4"},
         "Second", 4, 4},
        {"to the start room with a map part", nullptr, "Second", 4, 4, 1, Flags(false, false, true, false, false), true,
         {"destroy", "map Second", "layout Second", "room 5,0"}, "Second", 5, 0},
        {"to the start room without a map part has no effect", nullptr, nullptr, 1, 0, 0, Flags(false, false, true, false, false), true,
         {"destroy", "room 1,0"}, "First", 1, 0},
        {"another campaign is entered before its map", "Other", nullptr, 0, 0, 0, none, true,
         {"destroy", "campaign Other", "map First", "layout First", "room 0,0"}, "First", 0, 0},
        {"a new game regenerates the maps and takes the first", "Other", nullptr, 0, 0, 1, Flags(true, false, true, true, false), true,
         {"destroy", "campaign Other", "maps", "map First", "layout First", "room 2,1 early"}, "First", 2, 1},
        {"regenerating in place changes no room", nullptr, nullptr, 0, 0, 1, Flags(false, false, false, true, false), false,
         {"maps", "map First", "layout First"}, "First", 0, 0},
        {"a teleport to an empty destination reloads the current map at room (0, 0)", nullptr, "NULL", 0, 0, 0, Flags(true, true, false, false, false), true,
         {"destroy", "map First", "layout First", "room 0,0 early"}, "First", 0, 0},
        {"a selected map is generated around the wanted chunk", nullptr, "Second", 0, 0, 0, select, true,
         {"destroy", "map Second", "maps for Second 3,4", "map Second", "layout Second wanted", "room 7,3 early"}, "Second", 7, 3},
    };
    for (MoveCase const& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        world.currentMapIndex = c.mapIndex;
        if (c.nextCampaign != nullptr) component->NextLoc.Campaign = NHashedString(c.nextCampaign);
        if (c.nextMap != nullptr) component->NextLoc.Map = NHashedString(c.nextMap);
        component->NextLoc.RoomX = c.nextRoomX;
        component->NextLoc.RoomY = c.nextRoomY;
        EXPECT_EQ(component->CommitTravel(NString("Test"), c.request), c.changed);
        EXPECT_EQ(Log().calls, c.calls);
        EXPECT_EQ(component->CurLoc.Map, NHashedString(c.mapAfter));
        EXPECT_EQ(component->NextLoc.Map, component->CurLoc.Map) << "the next place names the loaded map too";
        EXPECT_EQ(component->CurLoc.RoomX, c.roomXAfter);
        EXPECT_EQ(component->CurLoc.RoomY, c.roomYAfter);
        TearDown();
    }
}

TEST_F(WorldTravel, TheLoadedMapIsCopiedWithItsTune) {
    world.currentMapIndex = 1;
    component->NextLoc.Map = NHashedString("Second");
    ASSERT_TRUE(component->CommitTravel(NString("Transition"), TravelRequest()));
    EXPECT_EQ(world.currentMap.campaignName, NHashedString("Second"));
    EXPECT_EQ(world.currentMap.startRoom, MakeRoomCoord(5, 0));
    EXPECT_STREQ(world.tuneFileName.text, "caves.nm2");
}

// The rooms of a loaded map play the tune the generator drew for it: the room load that follows the map's
// finds the map's music in the World's music name, whichever move loaded the map. A map without a tune of
// its own keeps the music its definition names; a move within the map leaves the music as it is.
TEST_F(WorldTravel, TheRoomsOfALoadedMapPlayItsOwnTuneOrElseTheMusicItsDefinitionNames) {
    TravelRequest select = Flags(true, false, true, false, false);
    select.bSelectMap = true;
    select.MapName = NHashedString("Second");
    struct Case {
        char const* name;
        char const* nextCampaign;  // null: unchanged
        char const* nextMap;       // null: unchanged
        int mapIndex;
        TravelRequest request;
        char const* mapMusic;    // the second map's music as the generator drew it
        char const* definition;  // the music the map's definition names
        char const* heard;       // the music name the room load finds
    } const cases[] = {
        {"a new game", "Other", nullptr, 1, Flags(true, false, true, true, false), "caves", "", "hills"},
        {"the next land by its exit", nullptr, nullptr, 1, Flags(true, false, true, false, true), "caves", "", "caves"},
        {"a restore, the world entering the saved campaign", "Other", "Second", 1, Flags(true, false, false, false, false), "caves", "", "caves"},
        {"a selected land", nullptr, "Second", 0, select, "caves", "", "caves"},
        {"a map without a tune of its own", nullptr, nullptr, 1, Flags(true, false, true, false, true), "", "fanfare", "fanfare"},
        {"the map's tune over the definition's", nullptr, nullptr, 1, Flags(true, false, true, false, true), "caves", "fanfare", "caves"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Log().definitionMusic = c.definition;
        world.maps[1].musicName = NString(c.mapMusic);
        world.currentMapIndex = c.mapIndex;
        if (c.nextCampaign != nullptr) component->NextLoc.Campaign = NHashedString(c.nextCampaign);
        if (c.nextMap != nullptr) component->NextLoc.Map = NHashedString(c.nextMap);
        ASSERT_TRUE(component->CommitTravel(NString("Test"), c.request));
        EXPECT_EQ(Log().roomMusic, std::vector<std::string>({c.heard}));
        TearDown();
    }
    // A move to another room of the map loads no map: the music stays the map's.
    SetUp();
    world.currentMapIndex = 1;
    ASSERT_TRUE(component->CommitTravel(NString("Test"), Flags(true, false, true, false, true)));
    Log().definitionMusic = "fanfare";
    component->NextLoc.RoomX = component->CurLoc.RoomX + 1;
    ASSERT_TRUE(component->CommitTravel(NString("Transition"), TravelRequest()));
    EXPECT_EQ(Log().roomMusic, std::vector<std::string>({"caves", "caves"}));
}

TEST_F(WorldTravel, ASelectingTravelGivesUpAfterTenGenerations) {
    struct {
        int failures;
        int layouts;
    } const rows[] = {{-1, 10}, {0, 1}, {3, 4}, {9, 10}};
    for (auto const& row : rows) {
        SCOPED_TRACE(row.failures);
        SetUp();
        Log().failuresBeforeSuccess = row.failures;
        TravelRequest request;
        request.bSelectMap = true;
        request.MapName = NHashedString("Second");
        component->NextLoc.Map = NHashedString("Second");
        EXPECT_TRUE(component->CommitTravel(NString("QuickStart"), request));
        EXPECT_EQ(Log().layouts, row.layouts);
        EXPECT_EQ(world.currentMapIndex, 1) << "the selected map is current";
        TearDown();
    }
}

TEST_F(WorldTravel, DestroyedTilesStayGoneOnlyInTheirOwnMap) {
    auto gone = [this]() { return world.GetRoom(0, 0).Tile(WorldRoom::kCollisionLayer, 3, 4).kind == WorldTile::kEmpty; };
    component->RecordDestroyedTile(0, 0, 3, 4);
    TravelRequest reload;
    reload.bForceMapReload = true;
    ASSERT_TRUE(component->CommitTravel(NString("Test"), reload));
    EXPECT_TRUE(gone()) << "generated again, the map loses the tile once more";

    // Another map keeps its own tile; back in the first map it is gone again.
    world.currentMapIndex = 1;
    component->NextLoc.Map = NHashedString("Second");
    ASSERT_TRUE(component->CommitTravel(NString("Test"), TravelRequest()));
    EXPECT_FALSE(gone());
    world.currentMapIndex = 0;
    component->NextLoc.Map = NHashedString("First");
    ASSERT_TRUE(component->CommitTravel(NString("Test"), TravelRequest()));
    EXPECT_TRUE(gone());
    EXPECT_TRUE(component->IsTileDestroyed(NHashedString("First"), 0, 0, 3, 4));
    EXPECT_FALSE(component->IsTileDestroyed(NHashedString("Second"), 0, 0, 3, 4));
}

TEST_F(WorldTravel, TheSavedPlaceAndTilesComeBackAndTheLoadStepGoesThere) {
    component->NextLoc.Campaign = NHashedString("Camp");
    component->NextLoc.Map = NHashedString("Second");
    component->NextLoc.RoomX = -3;
    component->NextLoc.RoomY = 9;
    component->bAddRoomChangeFlagToNextCommit = true;
    component->RecordDestroyedTile(-1, 2, 30, 25);
    component->RecordDestroyedTile(-1, 2, 0, 0);
    component->CurLoc.Map = NHashedString("Second");
    component->RecordDestroyedTile(4, 5, 6, 7);
    NDefFileNode block;
    component->WriteSerialData(block);

    NEntity restoredEntity(kEnforce);
    WorldComponent* const restored = restoredEntity.AddComponent<WorldComponent>();
    restored->ReadDefinition(block, true);
    EXPECT_EQ(restored->NextLoc.Campaign, NHashedString("Camp"));
    EXPECT_EQ(restored->NextLoc.Map, NHashedString("Second"));
    EXPECT_EQ(restored->NextLoc.RoomX, -3);
    EXPECT_EQ(restored->NextLoc.RoomY, 9);
    EXPECT_TRUE(restored->bAddRoomChangeFlagToNextCommit);
    EXPECT_TRUE(restored->IsTileDestroyed(NHashedString("First"), -1, 2, 30, 25));
    EXPECT_TRUE(restored->IsTileDestroyed(NHashedString("First"), -1, 2, 0, 0));
    EXPECT_TRUE(restored->IsTileDestroyed(NHashedString("Second"), 4, 5, 6, 7));
    EXPECT_FALSE(restored->IsTileDestroyed(NHashedString("Second"), 4, 5, 7, 6));

    // The load step: the saved flag sends it to the map's start room, and the player is placed.
    Log().hasPlayer = true;
    world.currentMapIndex = 1;
    restored->PostBuildComponent(NHandle(), true);
    std::vector<std::string> const expected = {"destroy", "campaign Camp", "map Second", "layout Second", "room 5,0 early", "place"};
    EXPECT_EQ(Log().calls, expected);
    EXPECT_FALSE(restored->bAddRoomChangeFlagToNextCommit);
    EXPECT_EQ(restored->NextLoc.Checkpoint, NHandle());
}

TEST_F(WorldTravel, TheLoadStepKeepsTheCheckpointWithoutAPlayerAndAFreshWorldStaysPut) {
    NEntity fresh(kEnforce);
    WorldComponent* const built = fresh.AddComponent<WorldComponent>();
    built->PostBuildComponent(NHandle(), false);
    EXPECT_TRUE(Log().calls.empty()) << "a freshly built world entity is nowhere and goes nowhere";

    NEntity checkpoint(kEnforce);
    component->NextLoc.Checkpoint = checkpoint.GetHandle();
    component->NextLoc.RoomX = 1;
    component->PostBuildComponent(NHandle(), true);
    EXPECT_EQ(component->NextLoc.Checkpoint, checkpoint.GetHandle()) << "no player to place";
    Log().hasPlayer = true;
    component->NextLoc.RoomX = 2;
    component->PostBuildComponent(NHandle(), true);
    EXPECT_EQ(Log().placedAt, checkpoint.GetHandle());
    EXPECT_EQ(component->NextLoc.Checkpoint, NHandle());
}

TEST_F(WorldTravel, DestroyedTileNamesTakeAnyPrefixAndIgnoreTheirValue) {
    NDefFileNode block;
    NDefFileNode& record = block.GetChildForOutput(NHashedString("DestRec"));
    NDefFileNode& tile = record.GetChildForOutput(NHashedString("Hive"))
                             .GetChildForOutput(NHashedString("ab_12"))
                             .GetChildForOutput(NHashedString("zz_-4"))
                             .GetChildForOutput(NHashedString("q?_31"))
                             .GetChildForOutput(NHashedString("xyz25"));
    tile.SetKeyValueText(NHashedString("Dest"), "false");
    // A second tree adds to the first; names too short for a prefix read as 0.
    NDefFileNode second;
    second.name = NHashedString("DestRec");
    second.GetChildForOutput(NHashedString("Hive")).GetChildForOutput(NHashedString("w")).GetChildForOutput(NHashedString("wy_1"))
        .GetChildForOutput(NHashedString("rx_2")).GetChildForOutput(NHashedString("ry_3"));
    block.children.push(second);
    component->ReadDefinition(block, true);
    EXPECT_TRUE(component->IsTileDestroyed(NHashedString("Hive"), 12, -4, 31, 25));
    EXPECT_TRUE(component->IsTileDestroyed(NHashedString("Hive"), 0, 1, 2, 3));
    EXPECT_EQ(component->NextLoc.Map, NHashedString("First")) << "a missing key leaves its field alone";

    component->ResetLocations();
    EXPECT_EQ(component->CurLoc.Map, NHashedString());
    EXPECT_EQ(component->DestRec.count, 0u);
}

TEST(GetConfigGameVersion, WithoutAnApplicationItIsZero) { EXPECT_EQ(GetConfigGameVersion(), 0); }

}  // namespace
