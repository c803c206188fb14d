// The four lands as a new player meets them: a new game stands in a room drawn in the City's own tiles
// (its brick background behind, its walls and floors, the fences along the floors in front), in a map
// whose narrator, miniboss and boss are the City's; every inhabitant of the
// four lands comes to life in the running game with its picture, and the enemies move by themselves.

#include <gtest/gtest.h>

#include <string>

#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "WorldComponent.h"

namespace {

class QuenorGameLands : public QuenorGameRunTest {
protected:
    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
        if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        game->stepLength = 1.0f / 60.0f;
        game->CurrentProfile = NHashedString("slot1");
        ASSERT_TRUE(TravelIntoNewGame(*game));
        ASSERT_NE(Cast<Player>(game->PlayerEntity), nullptr);
        game->SpawnPendingEntityInstances(false);
        for (int i = 0; i < 30; ++i) game->FixedUpdate();
    }

    // How many tiles of the room's layer are plain tiles of the sheet's cell (column, row).
    int Count(RoomCoord coord, int layer, int column, int row) {
        WorldRoom const* const room = game->world.FindRoomOrNull(RoomCoordX(coord), RoomCoordY(coord));
        if (room == nullptr) return 0;
        int n = 0;
        for (int x = 0; x < WorldRoom::kWidth; ++x)
            for (int y = 0; y < WorldRoom::kHeight; ++y) {
                WorldTile const& t = room->Tile(layer, x, y);
                n += t.kind == WorldTile::kPlain && t.column == column && t.row == row ? 1 : 0;
            }
        return n;
    }
};

TEST_F(QuenorGameLands, ANewGameStartsInTheCitysOwnTilesWithItsNarratorMinibossAndBoss) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    WorldComponent* const place = game->GetWorldComponent();
    ASSERT_EQ(place->CurLoc.Map, NHashedString("City"));
    RoomCoord const start = place->CurLoc.Room();

    // Brick behind (two backgrounds), walls of the solid cell, fences in front along the floor.
    EXPECT_GT(Count(start, 0, 9, 0) + Count(start, 0, 10, 0), WorldRoom::kWidth * WorldRoom::kHeight / 4);
    EXPECT_GT(Count(start, WorldRoom::kCollisionLayer, 1, 0), 0);
    EXPECT_GT(Count(start, 2, 9, 1), 0);

    // The map's narrator, miniboss and boss are the City's own.
    CampaignMap const& map = game->world.currentMap;
    EXPECT_STREQ(map.introNarrator.text, "City Lamplighter.ndd");
    EXPECT_STREQ(map.minibossTemplate.text, "City Bellringer.ndd");
    EXPECT_STREQ(map.bossTemplate.text, "City Magistrate.ndd");
}

TEST_F(QuenorGameLands, EveryInhabitantOfTheFourLandsComesToLifeAndTheEnemiesMoveByThemselves) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    struct Case {
        char const* definition;
        bool fights;  // has health, so it hurts by touch and can be struck
        bool moves;   // walks, crawls or flies of its own accord
    } const cases[] = {
        {"City Watchman.ndd", true, true},           {"City Lampmoth.ndd", true, true},
        {"City Bellringer.ndd", true, true},         {"City Magistrate.ndd", true, true},
        {"City Lamplighter.ndd", false, false},      {"Wilderness Bramblecrawler.ndd", true, true},
        {"Wilderness Crow.ndd", true, true},         {"Wilderness Thornstag.ndd", true, true},
        {"Wilderness Old Oak.ndd", true, false},     {"Wilderness Hermit.ndd", false, false},
        {"Catacombs Skeleton.ndd", true, true},      {"Catacombs Skull Spitter.ndd", true, false},
        {"Catacombs Bone Knight.ndd", true, true},   {"Catacombs Lich.ndd", true, true},
        {"Catacombs Gravedigger.ndd", false, false}, {"Hive Grub.ndd", true, true},
        {"Hive Drone.ndd", true, true},              {"Hive Warden.ndd", true, true},
        {"Hive Queen.ndd", true, true},              {"Hive Beekeeper.ndd", false, false},
    };
    NVec3 const player = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.definition);
        NEntity* const e = NEntityFactory::BuildEntity<NEntity>(NHashedString(c.definition), NHandle(), kNoGUID);
        ASSERT_NE(e, nullptr);
        NSpatialComponent* const spatial = e->GetComponent<NSpatialComponent>();
        ASSERT_NE(spatial, nullptr);
        // Above the floor beside the player, far enough for a flyer to go after it.
        spatial->Game_Curr.Position = player + NVec3(64.0f, -24.0f, 0.0f);
        spatial->ResetInterpolation();
        NSpriteComponent* const sprite = e->GetComponent<NSpriteComponent>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->sprite, nullptr);
        EXPECT_EQ(e->GetComponent<NHealthComponent>() != nullptr, c.fights);
        if (!c.fights) EXPECT_NE(e->GetComponent<NDialogProviderComponent>(), nullptr) << "a narrator talks";
        NHandle const handle = e->GetHandle();
        // A second to fall onto the floor below, then two more seconds on its own.
        for (int i = 0; i < 60; ++i) game->FixedUpdate();
        NEntity* still = Cast<NEntity>(handle.GetObject());
        ASSERT_NE(still, nullptr) << "gone by itself";
        NVec3 const landed = still->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        for (int i = 0; i < 120; ++i) game->FixedUpdate();
        still = Cast<NEntity>(handle.GetObject());
        ASSERT_NE(still, nullptr) << "gone by itself";
        NVec3 const to = still->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        float const moved = (to - landed).Length();
        if (c.moves) EXPECT_GT(moved, 2.0f) << "from " << landed.x << "," << landed.y << " to " << to.x << "," << to.y;
        if (!c.moves) EXPECT_LT(moved, 0.5f);
        NEntityFactory::DestroyEntity(still);
    }
}

}  // namespace
