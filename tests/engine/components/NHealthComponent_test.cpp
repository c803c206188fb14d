// The global damage hooks: every damage record passes through them, in order, before the health looks
// at it, so a hook can change what the health takes (the game's damage rules act here).

#include <gtest/gtest.h>

#include <vector>

#include "DamageInstance.h"
#include "NHealthComponent.h"

namespace {

std::vector<int> gHookOrder;

void HalveDamage(DamageInstance& damage) {
    gHookOrder.push_back(1);
    damage.Damage *= 0.5f;
}

void VetoFire(DamageInstance& damage) {
    gHookOrder.push_back(2);
    if (damage.Type == NHashedString("Fire")) damage.CanDamage = false;
}

class HealthHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHookOrder.clear();
        NHealthComponent::GlobalDamageHooks.functions.push(&HalveDamage);
        NHealthComponent::GlobalDamageHooks.functions.push(&VetoFire);
    }
    void TearDown() override { NHealthComponent::GlobalDamageHooks.functions.setSize(0); }
};

TEST_F(HealthHooksTest, EveryHitPassesTheHooksInOrderBeforeTheHealthTakesIt) {
    NHealthComponent health;
    health.maxHealth = 10.0f;
    health.health = 10.0f;
    DamageInstance hit;
    hit.Damage = 4.0f;
    health.ApplyDamage(hit);
    EXPECT_EQ(gHookOrder, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(health.health, 8.0f);
    EXPECT_TRUE(hit.Applied);

    DamageInstance fire;
    fire.Damage = 4.0f;
    fire.Type = NHashedString("Fire");
    health.ApplyDamage(fire);
    EXPECT_FLOAT_EQ(health.health, 8.0f);
    EXPECT_FALSE(fire.Applied);

    // A kill takes the same road: the hooks see the remaining health as the amount.
    DamageInstance kill;
    health.Kill(kill);
    EXPECT_FLOAT_EQ(health.health, 4.0f);
    EXPECT_FALSE(health.dead);
}

}  // namespace
