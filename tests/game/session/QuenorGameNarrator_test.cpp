// A new game's narrator as the player meets it in the start room: drawn through the game's camera at the
// size of its picture's frame (16 by 16 console pixels), standing where the room's spawn point puts it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "MapRegion.h"
#include "NAnimComponent.h"
#include "NCameraComponent.h"
#include "NEntityFactory.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"

namespace {

class QuenorGameNarrator : public QuenorGameRunTest {
protected:
    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        // A point a spawn has taken is gone after the first step: where each stood is kept for the checks.
        if (MapRegion const* const region = game->world.GetCurrentRegion()) {
            for (uint32_t i = 0; i < region->spawns.count; ++i) {
                NEntity* const point = NEntityFactory::FindEntityByGUID(region->spawns[i].SpawnPointGUID);
                NSpatialComponent const* const at = point != nullptr ? point->GetComponent<NSpatialComponent>() : nullptr;
                if (at != nullptr) pointSpots[region->spawns[i].SpawnPointGUID] = at->Game_Curr.Position;
            }
        }
        for (int i = 0; i < 30; ++i) game->FixedUpdate();
    }

    std::map<uint32_t, NVec3> pointSpots;  // the current region's spawn points, by GUID, as the game began

    NEntity* Named(char const* name) const {
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NNameComponent const* const n = game->gameEntities[i]->GetComponent<NNameComponent>();
            if (n != nullptr && n->name == NHashedString(name)) return game->gameEntities[i];
        }
        return nullptr;
    }
};

TEST_F(QuenorGameNarrator, TheStartRoomsNarratorIsDrawnAtItsFramesSizeStandingOnItsSpawnPoint) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NEntity* const narrator = Named("City Lamplighter");
    ASSERT_NE(narrator, nullptr) << "the start room's narrator is spawned";

    // Where the region's spawn for it put it: on the spawn point's spot, not left at the world's origin.
    MapRegion* const region = game->world.GetCurrentRegion();
    ASSERT_NE(region, nullptr);
    uint32_t pointGUID = OpportunitySpawn::kNoSpawnPoint;
    for (uint32_t i = 0; i < region->spawns.count; ++i) {
        if (region->spawns[i].Templates.count > 0 && region->spawns[i].Templates[0] == NHashedString("City Lamplighter.ndd"))
            pointGUID = region->spawns[i].SpawnPointGUID;
    }
    ASSERT_EQ(pointSpots.count(pointGUID), 1u) << "the narrator's spawn has a spawn point";
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(pointGUID), nullptr) << "the point it took is gone";
    NVec3 const at = narrator->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    NVec3 const spot = pointSpots[pointGUID];
    EXPECT_FLOAT_EQ(at.x, spot.x);
    EXPECT_FLOAT_EQ(at.y, spot.y) << "its 16-pixel body stands on the point's floor";

    // Drawn by the game's camera: one world unit of its matrix is one unit of the camera's, and the frame
    // spans 16 of them each way, the size of its cell of the sheet.
    NSpriteComponent const* const sprite = narrator->GetComponent<NSpriteComponent>();
    NCameraComponent const* const view = narrator->GetComponent<NCameraComponent>();
    NAnimComponent const* const anim = narrator->GetComponent<NAnimComponent>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(view, nullptr) << "seen through a camera";
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->GetCurrentFrame(), nullptr);
    ASSERT_EQ(view->camera, game->GameCamera);
    NMatrix const cameraVP = view->GetViewProjectionMatrix();
    NMatrix const drawn = sprite->GetWorldViewProjection();
    ASSERT_NE(cameraVP.m[0], 0.0f);
    ASSERT_NE(cameraVP.m[5], 0.0f);
    EXPECT_NEAR(std::fabs(drawn.m[0] / cameraVP.m[0]), 16.0f, 0.01f) << "drawn width in console pixels";
    EXPECT_NEAR(std::fabs(drawn.m[5] / cameraVP.m[5]), 16.0f, 0.01f) << "drawn height in console pixels";
    float sheetW = 0.0f, sheetH = 0.0f;
    sprite->GetTextureSize(sheetW, sheetH);
    EXPECT_FLOAT_EQ(anim->GetCurrentFrame()->W * sheetW, 16.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentFrame()->H * sheetH, 16.0f);
}

}  // namespace
