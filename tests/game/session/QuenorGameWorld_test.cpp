// The world inside the running game: the scene builds the world's entities, the World reaches the game
// through its links, the trial campaign's room is edited by the game's fixed step, the console's room
// commands read where the world is, the quick start aims the world at its room, and the title screen and
// the shutdown leave no world behind; the session's seed as the console shows it. Also the tile rules the game class answers for the world.

#include <gtest/gtest.h>

#include <string>

#include "NCollisionComponent.h"
#include "NEntityFactory.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "SeedComponent.h"
#include "TileRules.h"
#include "TileTypes.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "game/world/TrialCampaign.h"

namespace {

// The console's 24 lines show the text as one of them.
bool ConsoleShows(QuenorGame* game, char const* text) {
    for (int line = 0; line < 24; ++line) {
        char const* const printed = game->console.GetOutputLine(line);
        if (printed != nullptr && std::string(printed) == text) return true;
    }
    return false;
}

TEST_F(QuenorGameRunTest, TheGamesWorldHoldsTheTrialRoomAndItsCommandsActOnIt) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));

    // The scene built both world entities, the static one from "World.ndd" with its components.
    ASSERT_NE(game->worldEntity, nullptr);
    ASSERT_NE(game->dynWorldEntity, nullptr);
    WorldComponent* const component = game->GetWorldComponent();
    ASSERT_NE(component, nullptr) << "\"World.ndd\" gives the world entity its world component";
    EXPECT_NE(game->worldEntity->collision, nullptr);
    EXPECT_EQ(game->GetWorldEntity().GetObject(), static_cast<NRTTIBase*>(static_cast<NEntity*>(game->worldEntity)));
    NEntity* const made = NEntityFactory::CreateEntityOfClass(DynWorldEntity::StaticGetClassName());
    EXPECT_NE(Cast<DynWorldEntity>(made), nullptr) << "the factory knows the world's classes through the game";
    delete made;

    // The World reaches the game through its links.
    World::Links const& links = World::GetLinks();
    ASSERT_NE(links.getWorldEntity, nullptr);
    EXPECT_EQ(links.getWorldEntity(), game->worldEntity);
    EXPECT_EQ(links.getDynWorldEntity(), game->dynWorldEntity);
    EXPECT_EQ(links.getSecondCamera(), game->TransitionCamera);
    game->CampaignPrefix = NString("Trial_");
    EXPECT_STREQ(links.getFilePrefix().text, "Trial_");
    NEntity player(kEnforce);
    game->PlayerEntity = &player;
    EXPECT_TRUE(links.isPlayer(&player));
    EXPECT_FALSE(links.isPlayer(game->worldEntity));
    game->PlayerEntity = nullptr;

    // The trial campaign in the game's own world.
    ASSERT_TRUE(WorldTest::LoadTrialCampaign(game->world));
    World& world = game->world;
    ASSERT_EQ(world.GetTileTypeAt(0, 0, 2, 20, world.currentRect), PM_XTT_Soft);

    // A blow on the soft block is worked off by the game's fixed step, which rebuilds the tile collision.
    world.BreakTilesInBox(NVec3(24.0f, 168.0f, 0.0f), NVec3(4.0f, 4.0f, 0.0f), false);
    EXPECT_EQ(world.removalQueue.count, 4u);
    game->FixedUpdate();
    EXPECT_EQ(world.removalQueue.count, 0u);
    EXPECT_EQ(world.GetTileTypeAt(0, 0, 2, 20, world.currentRect), PM_XTT_None);
    EXPECT_EQ(world.GetTileTypeAt(0, 0, 7, 21, world.currentRect), PM_XTT_Hard) << "the hard block stands";
    EXPECT_TRUE(component->IsTileDestroyed(component->CurLoc.Map, 0, 0, 3, 21));
    NHashedString tileCollision(WorldEntity::kCollisionName);
    EXPECT_NE(game->worldEntity->collision->GetPrimitive(tileCollision), nullptr) << "the rebuild installs the tile collision";

    // The room commands, under each of their names, read the world component's room.
    component->CurLoc.RoomX = 3;
    component->CurLoc.RoomY = -2;
    for (char const* word : {"currentroom", "room", "WHICH"}) {
        game->console.ClearOutput();
        game->ExecuteConsoleLine(word);
        EXPECT_TRUE(ConsoleShows(game, "The active room is located at ( 3, -2 ).")) << word;
    }

    // A place the world is bound for next, which the title screen below forgets.
    component->NextLoc.Campaign = NHashedString("Trial");
    component->NextLoc.Map = NHashedString("Trial");
    component->NextLoc.RoomX = 1;
    component->NextLoc.RoomY = -4;

    // The seed command reads the session's seed: none before the session, which then takes the
    // pending reroll's; a reroll with increment counts it on.
    game->console.ClearOutput();
    game->ExecuteConsoleLine("showfixedtimeseed");
    EXPECT_TRUE(ConsoleShows(game, "Fixed time seed: 0x00000000"));
    EXPECT_FALSE(game->RerollFixedTimeSeed(true));
    EXPECT_TRUE(game->bSeedRerollPending) << "without a session the reroll waits";
    NEntity session(kEnforce);
    SeedComponent* const seed = Cast<SeedComponent>(CreateWorldComponent(&session, NHashedString("SEED")));
    ASSERT_NE(seed, nullptr) << "definitions name the seed component \"Seed\"";
    seed->FixedTimeSeed = 0x1234;
    game->namedEntities.insert(&session, NHashedString("Session Entity"));
    EXPECT_TRUE(game->RerollFixedTimeSeed(true));
    EXPECT_FALSE(game->bSeedRerollPending);
    game->console.ClearOutput();
    game->ExecuteConsoleLine("showfixedtimeseed");
    EXPECT_TRUE(ConsoleShows(game, "Fixed time seed: 0x00001235"));
    EXPECT_TRUE(game->RerollFixedTimeSeed(false));
    EXPECT_NE(game->GetFixedTimeSeed(), 0x1236u) << "without increment the clock gives the seed";
    game->namedEntities.remove(NHashedString("Session Entity"));

    // The title screen holds no campaign: swatches and edits go, and the world forgets where it was.
    world.StartCrumbling(NVec3(188.0f, 132.0f, 0.0f), NVec3(4.0f, 4.0f, 0.0f));
    game->EnterTitleScreen();
    EXPECT_EQ(world.swatches.count, 0u);
    EXPECT_EQ(world.crumbleQueue.count, 0u);
    EXPECT_EQ(component->CurLoc.RoomX, 0);
    EXPECT_EQ(component->NextLoc.Map, NHashedString());
    EXPECT_EQ(component->DestRec.count, 0u);
    game->console.ClearOutput();
    game->ExecuteConsoleLine("room");
    EXPECT_TRUE(ConsoleShows(game, "The active room is located at ( 0, 0 )."));

    Stop();
    EXPECT_EQ(game->worldEntity, nullptr);
    EXPECT_EQ(game->dynWorldEntity, nullptr);
}

TEST(QuenorGameTileRules, TheGameClassAnswersTheWorldsTileQuestions) {
    struct Case {
        int32_t type, neighbour, kind;
        bool edge;
        int32_t edgeType;
        char const* what;
    } const cases[] = {
        {PM_XTT_Water, PM_XTT_Water, kFaceHorizontal, false, PM_XTT_Water, "two waters make no edge"},
        {PM_XTT_None, PM_XTT_Water, kFaceHorizontal, true, PM_XTT_Water_Exit, "open air above water"},
        {PM_XTT_None, PM_XTT_Solid, kFaceHorizontal, false, PM_XTT_None, "open air beside a wall"},
        {PM_XTT_VKill, PM_XTT_None, kFaceHorizontal, true, PM_XTT_VKill, "a vertical killer's top"},
        {PM_XTT_VKill, PM_XTT_None, kFaceVertical, false, PM_XTT_VKill, "a vertical killer's side"},
        {PM_XTT_HKill, PM_XTT_None, kFaceVertical, true, PM_XTT_HKill, "a horizontal killer's side"},
        {PM_XTT_Solid, PM_XTT_Water, kFaceVertical, true, PM_XTT_Solid, "a wall keeps its type beside water"},
    };
    for (Case const& k : cases) {
        EXPECT_EQ(QuenorGame::AllowsTileEdge(k.type, k.neighbour, k.kind), k.edge) << k.what;
        EXPECT_EQ(QuenorGame::GetTileEdgeType(k.type, k.neighbour), k.edgeType) << k.what;
    }
}

}  // namespace
