// The damage pipeline end to end on built entities: the global hooks first, the gate (allegiance,
// invulnerability, bosses, weak points, the rules' veto), god mode, shield and health in both modes,
// thresholds, the events and what depletion does to the entity; knockback from a blow to its end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HealthTestSupport.h"
#include "NAIComponent.h"
#include "NAnimComponent.h"
#include "NBasingComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NGodModeComponent.h"
#include "NSpatialComponent.h"

namespace {

// Strikes entities built from short health blocks and checks what a blow leaves in the component's
// fields, in the DamageInstance, which ApplyDamage changes in place, and in two logs. The
// functions below write to gSeen, and the actions named in the XML write to Ran, so the order of
// hooks and of events can both be compared. Both logs are shared, so they are cleared before the
// blow under test. Blows enter through ApplyDamage or Kill on whole entities, while starting a
// knockback and stopping it at a wall are tried on bare components.
std::vector<std::string> gSeen;

// Changes the amount through the reference, so hooks after it and the health itself see the halved
// value.
void HalveDamage(DamageInstance& damage) {
    gSeen.push_back("halve");
    damage.Damage *= 0.5f;
}
// Logs before it looks at the type, so its entry shows that it ran even for a blow it lets pass.
// It can only withdraw permission and never grants it.
void VetoFire(DamageInstance& damage) {
    gSeen.push_back("veto");
    if (damage.Type == NHashedString("Fire")) damage.CanDamage = false;
}
// The amount is cut to a whole number to keep the log text short and exact: 4 through a weak point
// becomes "damaged 4 via weak point".
void RecordDamaged(NEntity*, NHandle, float amount, bool viaWeakPoint, NHashedString) {
    gSeen.push_back("damaged " + std::to_string(static_cast<int>(amount)) + (viaWeakPoint ? " via weak point" : ""));
}
void RecordDepleted(NEntity*, NHandle, float, bool, NHashedString) { gSeen.push_back("depleted"); }
// A modifier returns the new amount instead of changing the blow itself.
float DoubleIt(NEntity*, NHandle, float amount, bool, NHashedString) { return amount * 2.0f; }
bool LetEverythingThrough(NEntity*, NHandle, bool, bool, NHashedString) { return true; }
// Frees the entity, and with it the component that is still in the middle of handling the blow.
void DestroyTheVictim(NEntity* owner, NHandle, float, bool, NHashedString) { NEntityFactory::DestroyEntity(owner); }

class HealthDamage : public HealthTest::Fixture {
protected:
    void SetUp() override {
        HealthTest::Fixture::SetUp();
        // The log is global and would otherwise carry entries from one test into the next.
        gSeen.clear();
    }
};

NHealthComponent* HealthOf(NEntity* entity) { return entity->GetComponent<NHealthComponent>(); }

TEST_F(HealthDamage, EveryBlowPassesTheGlobalHooksInOrderBeforeTheHealthTakesIt) {
    NHealthComponent::GlobalDamageHooks.functions.push(&HalveDamage);
    NHealthComponent::GlobalDamageHooks.functions.push(&VetoFire);
    NEntity* const enemy = MakeEnemy("<Health Max=\"10\" Default=\"10\"/>");
    NEntity* const attacker = MakeAttacker();
    NHealthComponent* const health = HealthOf(enemy);
    // The hook halves 4 to 2, so the health goes from 10 to 8.
    DamageInstance hit = Blow(attacker, 4.0f);
    health->ApplyDamage(hit);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"halve", "veto"}));
    EXPECT_FLOAT_EQ(health->Health, 8.0f);
    EXPECT_TRUE(hit.Applied);

    DamageInstance fire = Blow(attacker, 4.0f);
    fire.Type = NHashedString("Fire");
    health->ApplyDamage(fire);
    EXPECT_FLOAT_EQ(health->Health, 8.0f);
    EXPECT_FALSE(fire.Applied);

    // A kill takes the same road: the hooks see the remaining health as the amount.
    DamageInstance kill = Blow(attacker, 0.0f);
    // Kill replaces the 0 with the remaining health of 8, and the hook still halves it to 4. A
    // kill is therefore not certain to empty the health: 4 is left.
    health->Kill(kill);
    EXPECT_FLOAT_EQ(health->Health, 4.0f);
    EXPECT_TRUE(kill.Forced);
}

// One blow against one state: who strikes, god mode, shields, integer mode, bosses, invulnerability and
// the rules' veto, and what the blow leaves.
TEST_F(HealthDamage, ATableOfBlows) {
    float const nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // One row holds the state before, the blow and the state after. Health, shield and
    // invulnerability are set on the built component, while the maximum and the modes come from
    // the XML block.
    struct Case {
        char const* what;
        char const* block;      // the health block
        char const* attacker;   // the attacker's allegiance, "" for none
        float health, shield;   // before
        float damage;
        bool god, forced, viaWeakPoint, canDamage;
        // The rows that use it have 0.1 left, which differs from the 0.75 a counted blow sets, so
        // a refused blow can be told from one that opened a new window.
        float invulnerable;     // RemInvTime before
        float healthAfter, shieldAfter;
        bool applied;
    } const cases[] = {
        {"shield first", "<Health Max=\"5\"/>", "Player", 5, 2, 3, false, false, false, true, 0, 4, 0, true},
        {"shield absorbs all", "<Health Max=\"5\"/>", "Player", 5, 4, 3, false, false, false, true, 0, 5, 1, true},
        {"depleted", "<Health Max=\"5\"/>", "Player", 2, 0, 3, false, false, false, true, 0, 0, 0, true},
        {"a friend", "<Health Max=\"5\"/>", "Enemy", 5, 0, 3, false, false, false, true, 0, 5, 0, false},
        {"a passive side", "<Health Max=\"5\"/>", "Passive", 5, 0, 3, false, false, false, true, 0, 5, 0, false},
        {"no side", "<Health Max=\"5\"/>", "", 5, 0, 3, false, false, false, true, 0, 5, 0, false},
        {"invulnerable", "<Health Max=\"5\"/>", "Player", 5, 0, 3, false, false, false, true, 0.1f, 5, 0, false},
        {"invulnerable against a kill", "<Health Max=\"5\"/>", "Player", 5, 0, 5, false, true, false, true, 0.1f, 5, 0, false},
        {"the rules' veto", "<Health Max=\"5\"/>", "Player", 5, 0, 3, false, false, false, false, 0, 5, 0, false},
        {"god mode", "<Health Max=\"5\"/>", "Player", 5, 1, 3, true, false, false, true, 0, 5, 1, true},
        {"god mode against a forced blow", "<Health Max=\"5\"/>", "Player", 5, 1, 3, true, true, false, true, 0, 3, 0, true},
        {"integer: a fraction is a point", "<Health Max=\"5\" Integer=\"true\"/>", "Player", 5, 0, 0.3f, false, false, false, true, 0, 4, 0, true},
        {"integer: nothing still counts", "<Health Max=\"5\" Integer=\"true\"/>", "Player", 5, 0, 0, false, false, false, true, 0, 5, 0, true},
        {"integer: below nothing takes nothing", "<Health Max=\"5\" Integer=\"true\"/>", "Player", 5, 0, -2, false, false, false, true, 0, 5, 0, true},
        {"integer: the shield is floored", "<Health Max=\"5\" Integer=\"true\"/>", "Player", 5, 1.5f, 1, false, false, false, true, 0, 5, 0, true},
        {"integer: 2.7 is 2", "<Health Max=\"5\" Integer=\"true\"/>", "Player", 5, 0, 2.7f, false, false, false, true, 0, 3, 0, true},
        {"negative: the shield grows", "<Health Max=\"5\"/>", "Player", 3, 1, -2, false, false, false, true, 0, 3, 3, true},
        {"negative: never past the maximum", "<Health Max=\"5\"/>", "Player", 4, 0, -3, false, false, false, true, 0, 5, 0, true},
        {"negative: below the maximum", "<Health Max=\"5\"/>", "Player", 2, 0, -1, false, false, false, true, 0, 3, 0, true},
        {"no number", "<Health Max=\"5\"/>", "Player", 5, 0, nan, false, false, false, true, 0, 5, 0, false},
        {"infinite", "<Health Max=\"5\"/>", "Player", 5, 0, inf, false, false, false, true, 0, 5, 0, false},
        {"a boss, struck directly", "<Health Max=\"5\" Boss=\"true\"/>", "Player", 5, 0, 3, false, false, false, true, 0, 5, 0, false},
        {"a boss, through a weak point", "<Health Max=\"5\" Boss=\"true\"/>", "Player", 5, 0, 3, false, false, true, true, 0, 2, 0, true},
        {"a weak point itself", "<Health Max=\"5\" WeakPoint=\"true\"/>", "Player", 5, 0, 3, false, false, false, true, 0, 5, 0, false},
    };
    for (Case const& c : cases) {
        NEntity* const enemy = MakeEnemy(c.block);
        // With an empty name the attacker gets no Allegiance block at all, which is not the same
        // as a side called "".
        NEntity* const attacker = Make(std::string(c.attacker).empty() ? "<Name Name=\"Nobody\"/>" : std::string("<Allegiance Name=\"") + c.attacker + "\"/>");
        NHealthComponent* const health = HealthOf(enemy);
        health->Health = c.health;
        health->Shield = c.shield;
        health->RemInvTime = c.invulnerable;
        // The length of the window that a counted blow opens; RemInvTime is compared with it
        // below.
        health->MyInvDuration = 0.75f;
        if (c.god) enemy->AddComponent<NGodModeComponent>()->bEnabled = true;
        DamageInstance blow = Blow(attacker, c.damage);
        blow.Forced = c.forced;
        blow.ViaWeakPoint = c.viaWeakPoint;
        blow.CanDamage = c.canDamage;
        health->ApplyDamage(blow);
        // The shield pays first: with shield 2 and health 5, a blow of 3 uses up the shield and
        // takes 1 health, leaving 4. A negative blow goes to the shield if there is one, so 1
        // becomes 3. Without a shield it heals up to the maximum, so 4 plus 3 ends at 5. In
        // integer mode 0.3 counts as 1, 2.7 as 2, and a shield of 1.5 as 1.
        EXPECT_FLOAT_EQ(health->Health, c.healthAfter) << c.what;
        EXPECT_FLOAT_EQ(health->Shield, c.shieldAfter) << c.what;
        EXPECT_EQ(blow.Applied, c.applied) << c.what;
        // Every blow that counts, even one god mode or integer mode takes nothing of, opens the
        // invulnerability window and the hurt state.
        EXPECT_FLOAT_EQ(health->RemInvTime, c.applied ? 0.75f : c.invulnerable) << c.what;
        EXPECT_EQ(health->MyHurtState, c.applied ? NHealthComponent::kHurt : NHealthComponent::kNotHurt) << c.what;
        // Both are rebuilt for each row, so that god mode, hurt state or an open window cannot
        // leak into the next one.
        NEntityFactory::DestroyEntity(enemy);
        NEntityFactory::DestroyEntity(attacker);
    }
}

TEST_F(HealthDamage, TheOwnersModifierAndFilterHaveTheLastWord) {
    NEntity* const enemy = MakeEnemy("<Health Max=\"10\" Default=\"10\"/>");
    // On the same side as the enemy, so the gate alone would refuse this blow.
    NEntity* const friendly = Make("<Allegiance Name=\"Enemy\"/>");
    NHealthComponent* const health = HealthOf(enemy);
    health->DamageModifier.functions.push(&DoubleIt);
    health->DamageFilter.functions.push(&LetEverythingThrough);
    DamageInstance blow = Blow(friendly, 2.0f);
    health->ApplyDamage(blow);
    EXPECT_TRUE(blow.Applied) << "the filter overrules the gate";
    // The modified amount is written back to the blow, where the caller can read it. The doubled 2
    // takes 4 from the 10 health.
    EXPECT_FLOAT_EQ(blow.Damage, 4.0f);
    EXPECT_FLOAT_EQ(health->Health, 6.0f);
}

TEST_F(HealthDamage, ThresholdsRunFromTheTopDownForEveryLevelABlowCrosses) {
    // The levels are written as 25, 75, 50, so that the order in which they run cannot simply be
    // the order of the XML.
    NEntity* const golem = MakeEnemy(
        "<Health Max=\"100\" Default=\"80\"><Threshold Value=\"25\"><Action Text=\"at 25\"/></Threshold>"
        "<Threshold Value=\"75\"><Action Text=\"at 75\"/></Threshold><Threshold Value=\"50\"><Action Text=\"at 50\"/></Threshold></Health>");
    NEntity* const attacker = MakeAttacker();
    NHealthComponent* const health = HealthOf(golem);
    EntityTest::Ran().clear();
    // From 80 to 40 the blow passes 75 and 50 but stays above 25. A level runs when it lies below
    // the old health and is not below the new one.
    DamageInstance first = Blow(attacker, 40.0f);
    health->ApplyDamage(first);
    EXPECT_EQ(EntityTest::Ran(), (std::vector<std::string>{"at 75", "at 50"}));
    EntityTest::Ran().clear();
    DamageInstance second = Blow(attacker, 15.0f);  // 40 to 25: a level equal to the new health runs
    health->ApplyDamage(second);
    EXPECT_EQ(EntityTest::Ran(), std::vector<std::string>{"at 25"});
    EntityTest::Ran().clear();
    health->Health = 50.0f;  // a level equal to the old health does not run
    DamageInstance third = Blow(attacker, 10.0f);
    health->ApplyDamage(third);
    EXPECT_TRUE(EntityTest::Ran().empty());
    // God mode takes nothing, so no level is crossed; the shield never counts.
    golem->AddComponent<NGodModeComponent>()->bEnabled = true;
    // Without god mode the 60 would take the health to 20 and cross all three levels, so the empty
    // log shows that the health lost is what counts, not the size of the blow.
    health->Health = 80.0f;
    DamageInstance spared = Blow(attacker, 60.0f);
    health->ApplyDamage(spared);
    EXPECT_TRUE(spared.Applied);
    EXPECT_TRUE(EntityTest::Ran().empty());
}

TEST_F(HealthDamage, ADepletingBlowFiresDamagedThenDepletedAndStopsTheEntity) {
    NEntity* const enemy = MakeEnemy(
        "<Health Max=\"3\" Default=\"3\" HurtAnim=\"Ouch\" HurtAnimLoop=\"OuchLoop\"><Event Name=\"OnDamaged\"><Action Text=\"hit\"/></Event>"
        "<Event Name=\"OnDepleted\"><Action Text=\"down\"/></Event></Health>"
        "<Anim><Sequence Name=\"Walk\" Loop=\"yes\"/><Sequence Name=\"Ouch\" Loop=\"yes\"/><Sequence Name=\"OuchLoop\" Loop=\"yes\"/></Anim>");
    NEntity* const attacker = MakeAttacker();
    NHealthComponent* const health = HealthOf(enemy);
    health->OnDamagedHooks.functions.push(&RecordDamaged);
    health->OnDepletedHooks.functions.push(&RecordDepleted);
    NAnimComponent* const anim = enemy->GetComponent<NAnimComponent>();
    // Walk stands for any ordinary animation, which depletion must stop. OuchLoop is the hurt loop
    // named in the health block and must keep playing. The test never starts Ouch itself, so it
    // can only be playing because of the blows.
    anim->Play(NHashedString("Walk"), false, -1.0f);
    anim->Play(NHashedString("OuchLoop"), false, -1.0f);
    // Gives the entity a sideways speed, so that the later check for 0 shows it was stopped.
    enemy->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3(30.0f, -5.0f, 0.0f);
    EntityTest::Ran().clear();

    DamageInstance blow = Blow(attacker, 1.0f);
    health->ApplyDamage(blow);
    EXPECT_EQ(EntityTest::Ran(), std::vector<std::string>{"hit"});
    EXPECT_EQ(gSeen, std::vector<std::string>{"damaged 1"});
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Walk"))) << "a blow that leaves it standing stops nothing";

    EntityTest::Ran().clear();
    gSeen.clear();
    // The 5 is not used: Kill takes the 2 health left after the first blow, which is why the log
    // says "damaged 2".
    DamageInstance kill = Blow(attacker, 5.0f);
    health->Kill(kill);
    // The killing blow counts as damage too, so the damaged event runs before the depleted one,
    // both here and in the hooks.
    EXPECT_EQ(EntityTest::Ran(), (std::vector<std::string>{"hit", "down"}));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"damaged 2", "depleted"}));
    EXPECT_EQ(health->Killer, attacker->GetHandle());
    // The block does not ask for a boss's slow death, so the state stays at hurt even with no
    // health left.
    EXPECT_EQ(health->MyHurtState, NHealthComponent::kHurt);
    EXPECT_FLOAT_EQ(enemy->GetComponent<NSpatialComponent>()->Game_Curr.Velocity.x, 0.0f);
    EXPECT_FALSE(enemy->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive()->GetCollision());
    EXPECT_TRUE(enemy->GetComponent<NAIComponent>()->bDead);
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Walk")));
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Ouch")));
    EXPECT_TRUE(anim->IsPlaying(NHashedString("OuchLoop")));

    // Already at 0: further blows find nothing to take, fire nothing and push nothing.
    EntityTest::Ran().clear();
    DamageInstance late = Blow(attacker, 1.0f);
    // The strength and direction would give a speed of 100 if the blow counted, so the 0 below
    // shows that a refused blow starts no knockback.
    late.Knockback = 100.0f;
    late.Direction = NVec3(1.0f, 0.0f, 0.0f);
    health->ApplyDamage(late);
    EXPECT_FALSE(late.Applied);
    EXPECT_TRUE(EntityTest::Ran().empty());
    EXPECT_FLOAT_EQ(health->KnockbackSpeed, 0.0f);
}

TEST_F(HealthDamage, ABossDepletedWantingToDieSlowlyEntersTheDyingState) {
    // BossDying is set without Boss, so direct blows count here and no weak point is needed.
    NEntity* const boss = MakeEnemy("<Health Max=\"2\" Default=\"2\" BossDying=\"true\" DyingTime=\"3\" StunTime=\"0.5\"/>");
    NEntity* const attacker = MakeAttacker();
    NHealthComponent* const health = HealthOf(boss);
    DamageInstance hurt = Blow(attacker, 1.0f);
    health->ApplyDamage(hurt);
    EXPECT_EQ(health->MyHurtState, NHealthComponent::kHurt) << "alive: only hurt";
    EXPECT_FLOAT_EQ(health->RemStunTime, 0.5f);
    DamageInstance last = Blow(attacker, 1.0f);
    health->ApplyDamage(last);
    EXPECT_EQ(health->MyHurtState, NHealthComponent::kBossDying);
    // The dying time of 3 replaces the ordinary stun of 0.5, which the first blow had set.
    EXPECT_FLOAT_EQ(health->RemStunTime, 3.0f);
    EXPECT_FLOAT_EQ(health->HurtFlashFreq, 24.0f);
    EXPECT_EQ(health->NumHurtFrames, 3);
}

TEST_F(HealthDamage, AWeakPointPassesItsBlowToTheBossMarkedAsThroughAWeakPoint) {
    NEntity* const boss = MakeEnemy("<Health Max=\"20\" Default=\"20\" Boss=\"true\"/><Basing/>");
    NEntity* const eye = MakeEnemy("<Health Max=\"1\" Default=\"1\" WeakPoint=\"true\"/><Attach/><Basing/>");
    // The base link is how the eye finds the boss, so it has to exist before the blow.
    HealthTest::LinkBase(eye, boss);
    NEntity* const attacker = MakeAttacker();
    // The hook is bound to the boss alone, so the logged entry shows that the blow arrived there
    // and not just at the eye.
    HealthOf(boss)->OnDamagedHooks.functions.push(&RecordDamaged);
    DamageInstance blow = Blow(attacker, 4.0f);
    HealthOf(eye)->ApplyDamage(blow);
    // The same DamageInstance travels on, so the mark and the result can be read from the caller's
    // own blow. The mark is also what lets it past the boss's refusal of direct blows.
    EXPECT_TRUE(blow.ViaWeakPoint);
    EXPECT_TRUE(blow.Applied);
    EXPECT_FLOAT_EQ(HealthOf(eye)->Health, 1.0f) << "a weak point never loses health";
    EXPECT_FLOAT_EQ(HealthOf(boss)->Health, 16.0f);
    EXPECT_EQ(gSeen, std::vector<std::string>{"damaged 4 via weak point"});
    // Without its base the weak point swallows the blow.
    eye->GetComponent<NBasingComponent>()->Unbase(true);
    DamageInstance lost = Blow(attacker, 4.0f);
    HealthOf(eye)->ApplyDamage(lost);
    EXPECT_FALSE(lost.Applied);
    EXPECT_FLOAT_EQ(HealthOf(boss)->Health, 16.0f);
}

TEST_F(HealthDamage, AHookThatDestroysTheVictimEndsTheBlowThere) {
    NEntity* const enemy = MakeEnemy("<Health Max=\"1\" Default=\"1\"><Event Name=\"OnDepleted\"><Action Text=\"down\"/></Event></Health>");
    NEntity* const attacker = MakeAttacker();
    // The damaged hooks run before the depleted event. The blow of 5 would empty the 1 health, so
    // "down" would be logged if the work went on after the entity is gone.
    HealthOf(enemy)->OnDamagedHooks.functions.push(&DestroyTheVictim);
    EntityTest::Ran().clear();
    DamageInstance blow = Blow(attacker, 5.0f);
    HealthOf(enemy)->ApplyDamage(blow);  // under the sanitizers: nothing of the freed component is touched
    // The blow lives on the test's stack and can still be read, unlike the enemy and its
    // component, which must not be touched after the call.
    EXPECT_TRUE(blow.Applied);
    EXPECT_TRUE(EntityTest::Ran().empty());
}

// Knockback: the speed is the blow's strength along the normalised x of its direction; a stronger blow
// replaces a running knockback, a weaker one only its falloff.
TEST_F(HealthDamage, KnockbackTakesTheStrongerBlowAlongTheDirectionsX) {
    // The slanted row in numbers: (-3, 4, 0) has length 5, so the x of its unit direction is -0.6,
    // and a strength of 100 gives -60. In the second row -128 is taken as 128 and the direction
    // (-2, 0, 0) as -1, so the push is -128 and not +128.
    struct Case {
        char const* what;
        float running, knockback, falloff;
        NVec3 direction;
        float speedAfter, falloffAfter;
    } const cases[] = {
        {"along +x", 0, 128, 4, NVec3(1, 0, 0), 128, 4},
        {"along -x, strength given negative", 0, -128, 4, NVec3(-2, 0, 0), -128, 4},
        {"slanted: the x of the unit direction", 0, 100, 2, NVec3(-3, 4, 0), -60, 2},
        {"straight up pushes nothing sideways", 0, 100, 2, NVec3(0, 1, 0), 0, 2},
        {"no direction", 0, 100, 2, NVec3(0, 0, 0), 0, 2},
        {"a stronger blow replaces", 50, 128, 4, NVec3(-1, 0, 0), -128, 4},
        {"a weaker blow only sets the falloff", -128, 50, 8, NVec3(1, 0, 0), -128, 8},
    };
    for (Case const& c : cases) {
        // StartKnockback uses only the component's fields and the blow, so no entity has to be
        // built.
        NHealthComponent health;
        health.KnockbackSpeed = c.running;
        DamageInstance blow;
        blow.Knockback = c.knockback;
        blow.Falloff = c.falloff;
        blow.Direction = c.direction;
        health.StartKnockback(blow);
        EXPECT_FLOAT_EQ(health.KnockbackSpeed, c.speedAfter) << c.what;
        EXPECT_FLOAT_EQ(health.KnockbackFalloff, c.falloffAfter) << c.what;
        // The sign is dropped in the blow itself, so the caller sees the strength as a positive
        // number afterwards.
        EXPECT_FLOAT_EQ(blow.Knockback, std::fabs(c.knockback)) << c.what;
    }
    float const nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Strength, falloff and direction are broken one at a time, since any one of them would spoil
    // the speed or its decay.
    DamageInstance broken[3];
    broken[0].Knockback = nan;
    broken[1].Knockback = 10.0f;
    broken[1].Falloff = inf;
    broken[2].Knockback = 10.0f;
    broken[2].Direction = NVec3(inf, 0.0f, 0.0f);
    for (DamageInstance& blow : broken) {
        NHealthComponent health;
        // The running speed of 20 is stronger than the 10 of the second blow, which could
        // therefore change only the falloff. That is why the falloff is checked as well as the
        // speed.
        health.KnockbackSpeed = 20.0f;
        health.KnockbackFalloff = 1.0f;
        health.StartKnockback(blow);
        EXPECT_FLOAT_EQ(health.KnockbackSpeed, 20.0f) << "a knockback of no finite size is ignored";
        EXPECT_FLOAT_EQ(health.KnockbackFalloff, 1.0f);
    }
}

TEST_F(HealthDamage, KnockbackPushesEachStepAndDecaysUntilItFallsBelowFour) {
    NEntity* const enemy = MakeEnemy("<Health Max=\"5\" Default=\"5\"/>");
    NHealthComponent* const health = HealthOf(enemy);
    NSpatialComponent* const spatial = enemy->GetComponent<NSpatialComponent>();
    health->KnockbackSpeed = 128.0f;
    health->KnockbackFalloff = 4.0f;
    float const dt = 1.0f / 60.0f;
    float speed = 128.0f;
    int steps = 0;
    // The limit of 200 ends the loop even if the speed never reaches 0; the count check after it
    // would then fail.
    while (health->KnockbackSpeed != 0.0f && steps < 200) {
        // Cleared before each step, so that the velocity read afterwards is this step's push and
        // not what an earlier one left.
        spatial->Game_Curr.Velocity.x = 0.0f;
        EXPECT_TRUE(health->IsKnockedBack());
        health->UpdateKnockback(dt);
        // The push uses the speed from before this step's decay and is left out at 10 or less.
        // From 128 the first 37 steps push and the last 14 only decay, while IsKnockedBack stays
        // true throughout.
        float const pushed = std::fabs(speed) > 10.0f ? speed : 0.0f;
        ASSERT_FLOAT_EQ(spatial->Game_Curr.Velocity.x, pushed) << "step " << steps;
        // A falloff of 4 over a sixtieth of a second removes one fifteenth of the speed, so the
        // first step goes from 128 to about 119.47.
        speed += (4.0f * dt) * (0.0f - speed);
        // Shrinking by a fraction alone would never reach 0, so a speed below 4 is cut off, which
        // also ends the loop.
        if (std::fabs(speed) < 4.0f) speed = 0.0f;
        ASSERT_FLOAT_EQ(health->KnockbackSpeed, speed) << "step " << steps;
        ++steps;
    }
    // 128 (1 - 1/15)^n < 4 first at n = 51.
    EXPECT_EQ(steps, 51);
    EXPECT_FALSE(health->IsKnockedBack());
    // A step of a quarter second or more drops the whole speed at once.
    health->KnockbackSpeed = 128.0f;
    // With the falloff still at 4, a quarter second gives a fraction of 4 times 0.25 = 1, which is
    // the whole speed.
    health->UpdateKnockback(0.25f);
    EXPECT_FLOAT_EQ(health->KnockbackSpeed, 0.0f);
    health->KnockbackSpeed = 50.0f;
    health->StopKnockback();
    EXPECT_FALSE(health->IsKnockedBack());
}

TEST_F(HealthDamage, AWallStopsTheKnockbackOnlyWhenItStandsAgainstThePush) {
    // The knockback goes on only when the wall's normal has the same sign as the speed, that is,
    // when the push leads away from the wall. A normal with no x stops it too, and a slanted one
    // of -0.2 stops it completely, not in part.
    struct Case {
        float speed, normalX, after;
    } const cases[] = {
        {100, -1, 0}, {100, 1, 100}, {-100, 1, 0}, {-100, -1, -100}, {100, 0, 0}, {100, -0.2f, 0},
    };
    for (Case const& c : cases) {
        NHealthComponent health;
        health.KnockbackSpeed = c.speed;
        NCollisionResult wall;
        wall.normal = NVec3(c.normalX, 0.0f, 0.0f);
        health.StopKnockbackAgainstWall(wall);
        EXPECT_FLOAT_EQ(health.KnockbackSpeed, c.after) << c.speed << " " << c.normalX;
    }
}

}  // namespace
