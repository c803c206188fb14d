// The health component over time: the colours a hurt or dying entity shows frame by frame, the blink
// while invulnerable, the end of the hurt state in death or recovery, and healing with revival and refill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HealthTestSupport.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NDeleteComponent.h"
#include "NRenderableComponent.h"
#include "NSpriteComponent.h"

namespace {

// Drives one health component by hand and compares what it shows and reports with what is
// expected. Build makes an enemy, an attacker and three recording hooks; Strike or Heal then
// changes the health, and two kinds of tick carry the result on. The frame tick picks colour and
// visibility from the game clock, while the fixed step runs the remaining times down by its dt, so
// a test can move one without the other. The hooks append to this shared list, whose order and
// length are compared exactly.
std::vector<std::string> gSeen;

void RecordDied(NEntity*, NHandle) { gSeen.push_back("died"); }
void RecordRevived(NEntity*, NHandle) { gSeen.push_back("revived"); }
void RecordRefilled(NEntity*, NHandle) { gSeen.push_back("refilled"); }

// The pointers stay null until Build has run, and the helpers below go through them unchecked. A
// test that builds a second entity must repoint both enemy and health, or skip the helpers.
class HealthHurt : public HealthTest::Fixture {
protected:
    NEntity* enemy = nullptr;
    NEntity* attacker = nullptr;
    NHealthComponent* health = nullptr;

    // The list is a global that outlives each test, so it is emptied here; entries left from an
    // earlier test would break the exact comparisons.
    void SetUp() override {
        HealthTest::Fixture::SetUp();
        gSeen.clear();
    }
    // The hooks are pushed after the entity is made, so only events from later blows, heals and
    // steps are recorded.
    void Build(std::string const& block) {
        enemy = MakeEnemy(block);
        attacker = MakeAttacker();
        health = enemy->GetComponent<NHealthComponent>();
        health->OnDiedHooks.functions.push(&RecordDied);
        health->OnRevivedHooks.functions.push(&RecordRevived);
        health->OnRefilledHooks.functions.push(&RecordRefilled);
    }
    // The blow is a local that is gone afterwards. Tests that set extra fields on it or read its
    // Applied flag make their own instead.
    void Strike(float damage) {
        DamageInstance blow = Blow(attacker, damage);
        health->ApplyDamage(blow);
    }
    // The colour the sprite shows at game time t, after a frame's flash update.
    char const* ShownAt(float t) {
        // Time is set absolutely and the tick gets a dt of 0, so a test may jump forwards or back
        // between calls without using up stun or invulnerability time.
        HealthTest::Clock() = t;
        health->Tick(kTickGroupGameFrame, 0.0f);
        return HealthTest::ColourShown(enemy->GetComponent<NSpriteComponent>()->colorKeys[0]);
    }
    // Runs the remaining times down but leaves the game clock where the last ShownAt put it.
    void FixedStep(float dt) { health->Tick(kTickGroupFixedStep, dt); }
    bool Visible() { return enemy->GetComponent<NRenderableComponent>()->visible; }
    bool Collides() { return enemy->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive()->GetCollision(); }
};

TEST_F(HealthHurt, AHurtEntityCyclesOrangeOwnBlueRedEachForASixtiethOfASecond) {
    Build("<Health Max=\"5\" Default=\"5\" StunTime=\"1\"/>");
    EXPECT_STREQ(ShownAt(0.0f), "Own");
    Strike(1.0f);
    std::vector<std::string> shown;
    // The half frame puts each sample in the middle of its sixtieth, where rounding cannot tip it
    // into a neighbour. Frame 4 samples 4.5 sixtieths: step 4 of a cycle of four, so orange again.
    for (int frame = 0; frame < 8; ++frame) shown.push_back(ShownAt((static_cast<float>(frame) + 0.5f) / 60.0f));
    EXPECT_EQ(shown, (std::vector<std::string>{"Orange", "Own", "Blue", "Red", "Orange", "Own", "Blue", "Red"}));
    // At half the flashing speed each colour stays two sixtieths.
    HealthTest::Flashing() = 0.5f;
    shown.clear();
    // Frame 1 gives 1.5 * 0.5 = 0.75, still step 0 and orange; frame 2 gives 2.5 * 0.5 = 1.25,
    // step 1 and the own colours.
    for (int frame = 0; frame < 4; ++frame) shown.push_back(ShownAt((static_cast<float>(frame) + 0.5f) / 60.0f));
    EXPECT_EQ(shown, (std::vector<std::string>{"Orange", "Orange", "Own", "Own"}));
}

TEST_F(HealthHurt, WithFlashingOffAHurtEntityStaysOrangeAndADyingBossOnItsFirstColour) {
    Build("<Health Max=\"1\" Default=\"1\" StunTime=\"1\"/>");
    HealthTest::Flashing() = 0.0f;
    // A blow of 0 damage still starts the hurt state and leaves the health at 1, so this is the
    // plain hurt cycle and not a death.
    Strike(0.0f);
    // At full speed 0.02 s would be 1.2 sixtieths, step 1, and show the own colours; orange there
    // proves that the cycle stands still.
    for (float t : {0.01f, 0.02f, 0.5f, 0.9f}) EXPECT_STREQ(ShownAt(t), "Orange") << t;
    NEntity* const boss = MakeEnemy("<Health Max=\"1\" Default=\"1\" Boss=\"true\" DyingTime=\"2\"/>");
    health = boss->GetComponent<NHealthComponent>();
    // ShownAt ticks health but reads the sprite of enemy, so both must point to the same entity.
    enemy = boss;
    DamageInstance blow = Blow(attacker, 1.0f);
    blow.ViaWeakPoint = true;
    health->ApplyDamage(blow);
    ASSERT_EQ(health->MyHurtState, NHealthComponent::kBossDying);
    // With flashing on, 0.3 s is 7.2 steps at 24 per second, and 7 modulo 3 is 1, the second
    // colour. The first colour there means the cycle is held.
    for (float t : {0.01f, 0.3f, 1.7f}) EXPECT_STREQ(ShownAt(t), "Dying Boss 1") << t;
    HealthTest::Flashing() = 1.0f;
    std::vector<std::string> shown;
    // The dying cycle has three colours at 24 per second, so the fourth sample, at 3.5 steps, is
    // back at the first.
    for (int frame = 0; frame < 4; ++frame) shown.push_back(ShownAt((static_cast<float>(frame) + 0.5f) / 24.0f));
    EXPECT_EQ(shown, (std::vector<std::string>{"Dying Boss 1", "Dying Boss 2", "Dying Boss 3", "Dying Boss 1"}));
}

TEST_F(HealthHurt, TheHurtStateEndsOnItsOwnColoursAndTheInvulnerabilityBlinkEndsVisibleWithCollision) {
    Build("<Health Max=\"5\" Default=\"5\" StunTime=\"0.11\" InvTime=\"0.5\"/>");
    Strike(1.0f);
    // Puts a hurt colour on the sprite first, so that the own colours expected after the state has
    // ended must have been put back.
    ShownAt(0.01f);
    float t = 0.0f;
    float const dt = 1.0f / 60.0f;
    // The bound on t ends the loop even if the state does not; the check of t below would then
    // fail.
    while (health->MyHurtState != NHealthComponent::kNotHurt && t < 1.0f) {
        t += dt;
        FixedStep(dt);
    }
    // Six steps use 0.1 of the 0.11 seconds and leave 0.01; the seventh takes the rest below zero.
    // Reaching exactly 0 would not be enough.
    EXPECT_NEAR(t, 7.0f * dt, 1e-4f) << "the state ends on the step its time becomes negative";
    EXPECT_STREQ(ShownAt(t), "Own");
    // Invulnerable and blinking: visible on odd sixtieths of the game time.
    for (int k : {31, 32, 33}) {
        // 31.5 sixtieths is 0.525 s, later than the 0.5 s of InvTime, yet the blink goes on: the
        // window is measured by the time fixed steps have run down, not by the clock.
        ShownAt((static_cast<float>(k) + 0.5f) / 60.0f);
        EXPECT_EQ(Visible(), k % 2 == 1) << k;
    }
    // A blink is no colour cycle: "Flashing" off does not stop it.
    HealthTest::Flashing() = 0.0f;
    // The sample at 33 left the entity visible, so being hidden on this even sixtieth is a fresh
    // result of the blink.
    ShownAt(32.5f / 60.0f);
    EXPECT_FALSE(Visible());
    // Collision went off on a depleting blow only; this one left it on. The window ends visible.
    while (health->RemInvTime > 0.0f) FixedStep(dt);
    // The last frame tick left the entity hidden and only fixed steps followed, so the end of the
    // window itself must make it visible.
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(Collides());
    // These samples run from 36 to 40 sixtieths. The last is even, so a blink still running would
    // leave the entity hidden for the check below.
    for (int k = 0; k < 5; ++k) EXPECT_STREQ(ShownAt(0.6f + static_cast<float>(k) / 60.0f), "Own");
    EXPECT_TRUE(Visible()) << "no blink once the window is over";
}

TEST_F(HealthHurt, ADepletedEntityDiesWhenItsStunTimeRunsOutAndWithStunZeroOnTheNextStep) {
    Build("<Health Max=\"1\" Default=\"1\"><Event Name=\"OnDied\"><Action Text=\"died event\"/></Event></Health>");
    EntityTest::Ran().clear();
    Strike(1.0f);
    EXPECT_TRUE(gSeen.empty());
    // Collision goes off with the blow itself, while the death hook, the event and the deletion
    // wait for the hurt state to end.
    EXPECT_FALSE(Collides());
    // Without a StunTime key the time starts at 0, and one step makes it negative, which ends the
    // state.
    FixedStep(1.0f / 60.0f);
    EXPECT_EQ(gSeen, std::vector<std::string>{"died"});
    EXPECT_EQ(EntityTest::Ran(), std::vector<std::string>{"died event"});
    EXPECT_TRUE(enemy->GetComponent<NDeleteComponent>()->IsDead());
    EXPECT_FALSE(enemy->GetComponent<NDeleteComponent>()->IsPermanent());
    EXPECT_EQ(health->MyHurtState, NHealthComponent::kNotHurt);
    // The health is still 0 here, but no hurt state is left to end, and it is that end which
    // brings death.
    FixedStep(1.0f / 60.0f);
    EXPECT_EQ(gSeen.size(), 1u) << "death comes once";
}

TEST_F(HealthHurt, ADyingBossHealedBeforeTheTimeRunsOutLeavesTheStateAndLives) {
    Build("<Health Max=\"3\" Default=\"1\" BossDying=\"true\" DyingTime=\"0.5\" InvTime=\"0.25\"/>");
    Strike(1.0f);
    ASSERT_EQ(health->MyHurtState, NHealthComponent::kBossDying);
    DamageInstance heal;
    // From 0, a heal of 3 reaches the maximum of 3, so this one call both revives and refills.
    heal.Damage = 3.0f;
    health->Heal(heal);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"revived", "refilled"})) << "both for a depleted entity healed to full, revived first";
    EXPECT_FLOAT_EQ(health->RemInvTime, 0.25f);
    // Sixty steps make one second, twice the dying time. The state does run out, but the health is
    // above 0 by then and no death follows.
    for (int step = 0; step < 60; ++step) FixedStep(1.0f / 60.0f);
    EXPECT_EQ(health->MyHurtState, NHealthComponent::kNotHurt);
    EXPECT_EQ(gSeen.size(), 2u) << "it did not die";
    EXPECT_FALSE(enemy->GetComponent<NDeleteComponent>()->IsDead());
}

TEST_F(HealthHurt, HealingRevivesRefillsAndStaysInsideItsBounds) {
    Build("<Health Max=\"5\" Default=\"3\" Integer=\"true\"/>");
    DamageInstance small;
    // 0.2 counts as 1 in integer mode: 3 + 1 = 4, below the maximum of 5 and so no refill event.
    small.Damage = 0.2f;
    health->Heal(small);
    EXPECT_FLOAT_EQ(health->Health, 4.0f) << "integer mode heals at least one point";
    EXPECT_TRUE(gSeen.empty());
    // Going from 4 to 5 reports only the refill; a revival needs a start from 0.
    health->Refill(attacker->GetHandle());
    EXPECT_FLOAT_EQ(health->Health, 5.0f);
    EXPECT_EQ(gSeen, std::vector<std::string>{"refilled"});
    gSeen.clear();
    health->Refill(NHandle());
    EXPECT_TRUE(gSeen.empty()) << "a full component fires nothing";
    // Integer mode is switched off so that the next amounts count as given: 5 - 9 = -4, held at 0.
    health->bIntegerHealth = false;
    DamageInstance negative;
    negative.Damage = -9.0f;
    health->Heal(negative);
    EXPECT_FLOAT_EQ(health->Health, 0.0f) << "a negative heal never goes below 0";
    DamageInstance broken;
    broken.Damage = std::numeric_limits<float>::quiet_NaN();
    health->Heal(broken);
    EXPECT_FLOAT_EQ(health->Health, 0.0f) << "a heal of no number is ignored";
}

TEST_F(HealthHurt, ARevivedEntityWithoutInvulnerabilityNeverGetsItsCollisionBackHere) {
    // No InvTime key, so the revival opens no window, and it is the end of such a window that
    // turns collision back on.
    Build("<Health Max=\"2\" Default=\"1\"/>");
    Strike(1.0f);
    EXPECT_FALSE(Collides());
    // Setting the state directly leaves it without the death that a timer running out would bring,
    // so the entity is still there to be refilled from 0.
    health->SetHurtState(NHealthComponent::kNotHurt);  // its time ran out elsewhere
    health->Refill(NHandle());
    EXPECT_EQ(gSeen, (std::vector<std::string>{"revived", "refilled"}));
    for (int step = 0; step < 10; ++step) FixedStep(1.0f / 60.0f);
    EXPECT_FALSE(Collides()) << "the window never passed from above 0";
}

TEST_F(HealthHurt, WithoutASpriteNoHurtStateIsEnteredAndADepletedEntityStaysDepleted) {
    NEntity* const bare = Make("<Allegiance Name=\"Enemy\"/><Health Max=\"1\" Default=\"1\"/><Delete/>");
    NEntity* const striker = MakeAttacker();
    NHealthComponent* const bareHealth = bare->GetComponent<NHealthComponent>();
    bareHealth->OnDiedHooks.functions.push(&RecordDied);
    DamageInstance blow = Blow(striker, 1.0f);
    bareHealth->ApplyDamage(blow);
    // The damage counts although no hurt state follows, so the health is used up. With no state to
    // run out, the steps below bring no death.
    EXPECT_TRUE(blow.Applied);
    EXPECT_EQ(bareHealth->MyHurtState, NHealthComponent::kNotHurt);
    for (int step = 0; step < 10; ++step) bareHealth->Tick(kTickGroupFixedStep, 1.0f / 60.0f);
    EXPECT_TRUE(gSeen.empty());
    EXPECT_FALSE(bare->GetComponent<NDeleteComponent>()->IsDead());
}

// A restored hurt state may carry no colours to cycle through: the cycle then shows what it showed,
// with no division by zero.
TEST_F(HealthHurt, ARestoredHurtStateWithoutColoursToCycleShowsWhatItShowed) {
    Build("<Health Max=\"5\" Default=\"5\"/>");
    for (int state : {NHealthComponent::kHurt, NHealthComponent::kBossDying}) {
        // The fields are written directly, as a restore would, so that the frame count of 0 set
        // below stands.
        health->MyHurtState = state;
        health->RemStunTime = 1.0f;
        health->NumHurtFrames = 0;
        // 123 s times 1e30 is 1.23e32, still a finite float but far outside the range of an int,
        // so the step number cannot simply be cast.
        health->HurtFlashFreq = 1e30f;
        EXPECT_STREQ(ShownAt(123.0f), "Own") << state;
        health->NumHurtFrames = 7;  // more colours than the state has: the extra ones change nothing
        ShownAt(3.0f / 1e30f);
    }
}

}  // namespace
