// The application's achievement calls reach the achievements component behind its achievements entity,
// whether the handle names the entity (as the game supplies it) or the component, and do nothing without one.

#include <gtest/gtest.h>

#include "NAchievementsComponent.h"
#include "NBaseGame.h"
#include "NCore.h"
#include "NEntity.h"

namespace {

class AchievementsGame : public NBaseGame {
public:
    NHandle achievementsEntity;
    NHandle GetAchievementsEntity() override { return achievementsEntity; }
};

class BaseGameAchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = NCore::PeekInstance();
        game = new AchievementsGame();
        NCore::SetInstance(game);
    }
    void TearDown() override {
        NCore::SetInstance(previous);
        delete game;
    }
    NCore* previous = nullptr;
    AchievementsGame* game = nullptr;
};

TEST_F(BaseGameAchievementsTest, UnlockAndResetFindTheComponentFromTheEntityOrTheComponentItself) {
    NEntity session;
    NAchievementsComponent* const achievements = session.AddComponent<NAchievementsComponent>();
    NHandle const handles[] = {session.GetHandle(), achievements->GetHandle()};
    for (NHandle const& handle : handles) {
        game->achievementsEntity = handle;
        game->UnlockAchievement(NHashedString("Collector"));
        EXPECT_EQ(achievements->AchievementStates.count, 1u);
        EXPECT_TRUE(achievements->AchievementStates[NHashedString("Collector")]);
        game->ResetAchievements();
        EXPECT_EQ(achievements->AchievementStates.count, 0u) << "a reset reaches the component through an entity handle too";
    }
}

TEST_F(BaseGameAchievementsTest, WithoutAnAchievementsEntityOrComponentNothingHappens) {
    game->UnlockAchievement(NHashedString("Collector"));  // null handle
    game->ResetAchievements();
    NEntity bare;  // an entity without the component
    game->achievementsEntity = bare.GetHandle();
    game->UnlockAchievement(NHashedString("Collector"));
    game->ResetAchievements();
    EXPECT_EQ(bare.GetComponent<NAchievementsComponent>(), nullptr);
}

}  // namespace
