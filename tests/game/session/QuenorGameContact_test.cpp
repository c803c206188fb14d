// A foe's touch as a player meets it in the running game: the hero of a new game stands still, a City
// watchman two tiles beside him walks into him, and the blow costs him a point and throws him back; a
// foe that stays on him hurts him again each time his short invulnerability runs out, and never within it;
// and a foe that comes to stand in him without walking into him hurts him as well.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NAIComponent.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NSpatialComponent.h"
#include "NewGameStart.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"

namespace {

class QuenorGameContact : public QuenorGameRunTest {
protected:
    void TearDown() override {
        // The foe goes before the game's own shutdown takes the scene its sprite draws in.
        if (NEntity* const still = Cast<NEntity>(foeHandle.GetObject())) NEntityFactory::DestroyEntity(still);
        QuenorGameRunTest::TearDown();
    }

    // Fixed steps until done answers true or that much game time has passed; whether it did.
    template <typename Condition>
    bool StepUntil(Condition done, float seconds) {
        for (float t = 0.0f; t < seconds; t += game->stepLength) {
            if (done()) return true;
            StepFrame();
        }
        return done();
    }

    NHandle foeHandle;
};

TEST_F(QuenorGameContact, AFoesTouchHurtsTheStillHeroWhenItWalksIntoHimStaysOnHimOrComesToStandInHim) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    NEntity* const hero = game->PlayerEntity;
    NSpatialComponent* const at = hero->GetComponent<NSpatialComponent>();
    NHealthComponent* const health = hero->GetComponent<NHealthComponent>();
    ASSERT_TRUE(at != nullptr && health != nullptr);
    // Half a second to settle on the start room's floor.
    StepUntil([] { return false; }, 0.5f);
    ASSERT_LE(health->RemInvTime, 0.0f);

    // Two tiles to his right, feet on his floor, facing him, its own mind walking it.
    NEntity* foe = NEntityFactory::BuildEntity<NEntity>(NHashedString("City Watchman.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(foe, nullptr);
    foeHandle = foe->GetHandle();
    NSpatialComponent* const them = foe->GetComponent<NSpatialComponent>();
    ASSERT_NE(them, nullptr);
    them->Game_Curr.Position = at->Game_Curr.Position + NVec3(16.0f, 2.0f, 0.0f);
    them->ResetInterpolation();
    foe->GetComponent<NFacingComponent>()->FaceToward(hero->GetHandle());
    ASSERT_EQ(foe->GetComponent<NFacingComponent>()->facing, NFacingComponent::kLeft);

    float const full = health->Health;
    float const x0 = at->Game_Curr.Position.x;
    ASSERT_TRUE(StepUntil([&] { return health->Health < full; }, 4.0f)) << "the watchman never hurt the hero standing in his way";
    EXPECT_EQ(health->Health, full - 1.0f) << "a touch costs one point";
    EXPECT_LT(health->KnockbackSpeed, 0.0f) << "thrown away from the watchman on his right";
    EXPECT_GT(health->RemInvTime, 0.0f);
    StepUntil([] { return false; }, 0.5f);
    EXPECT_LT(at->Game_Curr.Position.x, x0 - 8.0f) << "the blow threw him back";

    // The watchman stays on him, standing still in him: every later blow comes on the step the
    // invulnerable time runs out, never within it.
    foe = Cast<NEntity>(foeHandle.GetObject());
    ASSERT_NE(foe, nullptr);
    foe->GetComponent<NAIComponent>()->SetFakingNonSentience(true);
    float const window = health->MyInvDuration;
    for (int blow = 2; blow <= 3; ++blow) {
        SCOPED_TRACE(blow);
        float const before = health->Health;
        bool const hurt = StepUntil(
            [&] {
                // Kept on him: in him by four units on his right, feet on his floor.
                them->Game_Curr.Position = at->Game_Curr.Position + NVec3(4.0f, 2.0f, 0.0f);
                them->Game_Curr.Velocity = NVec3();
                them->ResetInterpolation();
                if (health->Health < before) return true;
                EXPECT_GT(health->RemInvTime, -game->stepLength) << "a still foe in him went unfelt after his invulnerable time";
                return false;
            },
            window + 0.5f);
        ASSERT_TRUE(hurt) << "no blow while the watchman stood in him";
        EXPECT_EQ(health->Health, before - 1.0f);
        EXPECT_LT(health->KnockbackSpeed, 0.0f);
        EXPECT_GT(health->RemInvTime, window - 2.0f * game->stepLength);
    }

    // Stepped away until he can be hurt again, then put down where he stands, as a spawn or a swinging
    // foe comes to be in him with no move of its own that meets him: the next step hurts him.
    them->Game_Curr.Position = at->Game_Curr.Position + NVec3(64.0f, 2.0f, 0.0f);
    them->ResetInterpolation();
    ASSERT_TRUE(StepUntil([&] { return health->RemInvTime < -0.25f; }, window + 1.0f));
    float const before = health->Health;
    them->Game_Curr.Position = at->Game_Curr.Position + NVec3(4.0f, 2.0f, 0.0f);
    them->ResetInterpolation();
    StepFrame();
    EXPECT_EQ(health->Health, before - 1.0f) << "a foe standing in the hero went unfelt";
}

}  // namespace
