#pragma once
// A started game taken straight into a new game in slot 1, as the save-select screen starts one, with the
// front end's menus and sequences put away and the fixed step at 1/60 s: where the whole-program tests of
// play begin.

#include <gtest/gtest.h>

#include <string>

#include "NDeleteComponent.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

// The coins lying in the world: the game's entities named "Coin" that are not marked dead.
inline int LiveCoins(QuenorGame const& game) {
    int coins = 0;
    for (uint32_t i = 0; i < game.gameEntities.count; ++i) {
        NEntity* const e = game.gameEntities[i];
        NNameComponent* const name = e->GetComponent<NNameComponent>();
        NDeleteComponent* const deletion = e->GetComponent<NDeleteComponent>();
        if (name != nullptr && name->name == NHashedString("Coin") && (deletion == nullptr || !deletion->IsDead())) ++coins;
    }
    return coins;
}

inline void EnterNewGameInSlotOne(QuenorGame& game) {
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    game.stepLength = 1.0f / 60.0f;
    game.CurrentProfile = NHashedString("slot1");
    ASSERT_TRUE(TravelIntoNewGame(game));
    ASSERT_NE(Cast<Player>(game.PlayerEntity), nullptr);
    game.SpawnPendingEntityInstances(false);
}

// The quick save continued as a fresh program continues it: nothing of the session left, no maps generated
// yet, the saved game read back into the store and the world entity taking its saved state again. (One
// program object serves both starts: a second start in one process would find the names its statics hashed
// changed.)
inline void ContinueTheQuickSaveAsAFreshProgram(QuenorGame& game) {
    game.TearDownSession();
    game.world.maps.free();
    game.world.ClearMap();
    game.CampaignMaps.free();
    ASSERT_TRUE(game.QuickLoad());
}

// The whole game started on a fixed seed (the same City with the same doors on every run) in a small
// window and taken into a new game in slot 1, with the pushed keys watched: where the play tests that
// walk, talk and fight begin. Frames are stepped by hand, one fixed step each.
class NewGamePlayTest : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        Frames(30);
        test_support::WatchPushedKeys();
    }

    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) StepFrame();
    }
};
