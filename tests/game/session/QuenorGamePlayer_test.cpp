// The road of one input end to end in the running game: a key pushed into SDL's event queue reaches the
// input handler and the game's "Gameplay" controls, and the player built from the game's data walks the
// trial room by exactly its foot speed for every fixed step the key is held.

#include <gtest/gtest.h>

#include <string>

#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NInputHandler.h"
#include "NSubroutineMgr.h"
#include "NMenuMgr.h"
#include "NPhysicsComponent.h"
#include "NPlayerControllerComponent.h"
#include "NSpatialComponent.h"
#include "Player.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "game/world/TrialCampaign.h"
#include "support/PushedKeys.h"

namespace {

TEST_F(QuenorGameRunTest, APushedKeyWalksThePlayerByItsFootSpeedEachFixedStep) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    // Straight into play: the title screen's menus and sequences go.
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    game->stepLength = 1.0f / 60.0f;  // the loop's fixed step
    ASSERT_TRUE(WorldTest::LoadTrialCampaign(game->world));
    float const area[4] = {0.0f, 208.0f, 0.0f, 256.0f};
    for (int i = 0; i < 4; ++i) game->world.viewBounds[i] = game->world.previousViewBounds[i] = area[i];
    game->world.rebuildRequested = true;
    game->FixedUpdate();

    Player* const player = NEntityFactory::BuildEntity<Player>(NHashedString("entities/Player.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(player, nullptr) << "the game's data builds its player";
    game->PlayerEntity = player;
    player->SetUpComponentHooks();
    NSpatialComponent* const spatial = player->GetComponent<NSpatialComponent>();
    spatial->Game_Curr.Position = NVec3(128.0f, 100.0f, 0.0f);
    spatial->ResetInterpolation();
    for (int i = 0; i < 120 && !player->GetComponent<NPhysicsComponent>()->bGrounded; ++i) game->FixedUpdate();
    ASSERT_TRUE(player->GetComponent<NPhysicsComponent>()->bGrounded) << "fell onto the trial room's floor";

    test_support::WatchPushedKeys();
    NInputHandler* const input = NInputHandler::GetInstance();
    NPlayerControllerComponent* const controller = player->GetComponent<NPlayerControllerComponent>();
    NHashedString const gameplay("Gameplay"), moveRight("MoveRight");
    float const x0 = spatial->Game_Curr.Position.x;
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
    int held = 0;
    for (int frame = 0; frame < 12; ++frame) {
        game->PumpEvents();
        input->Update(game->stepLength);
        game->FixedUpdate();
        if (controller->GetControlValue(gameplay, moveRight) >= 0.5f) ++held;
    }
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
    for (int frame = 0; frame < 5; ++frame) {
        game->PumpEvents();
        input->Update(game->stepLength);
        game->FixedUpdate();
    }
    test_support::StopWatchingPushedKeys();
    EXPECT_GE(held, 11) << "the key reached the controls within a step";
    float const foot = player->GetComponent<NPhysicsComponent>()->DefConstants.FootSpeed;
    EXPECT_NEAR(spatial->Game_Curr.Position.x - x0, foot * game->stepLength * static_cast<float>(held), 1e-3f);

    // The console sends the player back to its checkpoint by killing it, through any invulnerability.
    player->GetComponent<NHealthComponent>()->RemInvTime = 5.0f;
    game->ExecuteConsoleLine("kill");
    EXPECT_LE(player->GetComponent<NHealthComponent>()->Health, 0.0f);
    EXPECT_TRUE(player->IsDying());
    game->PlayerEntity = nullptr;
    NEntityFactory::DestroyEntity(player);
}

}  // namespace
