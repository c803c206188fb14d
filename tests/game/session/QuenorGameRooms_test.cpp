// Room loading inside the running game: the region around the room the player enters sets the picture's
// clear colour, the player's music and water and the view bounds; the region's entity instances are built
// (the early ones during a room move, the rest when it ends, each exactly once); the region's spawn
// opportunities come once per map, never on top of the player, and its keepers and chests outlast its
// leaving and a reseeding; the room scroll travels through the world component; and the rules that name
// and order what is built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BGMusicComponent.h"
#include "NDeleteComponent.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NMenuMgr.h"
#include "NRenderPass_Clear.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "Player.h"
#include "PlayerWorld.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "StartPoints.h"
#include "SwimComponent.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

MapRegion Region(int x0, int y0, int x1, int y1, char const* properties) {
    MapRegion region;
    region.bounds = RoomRect(x0, y0, x1, y1);
    NDefFile file;
    file.LoadXMLFromText(properties, static_cast<int>(strlen(properties)));
    region.properties = file;
    return region;
}

RoomEntityInstance Instance(uint32_t id, uint32_t guid, int cellX, int cellY) {
    RoomEntityInstance instance;
    instance.instanceID = id;
    instance.guid = guid;
    instance.cell = RoomCell{cellX, cellY};
    return instance;
}

class QuenorGameRooms : public QuenorGameRunTest {
protected:
    Player* player = nullptr;

    void TearDown() override {
        if (game != nullptr && player != nullptr) {
            game->PlayerEntity = nullptr;
            NEntityFactory::DestroyEntity(player);
        }
        player = nullptr;
        QuenorGameRunTest::TearDown();
    }

    void Begin() {
        ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
        if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        player = NEntityFactory::BuildEntity<Player>(NHashedString("entities/Player.ndd"), NHandle(), kNoGUID);
        ASSERT_NE(player, nullptr);
        game->PlayerEntity = player;
        player->SetUpComponentHooks();
        game->CampaignPrefix = NString("RL_");
        game->world.backgroundColor = NColor32(1, 2, 3, 255);
        game->world.musicName = NString("mapmusic");
        game->world.underwater = false;
        game->world.underwaterToxic = false;
    }

    // How many of the game's entities carry the GUID.
    int Built(uint32_t guid) {
        int n = 0;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NGUIDComponent* const id = game->gameEntities[i]->GetComponent<NGUIDComponent>();
            n += id != nullptr && id->GetGUID() == guid ? 1 : 0;
        }
        return n;
    }

    NColor32 ClearColor() {
        NRenderPass_Clear* const clear = NRenderer::GetInstance()->GetRenderPass<NRenderPass_Clear>(NHashedString("World Layer 0 Clear"));
        return clear != nullptr ? clear->color : NColor32(0, 0, 0, 0);
    }
};

TEST_F(QuenorGameRooms, TheRegionAroundTheRoomSetsItsLookSoundWaterAndBounds) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    World& world = game->world;
    MapRegion first = Region(0, 0, 2, 1, "<BGMusic Name=\"firstmusic\"/><Underwater Toxic=\"TRUE\"/>");
    first.hasColor = true;
    first.color = NColor32(200, 10, 10, 255);
    world.activeRegions.push(first);
    world.activeRegions.push(Region(1, 0, 3, 2, "<BGMusic Name=\"secondmusic\"/>"));
    world.activeRegions.push(Region(-4, -4, -3, -3, "<Underwater/>"));
    struct Case {
        char const* name;
        int x, y;
        RoomRect rect;
        int region;
        float top, bottom, left, right;
        char const* music;
        bool underwater, toxic;
        NColor32 color;
    } const cases[] = {
        {"a room outside every region loads alone with the map's settings", 5, 5, RoomRect(5, 5, 6, 6), -1, 0, 208, 0, 256, "mapmusic", false, false,
         NColor32(1, 2, 3, 255)},
        {"the later of two regions gives the rect and the music, the earlier the colour and water", 1, 0, RoomRect(1, 0, 3, 2), 1, 0, 416, 0, 512,
         "secondmusic", true, true, NColor32(200, 10, 10, 255)},
        {"the first region alone", 0, 0, RoomRect(0, 0, 2, 1), 0, 0, 208, 0, 512, "firstmusic", true, true, NColor32(200, 10, 10, 255)},
        {"bounds count from the loaded room", 2, 1, RoomRect(1, 0, 3, 2), 1, -208, 208, -256, 256, "secondmusic", false, false, NColor32(1, 2, 3, 255)},
        {"water without a toxic flag", -4, -4, RoomRect(-4, -4, -3, -3), 2, 0, 208, 0, 256, "mapmusic", true, false, NColor32(1, 2, 3, 255)},
    };
    float before[4];
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) before[i] = world.viewBounds[i];
        game->LoadRoom(c.x, c.y, false);
        EXPECT_EQ(world.currentRect.minX, c.rect.minX);
        EXPECT_EQ(world.currentRect.minY, c.rect.minY);
        EXPECT_EQ(world.currentRect.maxX, c.rect.maxX);
        EXPECT_EQ(world.currentRect.maxY, c.rect.maxY);
        EXPECT_EQ(world.currentRegion, c.region);
        float const bounds[4] = {c.top, c.bottom, c.left, c.right};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(world.viewBounds[i], bounds[i]) << i;
            EXPECT_FLOAT_EQ(world.previousViewBounds[i], before[i]) << "the bounds before the load are kept";
        }
        EXPECT_STREQ(player->GetComponent<BGMusicComponent>()->Tune.text, c.music);
        EXPECT_EQ(player->GetComponent<SwimComponent>()->bRoomUnderwater, c.underwater);
        EXPECT_EQ(player->GetComponent<SwimComponent>()->bRoomToxic, c.toxic);
        NColor32 const color = ClearColor();
        EXPECT_EQ(color.r, c.color.r);
        EXPECT_EQ(color.g, c.color.g);
        EXPECT_EQ(color.b, c.color.b);
    }
}

TEST_F(QuenorGameRooms, EarlyInstancesComeFirstAndEveryInstanceIsBuiltOnce) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    EntityTest::AddDefinition("RL_EntInst_00000001.ndd", "<Name Name=\"Lever\"/><Spatial/>");
    EntityTest::AddDefinition("RL_EntInst_00000002.ndd", "<Spatial/>");
    EntityTest::AddDefinition("RL_EntInst_00abcdef.ndd", "<EarlyBuild/><Spatial/>");
    EntityTest::AddDefinition("RL_EntInst_00000004.ndd", "<DebugStart Priority=\"2\"/><Spatial/>");
    World& world = game->world;
    world.activeRegions.push(Region(0, 0, 2, 1, ""));
    world.GetRoom(0, 0).instances.push(Instance(1, 0x101, 0, 1));
    world.GetRoom(0, 0).instances.push(Instance(2, 0x102, 1, 1));
    world.GetRoom(1, 0).instances.push(Instance(0xabcdef, 0x103, 2, 0));
    world.GetRoom(1, 0).instances.push(Instance(4, 0x104, 3, 1));
    world.GetRoom(2, 0).instances.push(Instance(2, 0x105, 4, 0));  // outside the region: never loaded
    world.GetRoom(0, 0).instances.push(Instance(99, 0x106, 0, 0));  // no such file: dropped

    game->LoadRoom(1, 0, true);
    EXPECT_EQ(Built(0x101), 1) << "named without a sprite: early";
    EXPECT_EQ(Built(0x103), 1) << "an early-build entity";
    EXPECT_EQ(Built(0x102), 0) << "held back until the move ends";
    EXPECT_EQ(Built(0x104), 0);
    EXPECT_EQ(game->PendingEntityInstances.count, 3u) << "the two late ones and the one without a file";
    EXPECT_EQ(game->SavedRoomCells.find(0x104)->value.x, 3) << "every instance's home cell is kept for the saves";
    EXPECT_EQ(game->SavedRoomCells.find(0x105), nullptr);

    game->SpawnPendingEntityInstances(false);
    for (uint32_t guid : {0x101u, 0x102u, 0x103u, 0x104u}) EXPECT_EQ(Built(guid), 1) << std::hex << guid;
    EXPECT_EQ(Built(0x105), 0);
    EXPECT_EQ(Built(0x106), 0);
    EXPECT_EQ(game->PendingEntityInstances.count, 0u) << "a failed build is not kept for later";
    EXPECT_EQ(game->EntryCandidates.count, 1u) << "the built start point is an entry candidate";
    game->SpawnPendingEntityInstances(false);
    EXPECT_EQ(Built(0x102), 1);
}

TEST_F(QuenorGameRooms, ARegionsOpportunitiesComeOnceAndNeverOnThePlayer) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    EntityTest::AddDefinition("RL_EntInst_00000010.ndd", "<Spatial><Position><Vector X=\"40\" Y=\"150\"/></Position></Spatial>");
    EntityTest::AddDefinition("RL_EntInst_00000011.ndd", "<Spatial><Position><Vector X=\"200\" Y=\"150\"/></Position></Spatial>");
    EntityTest::AddDefinition("RL Ghost.ndd", "<Tag><Tag Name=\"Ghost\"/></Tag><Spatial/>");
    World& world = game->world;
    MapRegion region = Region(0, 0, 1, 1, "");
    for (uint32_t point : {0x210u, 0x211u}) {
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString("RL Ghost.ndd"));
        spawn.Tags.push(NHashedString("Enemy"));
        spawn.SpawnPointGUID = point;
        region.spawns.push(spawn);
    }
    world.activeRegions.push(region);
    world.GetRoom(0, 0).instances.push(Instance(0x10, 0x210, 0, 1));  // the left half of the room
    world.GetRoom(0, 0).instances.push(Instance(0x11, 0x211, 1, 1));  // the right half
    auto ghosts = []() {
        NUtilVector<NHandle> found;
        NEntityFactory::FindEntitiesByTag(NHashedString("Ghost"), found);
        return found.count;
    };

    // The player stands in the left half: only the right spawn comes.
    player->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(60.0f, 150.0f, 0.0f);
    game->LoadRoom(0, 0, true);
    EXPECT_EQ(ghosts(), 0u) << "an early build spawns no opportunities";
    EXPECT_FALSE(world.activeRegions[0].seeded);
    game->SpawnPendingEntityInstances(false);
    EXPECT_TRUE(world.activeRegions[0].seeded);
    EXPECT_EQ(ghosts(), 1u);
    // Entered again, the region gives nothing more.
    game->LoadRoom(0, 0, false);
    EXPECT_EQ(ghosts(), 1u);

    // A player not yet placed (at the origin) takes no cell. These points cannot be marked taken, so the
    // spawn kept off the player comes now; the one that stands is not made a second time beside itself.
    world.activeRegions[0].seeded = false;
    player->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(0.0f, 0.0f, 0.0f);
    game->LoadRoom(0, 0, false);
    EXPECT_EQ(ghosts(), 2u) << "the left spawn comes when the player has no cell, and the right one stays one";
}

// Only what fights is kept off the player's cell: a keeper, a chest or a reward in the cell of the door the
// player came through still comes, since the region is seeded only once.
TEST_F(QuenorGameRooms, InThePlayersCellOnlyPeacefulOpportunitiesCome) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    struct Case {
        char const* kind;
        bool comes;
    };
    Case const cases[] = {{"Enemy", false}, {"Hanging", false}, {"Flying", false}, {"Miniboss", false}, {"Boss", false},
                          {"NPC", true},    {"Chest", true},    {"ChallengeReward", true}};
    World& world = game->world;
    MapRegion region = Region(0, 0, 1, 1, "");
    uint32_t id = 0x20;
    for (Case const& c : cases) {
        std::string const inst = "RL_EntInst_000000" + std::to_string(id) + ".ndd";
        EntityTest::AddDefinition(inst.c_str(), "<Spatial><Position><Vector X=\"40\" Y=\"150\"/></Position></Spatial>");
        std::string const def = std::string("RL ") + c.kind + ".ndd";
        std::string const tag = std::string("<Tag><Tag Name=\"Kind") + c.kind + "\"/></Tag><Spatial/>";
        EntityTest::AddDefinition(def.c_str(), tag.c_str());
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString(def.c_str()));
        spawn.Tags.push(NHashedString(c.kind));
        spawn.SpawnPointGUID = 0x200u + id;
        region.spawns.push(spawn);
        world.GetRoom(0, 0).instances.push(Instance(id, 0x200u + id, 0, 1));  // all in the left half of the room
        ++id;
    }
    world.activeRegions.push(region);
    player->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(60.0f, 150.0f, 0.0f);  // the left half
    game->LoadRoom(0, 0, false);
    for (Case const& c : cases) {
        NUtilVector<NHandle> found;
        NEntityFactory::FindEntitiesByTag(NHashedString((std::string("Kind") + c.kind).c_str()), found);
        EXPECT_EQ(found.count, c.comes ? 1u : 0u) << c.kind;
    }
}

// A boss or mini-boss kept off the arriving player is held, not lost: the fixed step makes it on its point
// once the player stands a cell's width (128) from that point, and only once; other foes stay dropped.
TEST_F(QuenorGameRooms, AHeldBossComesOnItsPointOnceThePlayerStandsACellFromIt) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    struct Kind {
        char const* kind;
        bool held;
    } const kinds[] = {{"Boss", true}, {"Miniboss", true}, {"Enemy", false}, {"Flying", false}};
    World& world = game->world;
    MapRegion region = Region(0, 0, 1, 1, "");
    uint32_t id = 0x40;
    for (Kind const& k : kinds) {
        // Every point at the same place in the left half of the room's lower row of cells, which begins 96
        // below the room's top.
        EntityTest::AddDefinition(QuenorGame::EntityInstanceFileName(NString("RL_"), id).text,
                                  "<Spatial><Position><Vector X=\"40\" Y=\"40\"/></Position></Spatial><Delete/>");
        std::string const def = std::string("RL Held ") + k.kind + ".ndd";
        EntityTest::AddDefinition(def.c_str(), (std::string("<Tag><Tag Name=\"Held") + k.kind + "\"/></Tag><Spatial/>").c_str());
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString(def.c_str()));
        spawn.Tags.push(NHashedString(k.kind));
        spawn.SpawnPointGUID = 0x200u + id;
        region.spawns.push(spawn);
        world.GetRoom(0, 0).instances.push(Instance(id, 0x200u + id, 0, 1));
        ++id;
    }
    world.activeRegions.push(region);
    auto count = [](char const* kind) {
        NUtilVector<NHandle> found;
        NEntityFactory::FindEntitiesByTag(NHashedString((std::string("Held") + kind).c_str()), found);
        return found.count;
    };
    NSpatialComponent* const at = player->GetComponent<NSpatialComponent>();
    at->Game_Curr.Position = NVec3(60.0f, 136.0f, 0.0f);
    game->LoadRoom(0, 0, false);
    EXPECT_EQ(world.activeRegions[0].heldSpawns.count, 2u);
    NEntity* const point = NEntityFactory::FindEntityByGUID(0x240);
    ASSERT_NE(point, nullptr);
    NVec3 const pointAt = point->GetComponent<NSpatialComponent>()->Game_Curr.Position;

    struct Step {
        float dx, dy;
        bool come;
    } const steps[] = {{0.0f, 0.0f, false},    {20.0f, 0.0f, false},  {110.0f, 0.0f, false}, {90.0f, 90.0f, false},
                       {127.0f, 0.0f, false}, {129.0f, 0.0f, true}, {20.0f, 0.0f, true}};
    for (Step const& step : steps) {
        at->Game_Curr.Position = NVec3(pointAt.x + step.dx, pointAt.y + step.dy, 0.0f);
        at->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
        at->ResetInterpolation();
        StepFrame();
        for (Kind const& k : kinds) {
            EXPECT_EQ(count(k.kind), step.come && k.held ? 1u : 0u) << k.kind << ", the player " << step.dx << ", " << step.dy << " from its point";
        }
    }
    EXPECT_EQ(world.activeRegions[0].heldSpawns.count, 0u);
    NUtilVector<NHandle> bosses;
    NEntityFactory::FindEntitiesByTag(NHashedString("HeldBoss"), bosses);
    ASSERT_EQ(bosses.count, 1u);
    NVec3 const bossAt = Cast<NEntity>(bosses[0].GetObject())->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    EXPECT_FLOAT_EQ(bossAt.x, pointAt.x) << "on its point";
}

// A keeper or a chest is made once a map: leaving the region (the door's travel destroys what stands in it)
// records it with the room, and entering again builds it from that record where it stood; a chest taken is
// saved dead and never comes again. The map laid out afresh (a load, a reload) seeds the region again,
// which makes neither a second time; a foe is made afresh, as before.
TEST_F(QuenorGameRooms, AKeeperOrAChestComesBackAfterTheRegionIsLeftAndIsNeverMadeTwice) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    struct Spawn {
        char const* kind;
        uint32_t id;
        char const* x;
    } const spawns[] = {{"NPC", 0x50, "60"}, {"Chest", 0x51, "120"}, {"Enemy", 0x52, "180"}};
    World& world = game->world;
    MapRegion region = Region(0, 0, 1, 1, "");
    for (Spawn const& s : spawns) {
        EntityTest::AddDefinition(QuenorGame::EntityInstanceFileName(NString("RL_"), s.id).text,
                                  (std::string("<Spatial><Position><Vector X=\"") + s.x + "\" Y=\"150\"/></Position></Spatial><Delete/>").c_str());
        std::string const def = std::string("RL Kept ") + s.kind + ".ndd";
        EntityTest::AddDefinition(def.c_str(), (std::string("<Tag><Tag Name=\"Kept") + s.kind + "\"/></Tag><Spatial/><Delete/>").c_str());
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString(def.c_str()));
        spawn.Tags.push(NHashedString(s.kind));
        spawn.SpawnPointGUID = 0x300u + s.id;
        region.spawns.push(spawn);
        world.GetRoom(0, 0).instances.push(Instance(s.id, 0x300u + s.id, 1, 1));
    }
    world.activeRegions.push(region);
    WorldComponent* const place = game->GetWorldComponent();
    ASSERT_NE(place, nullptr);
    place->CurLoc.RoomX = place->CurLoc.RoomY = 0;
    auto standing = [](char const* kind) {
        NUtilVector<NHandle> found;
        NEntityFactory::FindEntitiesByTag(NHashedString((std::string("Kept") + kind).c_str()), found);
        return found;
    };
    auto xOf = [&](char const* kind) { return Cast<NEntity>(standing(kind)[0].GetObject())->GetComponent<NSpatialComponent>()->Game_Curr.Position.x; };
    player->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(20.0f, 150.0f, 0.0f);
    game->LoadRoom(0, 0, false);
    ASSERT_EQ(standing("NPC").count, 1u);
    ASSERT_EQ(standing("Chest").count, 1u);
    EXPECT_EQ(Built(QuenorGame::KeptSpawnGUID(0x350u)), 1) << "the keeper carries its spawn point's GUID";
    EXPECT_EQ(Built(0xA0000351u), 1) << "the chest too";
    EXPECT_EQ(standing("Enemy").count, 1u);
    float const keeperX = xOf("NPC");

    // Left through a door and entered again.
    game->DestroyGameEntities(false);
    game->LoadRoom(0, 0, false);
    EXPECT_EQ(standing("NPC").count, 1u) << "the keeper comes back";
    EXPECT_EQ(standing("Chest").count, 1u) << "the chest comes back";
    EXPECT_EQ(standing("Enemy").count, 0u) << "a foe of a seeded region does not";
    if (standing("NPC").count == 1u) EXPECT_FLOAT_EQ(xOf("NPC"), keeperX) << "where it stood";

    // The map laid out again, as after a load: the region is seeded afresh. The foe was made on its spawn
    // point once already, and that point is saved as used: it is not made again off it.
    game->DestroyGameEntities(false);
    world.activeRegions[0].seeded = false;
    game->LoadRoom(0, 0, false);
    EXPECT_EQ(standing("NPC").count, 1u) << "the keeper from its record, not a second one";
    EXPECT_EQ(standing("Chest").count, 1u);
    EXPECT_EQ(standing("Enemy").count, 0u) << "a foe is made once a map, as in a region entered again";

    // The chest taken: gone for good, through a leaving and a reseeding.
    ASSERT_EQ(standing("Chest").count, 1u);
    Cast<NEntity>(standing("Chest")[0].GetObject())->GetComponent<NDeleteComponent>()->MarkDeleted(true);
    game->DestroyDeadGameEntities();
    for (bool reseed : {false, true}) {
        game->DestroyGameEntities(false);
        world.activeRegions[0].seeded = !reseed;
        game->LoadRoom(0, 0, false);
        EXPECT_EQ(standing("Chest").count, 0u) << (reseed ? "reseeded" : "entered again");
        EXPECT_EQ(standing("NPC").count, 1u) << (reseed ? "reseeded" : "entered again");
    }
}

TEST_F(QuenorGameRooms, TheRoomScrollTravelsThroughTheWorldComponentAndFinishesTheRoom) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    EntityTest::AddDefinition("RL_EntInst_00000002.ndd", "<Spatial/>");
    World& world = game->world;
    world.GetRoom(0, 0);
    world.GetRoom(1, 0).instances.push(Instance(2, 0x302, 2, 0));
    WorldComponent* const place = game->GetWorldComponent();
    ASSERT_NE(place, nullptr);
    PlayerGameLinks const& links = GetPlayerGameLinks();
    ASSERT_NE(links.beginRoomScroll, nullptr);
    links.beginRoomScroll(MakeRoomCoord(1, 0));
    EXPECT_EQ(place->CurLoc.Room(), MakeRoomCoord(1, 0)) << "the travel committed the room";
    EXPECT_EQ(world.currentRect.minX, 1);
    EXPECT_EQ(Built(0x302), 0) << "only early entities during the scroll";
    links.endRoomScroll();
    EXPECT_EQ(Built(0x302), 1);
}

TEST(QuenorGameRoomRules, InstanceFilesAreNamedByPrefixAndEightHexDigits) {
    EXPECT_STREQ(QuenorGame::EntityInstanceFileName(NString("B_"), 11259375u).text, "B_EntInst_00abcdef.ndd");
    EXPECT_STREQ(QuenorGame::EntityInstanceFileName(NString("A_"), 26u).text, "A_EntInst_0000001a.ndd");
    EXPECT_STREQ(QuenorGame::EntityInstanceFileName(NString(), 0xFFFFFFFFu).text, "EntInst_ffffffff.ndd");
}

class QuenorGameRoomEntities : public EntityTest::Fixture {};

TEST_F(QuenorGameRoomEntities, TheEarlyBuildRuleReadsTheRootsOfTheDefinitions) {
    // Each file holds a second root beside the one it is about, as entity definitions do.
    EntityTest::AddDefinition("tag.ndd", "<Tag/><Data/>");
    EntityTest::AddDefinition("name.ndd", "<Name Name=\"x\"/><Data/>");
    EntityTest::AddDefinition("sprite.ndd", "<Sprite/><Data/>");
    EntityTest::AddDefinition("early.ndd", "<EarlyBuild/><Data/>");
    EntityTest::AddDefinition("plain.ndd", "<Spatial/><Data/>");
    struct {
        std::vector<char const*> files;
        bool early;
    } const cases[] = {
        {{"tag.ndd"}, true},
        {{"name.ndd"}, true},
        {{"tag.ndd", "sprite.ndd"}, false},
        {{"tag.ndd", "sprite.ndd", "early.ndd"}, true},
        {{"sprite.ndd", "early.ndd"}, true},
        {{"plain.ndd"}, false},
        {{"missing.ndd"}, false},
        {{}, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.files.empty() ? "none" : c.files.back());
        EXPECT_EQ(QuenorGame::IsEarlyBuild(EntityTest::Defs(c.files)), c.early);
    }
}

TEST_F(QuenorGameRoomEntities, EntryCandidatesCompareByPriorityThenByX) {
    auto make = [](int priority, float x, bool positioned) {
        NEntity* const entity = new NEntity(kEnforce);
        entity->AddComponent<DebugStartComponent>()->Priority = priority;
        if (positioned) entity->AddComponent<NSpatialComponent>()->Game_Curr.Position.x = x;
        return entity;
    };
    NEntity* const high = make(5, 100.0f, true);
    NEntity* const lowLeft = make(1, 10.0f, true);
    NEntity* const lowRight = make(1, 90.0f, true);
    NEntity* const unplaced = make(1, 0.0f, false);
    NEntity* const plain = new NEntity(kEnforce);
    struct {
        NEntity* a;
        NEntity* b;
        int sign;
    } const cases[] = {
        {high, lowLeft, -1}, {lowLeft, high, 1}, {lowLeft, lowRight, -1}, {lowRight, lowLeft, 1},
        {lowLeft, unplaced, 0}, {plain, high, 0}, {high, nullptr, 0},
    };
    for (auto const& c : cases) {
        int const result = QuenorGame::CompareDebugStartEntities(c.a->GetHandle(), c.b != nullptr ? c.b->GetHandle() : NHandle());
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
    EXPECT_EQ(QuenorGame::CompareDebugStartEntities(high->GetHandle(), lowLeft->GetHandle()), -4) << "the priorities' difference";
    for (NEntity* e : {high, lowLeft, lowRight, unplaced, plain}) delete e;
}

}  // namespace
