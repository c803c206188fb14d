// The first land as a new player meets it: a new game stands in a room drawn in the City's own tiles
// (its brick background behind, its walls and floors, the fences along the floors in front), and the
// City's narrator waits in the start area with its picture and its conversation.

#include <gtest/gtest.h>

#include <string>

#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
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

TEST_F(QuenorGameLands, ANewGameStartsInTheCitysOwnTilesBesideItsNarrator) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    WorldComponent* const place = game->GetWorldComponent();
    ASSERT_EQ(place->CurLoc.Map, NHashedString("City"));
    RoomCoord const start = place->CurLoc.Room();

    // Brick behind (two backgrounds), walls of the solid cell, fences in front along the floor.
    EXPECT_GT(Count(start, 0, 9, 0) + Count(start, 0, 10, 0), WorldRoom::kWidth * WorldRoom::kHeight / 4);
    EXPECT_GT(Count(start, WorldRoom::kCollisionLayer, 1, 0), 0);
    EXPECT_GT(Count(start, 2, 9, 1), 0);

    // The intro's narrator stands in the start area, drawn from the City's sheet, ready to talk.
    NUtilVector<NHandle> npcs;
    NEntityFactory::FindEntitiesByTag(NHashedString("NPC"), npcs);
    NEntity* narrator = nullptr;
    for (uint32_t i = 0; i < npcs.count; ++i) {
        NEntity* const e = Cast<NEntity>(npcs[i].GetObject());
        NNameComponent* const name = e != nullptr ? e->GetComponent<NNameComponent>() : nullptr;
        if (name != nullptr && name->name == NHashedString("City Lamplighter")) narrator = e;
    }
    ASSERT_NE(narrator, nullptr) << npcs.count << " NPCs, none the City's narrator";
    NSpriteComponent* const sprite = narrator->GetComponent<NSpriteComponent>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->sprite, nullptr);
    EXPECT_NE(narrator->GetComponent<NDialogProviderComponent>(), nullptr);
}

}  // namespace
