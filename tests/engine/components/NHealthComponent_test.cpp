// The health component's data: definition keys and their refusals, thresholds in order, the saved state
// and its restore, the weak-point chain, the setters and the incapacitated query.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HealthTestSupport.h"
#include "NAttachmentComponent.h"
#include "NBasingComponent.h"

namespace {

// Checks how a health component takes in its data and guards it, from definition text, from a
// saved node and through its setters. Most tests build entities and fetch the component with
// HealthOf; others use a bare component with no entity, which must work for reading and for the
// setters. Definitions and saved state go through the same ReadDefinition, where the flag true
// selects the saved form under an "EZNode" child. A refused value leaves the field as it was, so
// the expected numbers depend on what stood there before.
class HealthData : public HealthTest::Fixture {};

// Passing null through lets a failed build show up at the null check of a test instead of crashing
// here.
NHealthComponent* HealthOf(NEntity* entity) { return entity != nullptr ? entity->GetComponent<NHealthComponent>() : nullptr; }

TEST_F(HealthData, DefinitionKeysSetTheFieldsWithMaxAndDefaultClampedAndBossAndBossDyingCombined) {
    struct Case {
        char const* block;
        float health, maxHealth;
        bool boss, bossDying;
    } const cases[] = {
        {"<Health Max=\"5\" Default=\"3\"/>", 3, 5, false, false},
        {"<Health Max=\"5\" Default=\"9\"/>", 5, 5, false, false},  // above the maximum: at the maximum
        {"<Health Max=\"5\"/>", 1, 5, false, false},                 // the start value 1 kept inside [0, 5]
        {"<Health Max=\"0.5\"/>", 0.5f, 0.5f, false, false},         // ...or clamped into it
        {"<Health Max=\"5\" Boss=\"true\"/>", 1, 5, true, true},
        {"<Health Max=\"5\" Boss=\"true\" BossDying=\"false\"/>", 1, 5, true, false},
        {"<Health BossDying=\"yes\"/>", 1, 1, false, true},
    };
    // Each row builds a fresh entity, so no value carries over from the row before, and the block
    // is printed to tell which row failed.
    for (Case const& c : cases) {
        NHealthComponent* const health = HealthOf(Make(c.block));
        ASSERT_NE(health, nullptr) << c.block;
        // The clamp uses the maximum of the same block: a default of 9 with a maximum of 5 gives
        // 5, and the start value 1 with a maximum of 0.5 gives 0.5.
        EXPECT_FLOAT_EQ(health->Health, c.health) << c.block;
        EXPECT_FLOAT_EQ(health->MaxHealth, c.maxHealth) << c.block;
        EXPECT_EQ(health->bIsBoss, c.boss) << c.block;
        // Boss turns boss dying on as well unless the block says otherwise with its own BossDying
        // key. BossDying alone does not make a boss.
        EXPECT_EQ(health->bWantsBossDying, c.bossDying) << c.block;
    }
    NHealthComponent* const full = HealthOf(
        Make("<Health Max=\"4\" Default=\"2\" HurtAnim=\"Ouch\" HurtAnimLoop=\"OuchLoop\" StunTime=\"0.5\" DyingTime=\"2\" InvTime=\"1.5\" "
             "Freeze=\"true\" WeakPoint=\"true\" Integer=\"true\"/>"));
    // The definition says "Ouch" and the comparison "ouch": hashed strings are equal regardless of
    // case.
    EXPECT_EQ(full->MyHurtAnim, NHashedString("ouch"));
    EXPECT_EQ(full->MyHurtAnimLoop, NHashedString("OuchLoop"));
    EXPECT_FLOAT_EQ(full->MyStunDuration, 0.5f);
    EXPECT_FLOAT_EQ(full->MyDyingDuration, 2.0f);
    EXPECT_FLOAT_EQ(full->MyInvDuration, 1.5f);
    EXPECT_TRUE(full->bFreezeWhenStunned);
    EXPECT_TRUE(full->bIsWeakPoint);
    EXPECT_TRUE(full->bIntegerHealth);
}

// Amounts that are negative, no number or infinite are refused one by one: the rest of the block still counts.
TEST_F(HealthData, NegativeOrNonFiniteAmountsInDefinitionsAreRefusedKeyByKey) {
    // Four of the five keys are refused, so maximum and health keep their start value 1 and both
    // durations stay 0; only InvTime is taken.
    NHealthComponent* const health = HealthOf(Make("<Health Max=\"nan\" Default=\"-2\" StunTime=\"inf\" DyingTime=\"-1\" InvTime=\"0.25\"/>"));
    ASSERT_NE(health, nullptr);
    EXPECT_FLOAT_EQ(health->MaxHealth, 1.0f);
    EXPECT_FLOAT_EQ(health->Health, 1.0f);
    EXPECT_FLOAT_EQ(health->MyStunDuration, 0.0f);
    EXPECT_FLOAT_EQ(health->MyDyingDuration, 0.0f);
    EXPECT_FLOAT_EQ(health->MyInvDuration, 0.25f);
    // Here the default of 3 is a valid amount by itself. It ends at 1 because the infinite maximum
    // was refused and the old one still limits it.
    NHealthComponent* const inf = HealthOf(Make("<Health Max=\"inf\" Default=\"3\"/>"));
    EXPECT_FLOAT_EQ(inf->MaxHealth, 1.0f);
    EXPECT_FLOAT_EQ(inf->Health, 1.0f) << "the default clamped into the maximum that stayed";
}

TEST_F(HealthData, ThresholdsAreHeldHighestFirstAndTemplateAndInstanceListsAreJoined) {
    // The thresholds stand lowest first on purpose, so that the order found later must come from
    // the component and not from the text.
    EntityTest::AddDefinition("Golem.ndd",
                              "<Health Max=\"100\"><Threshold Value=\"25\"><Action Text=\"quarter\"/></Threshold>"
                              "<Threshold Value=\"75\"><Action Text=\"three quarters\"/><Query Text=\"yes\"/></Threshold></Health>");
    // This second block adds 50, which belongs between the two of the template, and one threshold
    // whose value is no number.
    EntityTest::AddDefinition("GolemHere.ndd", "<Health><Threshold Value=\"50\"><Action Text=\"half\"/></Threshold><Threshold Value=\"nan\"/></Health>");
    // Both definitions feed the same component, and the second list is joined to the first instead
    // of replacing it: 25 and 75, then 50, are held as 75, 50, 25.
    NEntity* const golem = NEntityFactory::BuildEntity(EntityTest::Defs({"Golem.ndd", "GolemHere.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NHealthComponent* const health = HealthOf(golem);
    ASSERT_NE(health, nullptr);
    ASSERT_EQ(health->Thresholds.count, 3u) << "the threshold of no number is refused";
    EXPECT_FLOAT_EQ(health->Thresholds[0].Value, 75.0f);
    EXPECT_FLOAT_EQ(health->Thresholds[1].Value, 50.0f);
    EXPECT_FLOAT_EQ(health->Thresholds[2].Value, 25.0f);
    NDefFileNode const& actions = health->Thresholds[0].Actions;
    // Child nodes are kept in their order whatever their tag, so a Query stays beside the Action
    // it was written with.
    ASSERT_EQ(actions.children.count, 2u);
    EXPECT_EQ(actions.children[0].name, NHashedString("Action"));
    EXPECT_EQ(actions.children[1].name, NHashedString("Query"));
    EXPECT_EQ(actions.keys.count, 0u) << "the \"Value\" key is not copied";
}

TEST_F(HealthData, TheSavedStateComesBackAndAHurtStateResumesWithItsTimeAndCycle) {
    char const* const definition =
        "<GUID GUID=\"6e01\"/><Allegiance Name=\"Enemy\"/><Sprite Subpalette=\"Own\"/>"
        "<Health Max=\"5\" Default=\"5\" StunTime=\"0.5\" HurtAnimLoop=\"Loop\" Integer=\"true\"><Threshold Value=\"2\"/></Health>";
    NEntity* entity = Make(definition);
    NHealthComponent* health = HealthOf(entity);
    NEntity* const attacker = MakeAttacker();
    // The definition names only the loop animation, so this one is set by hand to have a value
    // that must survive the save.
    health->MyHurtAnim = NHashedString("Ouch");
    health->bStunned = true;
    // The shield takes 1 of the 2 points of the blow and is used up; the other point brings the
    // health from 5 to 4. Both results are checked after the restore.
    health->Shield = 1.0f;
    DamageInstance blow = Blow(attacker, 2.0f);
    blow.Knockback = 50.0f;
    blow.Falloff = 3.0f;
    // The knockback is saved as a signed speed along x: 50 in direction -1 becomes -50.
    blow.Direction = NVec3(-1.0f, 0.0f, 0.0f);
    health->ApplyDamage(blow);
    ASSERT_EQ(health->MyHurtState, NHealthComponent::kHurt);
    // A remaining time that differs from the full 0.5 shows that the restore resumes the state and
    // does not start its time anew.
    health->RemStunTime = 0.2f;
    NDefFileNode saved;
    health->WriteSerialData(saved);
    NDefFileNode const* const ez = saved.GetChildByName(NHashedString("EZNode"));
    // Pins the number of saved keys. Adding or dropping a saved field changes it, and this count
    // must then change too.
    EXPECT_EQ(ez->keys.count, 20u);
    EXPECT_STREQ(ez->GetKeyValue(NHashedString("KnockbackSpeed")).text, "-50.000000");

    // A new component that has read no definition: whatever it holds after the next line came from
    // the saved node or is a start value.
    NHealthComponent restored;
    restored.ReadDefinition(saved, true);
    EXPECT_FLOAT_EQ(restored.Health, 4.0f);
    EXPECT_FLOAT_EQ(restored.MaxHealth, 5.0f);
    EXPECT_FLOAT_EQ(restored.Shield, 0.0f);
    EXPECT_FLOAT_EQ(restored.MyStunDuration, 0.5f);
    EXPECT_FLOAT_EQ(restored.RemStunTime, 0.2f);
    EXPECT_EQ(restored.MyHurtState, NHealthComponent::kHurt);
    // These two are the hurt cycle itself, four colours at 60 per second, so the colours can go on
    // without the state being entered again.
    EXPECT_FLOAT_EQ(restored.HurtFlashFreq, 60.0f);
    EXPECT_EQ(restored.NumHurtFrames, 4);
    EXPECT_FLOAT_EQ(restored.KnockbackSpeed, -50.0f);
    EXPECT_FLOAT_EQ(restored.KnockbackFalloff, 3.0f);
    EXPECT_TRUE(restored.bStunned);
    EXPECT_EQ(restored.MyHurtAnim, NHashedString("Ouch"));
    // Not saved: they come from the definitions again.
    EXPECT_FALSE(restored.bIntegerHealth);
    // A restore alone is not enough for a working component: the definition has to be read as
    // well, or loop animation, integer mode and thresholds are absent.
    EXPECT_EQ(restored.MyHurtAnimLoop, NHashedString());
    EXPECT_EQ(restored.Thresholds.count, 0u);
}

TEST_F(HealthData, ASavedHurtStateWhoseTimeRanOutEndsAtTheNextStepAndAnUnknownOneIsRefused) {
    NEntity* const entity = Make("<Allegiance Name=\"Enemy\"/><Sprite Subpalette=\"Own\"/><Health Max=\"5\" Default=\"5\"/>");
    NHealthComponent* const health = HealthOf(entity);
    NDefFileNode saved;
    NDefFileNode& ez = saved.GetChildForOutput(NHashedString("EZNode"));
    ez.SetKeyValueText(NHashedString("MyHurtState"), "1");
    // A remaining time may be negative and is taken as it is, unlike an amount such as the health.
    ez.SetKeyValueText(NHashedString("RemStunTime"), "-0.5");
    health->ReadDefinition(saved, true);
    ASSERT_EQ(health->MyHurtState, NHealthComponent::kHurt);
    // The time is below 0 before the step begins, so the state must end on a negative time and not
    // only on a crossing from above 0. Otherwise it would last forever.
    health->UpdateTimers(1.0f / 60.0f);
    EXPECT_EQ(health->MyHurtState, NHealthComponent::kNotHurt) << "a hurt state with no time left ends";

    NDefFileNode unknown;
    // 7 is no known state. The component left the hurt state just above, and the refused value
    // must not put it into another.
    unknown.GetChildForOutput(NHashedString("EZNode")).SetKeyValueText(NHashedString("MyHurtState"), "7");
    health->ReadDefinition(unknown, true);
    EXPECT_EQ(health->MyHurtState, NHealthComponent::kNotHurt);
}

TEST_F(HealthData, DamagedSavedValuesAreRefusedOneByOne) {
    NHealthComponent health;
    // Health and maximum get values other than the start value 1, so that a refused key can be
    // told from a field that was reset.
    health.Health = 3.0f;
    health.MaxHealth = 4.0f;
    health.RemInvTime = -0.5f;
    NDefFileNode saved;
    NDefFileNode& ez = saved.GetChildForOutput(NHashedString("EZNode"));
    ez.SetKeyValueText(NHashedString("Health"), "-1");
    ez.SetKeyValueText(NHashedString("MaxHealth"), "nan");
    ez.SetKeyValueText(NHashedString("Shield"), "2");
    ez.SetKeyValueText(NHashedString("MyStunDuration"), "-inf");
    ez.SetKeyValueText(NHashedString("RemInvTime"), "-0.25");  // a running time ends below 0
    ez.SetKeyValueText(NHashedString("KnockbackSpeed"), "inf");
    ez.SetKeyValueText(NHashedString("HurtFlashFreq"), "nan");
    health.ReadDefinition(saved, true);
    EXPECT_FLOAT_EQ(health.Health, 3.0f);
    EXPECT_FLOAT_EQ(health.MaxHealth, 4.0f);
    // The valid shield stands between refused keys, so one bad value does not stop the reading of
    // those after it.
    EXPECT_FLOAT_EQ(health.Shield, 2.0f);
    EXPECT_FLOAT_EQ(health.MyStunDuration, 0.0f);
    // The old value was -0.5, so -0.25 shows that the key was read: a running time need only be
    // finite.
    EXPECT_FLOAT_EQ(health.RemInvTime, -0.25f);
    EXPECT_FLOAT_EQ(health.KnockbackSpeed, 0.0f);
    // A refused frequency leaves the start value 1.
    EXPECT_FLOAT_EQ(health.HurtFlashFreq, 1.0f);
}

TEST_F(HealthData, WeakPointsLeadAlongTheirBasesToTheHealthThatTakesTheDamage) {
    NEntity* const boss = Make("<Health Max=\"20\" Default=\"20\" Boss=\"true\"/><Basing/>");
    // Each link of the chain needs the weak-point flag, an attachment component and a base; the
    // walk goes on from the base's health.
    NEntity* const arm = Make("<Health WeakPoint=\"true\"/><Attach/><Basing/>");
    NEntity* const hand = Make("<Health WeakPoint=\"true\"/><Attach/><Basing/>");
    NEntity* const loose = Make("<Health WeakPoint=\"true\"/><Basing/>");  // no attachment component: the chain breaks
    HealthTest::LinkBase(arm, boss);
    HealthTest::LinkBase(hand, arm);
    HealthTest::LinkBase(loose, boss);
    bool redirected = false;
    // Two steps, from hand to arm to boss. It ends at the boss, which is no weak point itself.
    EXPECT_EQ(NHealthComponent::ResolveWeakPoint(HealthOf(hand), &redirected), HealthOf(boss));
    EXPECT_TRUE(redirected);
    EXPECT_EQ(NHealthComponent::ResolveWeakPoint(HealthOf(boss), &redirected), HealthOf(boss));
    // The flag still held true from the call before, so the function must write false too and not
    // only set it when it redirects.
    EXPECT_FALSE(redirected);
    // With the chain broken the weak point itself is the result, so a caller still gets a health
    // component and not null.
    EXPECT_EQ(NHealthComponent::ResolveWeakPoint(HealthOf(loose), &redirected), HealthOf(loose));
    EXPECT_FALSE(redirected);
    EXPECT_EQ(NHealthComponent::ResolveWeakPoint(nullptr, &redirected), nullptr);
    // Two weak points based on each other: the chain is taken for a loop and ends.
    HealthTest::LinkBase(arm, hand);
    // The arm now rests on the hand and the hand on the arm. Where the walk stops is left open; it
    // only has to end on one of the two. The flag argument may be omitted.
    NHealthComponent* const end = NHealthComponent::ResolveWeakPoint(HealthOf(hand));
    EXPECT_TRUE(end == HealthOf(hand) || end == HealthOf(arm));
}

TEST_F(HealthData, SettersClampAndIgnoreValuesThatAreNoNumber) {
    NHealthComponent health;
    // The maximum is set first because SetHealth clamps to it; against the start maximum of 1 the
    // 9 would end at 1 and not at 5.
    health.SetMaxHealth(5.0f);
    health.SetHealth(9.0f);
    EXPECT_FLOAT_EQ(health.Health, 5.0f);
    health.SetHealth(-3.0f);
    EXPECT_FLOAT_EQ(health.Health, 0.0f);
    health.SetHealth(4.0f);
    // Lowering the maximum pulls the health down with it, from 4 to 2, so health never stands
    // above the maximum.
    health.SetMaxHealth(2.0f);
    EXPECT_FLOAT_EQ(health.Health, 2.0f);
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with every number, so a clamp made of comparisons alone may let it
    // through. The setters must leave the old values, 2, 2 and 0.
    health.SetMaxHealth(nan);
    health.SetHealth(nan);
    health.SetShield(nan);
    EXPECT_FLOAT_EQ(health.MaxHealth, 2.0f);
    EXPECT_FLOAT_EQ(health.Health, 2.0f);
    EXPECT_FLOAT_EQ(health.Shield, 0.0f);
    health.SetShield(-1.0f);
    EXPECT_FLOAT_EQ(health.Shield, 0.0f);
}

TEST_F(HealthData, IncapacitatedWhileHurtWithFreezeElseOnlyWhileHurtAndDepleted) {
    // Rows two and six differ only in the freeze flag: hurt with health left still acts without it
    // and is held with it. The first row shows that a health of 0 outside a hurt state does not
    // count.
    struct Case {
        bool freeze;
        int state;
        float health;
        bool incapacitated;
    } const cases[] = {
        {false, 0, 0, false}, {false, 1, 1, false}, {false, 1, 0, true}, {false, 2, 0, true},
        {true, 0, 1, false},  {true, 1, 1, true},   {true, 2, 0, true},
    };
    for (Case const& c : cases) {
        NHealthComponent health;
        // The fields are set directly, with no blow and no timer, because the query depends only
        // on these three.
        health.bFreezeWhenStunned = c.freeze;
        health.MyHurtState = c.state;
        health.Health = c.health;
        EXPECT_EQ(health.IsIncapacitated(), c.incapacitated) << c.freeze << " " << c.state << " " << c.health;
    }
}

}  // namespace
