// The console's cheats as a developer meets them in a new game: the console key opens the console, the
// line is typed and Enter runs it. "god" keeps the hero whole while a foe strikes him; with it off again,
// "infinitelives" and "nogameover" turn the death the foe then deals into a restart of the land, whose
// title card counts 99 lives, instead of the game-over card.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "FontWatchedGame.h"
#include "NEntityFactory.h"
#include "NGameplayHooks.h"
#include "NGodModeComponent.h"
#include "NHealthComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "QuenorGameRunFixture.h"
#include "support/FontQueue.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

namespace {

bool Running(char const* name) { return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString(name)); }

class QuenorGameCheats : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    void NewGame() {
        watched = new FontWatchedGame();
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo), watched));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        test_support::WatchPushedKeys();
        Passes(10);
    }
    void Passes(int count) {
        for (int i = 0; i < count; ++i) game->RunPass();
    }
    NEntity* Hero() const { return game->PlayerEntity; }
    NGodModeComponent* Cheats() const { return Hero() != nullptr ? Hero()->GetComponent<NGodModeComponent>() : nullptr; }
    float Health() const { return Hero()->GetComponent<NHealthComponent>()->Health; }

    // A City watchman from its shipped definition, in play.
    NHandle AddFoe() {
        NEntity* const foe = NEntityFactory::BuildEntity<NEntity>(NHashedString("City Watchman.ndd"), NHandle(), kNoGUID);
        if (foe == nullptr) return NHandle();
        NGameplayHooks::AddGameEntity(foe);
        return foe->GetHandle();
    }
    // One pass with the foe (while it lives) set down on the hero, where its touch strikes him.
    void PassUnderTheFoe(NHandle foe) {
        NEntity* const body = Cast<NEntity>(foe.GetObject());
        if (body != nullptr && Hero() != nullptr) {
            NSpatialComponent* const spatial = body->GetComponent<NSpatialComponent>();
            spatial->Game_Curr.Position = Hero()->GetComponent<NSpatialComponent>()->Game_Curr.Position;
            spatial->Game_Curr.Velocity = NVec3();
            spatial->ResetInterpolation();
            spatial->NotifyPrimitivesMoved();
        }
        game->RunPass();
    }

    FontWatchedGame* watched = nullptr;
};

TEST_F(QuenorGameCheats, GodKeepsTheHeroWholeAndWithoutItNoGameOverRestartsTheLandWithInfiniteLives) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NE(Cheats(), nullptr) << "the playable character carries the switches";
    EXPECT_FALSE(Cheats()->bEnabled || Cheats()->bInfiniteLivesEnabled || Cheats()->bNoGameOverEnabled) << "all off";

    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("god"));
    EXPECT_TRUE(Cheats()->bEnabled);
    float const full = Health();
    NHandle const foe = AddFoe();
    ASSERT_NE(Cast<NEntity>(foe.GetObject()), nullptr);
    for (test_support::LoopBudget budget(*game, 150); budget.Left(); budget.Count()) PassUnderTheFoe(foe);
    EXPECT_EQ(Health(), full) << "no blow lands while god mode is on";

    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("god"));
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("infinitelives"));
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("nogameover"));
    EXPECT_FALSE(Cheats()->bEnabled);
    EXPECT_TRUE(Cheats()->bInfiniteLivesEnabled);
    EXPECT_TRUE(Cheats()->bNoGameOverEnabled);
    bool died = false;
    for (test_support::LoopBudget budget(*game, 2400); budget.Left() && !died; budget.Count()) {
        PassUnderTheFoe(foe);
        died = Running("Death and Dying");
    }
    ASSERT_TRUE(died) << "the foe's blows end the hero without god mode; health " << Health();
    bool sawNinetyNine = false;
    ASSERT_TRUE(RunUntil([&] {
        sawNinetyNine = sawNinetyNine || test_support::HoldsText(watched->queued, "EXTRA LIVES: 99");
        return !Running("Death and Dying");
    }, 600));
    ASSERT_TRUE(RunUntil([&] {
        sawNinetyNine = sawNinetyNine || test_support::HoldsText(watched->queued, "EXTRA LIVES: 99");
        EXPECT_FALSE(Running("Game Over Card")) << "no game over";
        return Running("Level Title Card");
    }, 120)) << "the land starts again with its title card";
    ASSERT_TRUE(RunUntil([&] {
        sawNinetyNine = sawNinetyNine || test_support::HoldsText(watched->queued, "EXTRA LIVES: 99");
        return sawNinetyNine;
    }, 300));
    EXPECT_TRUE(sawNinetyNine) << "the card counts the infinite lives";
    ASSERT_NE(Hero(), nullptr);
    EXPECT_EQ(Health(), full) << "the restart gives the hero his health back";
    EXPECT_TRUE(Cheats()->bNoGameOverEnabled) << "the switches stay with the hero";
}

}  // namespace
