// Touching an enemy in the trial room as the player meets it: whether it hurts ("contact"), how much
// (its damage rules, switched by "dmgmod"), and both choices kept across a save. And the hidden block
// that only a blow on its underside reveals and makes solid.
#include "game/factory/GameTestBed.h"

#include "ContactComponent.h"
#include "DamageComponent.h"
#include "NDataComponent.h"
#include "NHealthComponent.h"
#include "NRenderableComponent.h"
#include "PopComponent.h"
#include "WeakComponent.h"

namespace {

// An enemy standing on the floor, harmless to touch until told otherwise; as a causer its spikes triple
// a blow.
constexpr char kSpiky[] =
    "<Class Name=\"QuenorEntity\"/><GUID GUID=\"7001\"/><Spatial/><Allegiance Name=\"Enemy\"/><Health Default=\"2\" Max=\"2\"/>"
    "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>"
    "<Contact SuppressDamage=\"true\"/>"
    "<Damage><Rule Role=\"Causer\" Name=\"Spikes\"><Logic Text=\"Scale Damage 3\"/></Rule></Damage>";

class Touch : public GameTest::Bed {
protected:
    float Hurt() { return player->GetComponent<NHealthComponent>()->Health; }
    // The player walks right into the enemy standing just beyond it (short of the spikes), waits out any
    // invulnerability and walks back to where it started; returns the health lost.
    float WalkInto() {
        float const before = Hurt();
        for (int i = 0; i < 30 && Position().x < 96.0f; ++i) Step({{"MoveRight", 1.0f}});
        Steps(90);
        for (int i = 0; i < 60 && Position().x > 86.0f; ++i) Step({{"MoveLeft", 1.0f}});
        Steps(30);
        return before - Hurt();
    }
};

TEST_F(Touch, AnEnemyHurtsByTouchOnlyWhenAllowedAndItsRulesSetHowMuch) {
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    NEntity* enemy = Build(kSpiky, 102.0f, 180.0f);
    ASSERT_NE(enemy, nullptr);
    Steps(60);
    EXPECT_EQ(WalkInto(), 0.0f) << "contact damage suppressed by definition";
    Say("contact Self ENABLE", enemy);
    EXPECT_EQ(WalkInto(), 3.0f) << "one point, tripled by the toucher's causer rule";
    Say("dmgmod Self spikes false", enemy);
    EXPECT_EQ(WalkInto(), 1.0f) << "the rule switched off by name";
    Say("contact Self sideways", enemy);  // any other word changes nothing
    EXPECT_FALSE(enemy->GetComponent<ContactComponent>()->SuppressDamage);

    // Both choices come back from a save.
    Say("contact Self disable", enemy);
    enemy = Restore(enemy);
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->GetComponent<ContactComponent>()->SuppressDamage);
    ASSERT_EQ(enemy->GetComponent<DamageComponent>()->rules.count, 1u);
    EXPECT_FALSE(enemy->GetComponent<DamageComponent>()->rules[0].active);
    Say("contact Self enable", enemy);
    EXPECT_EQ(WalkInto(), 1.0f);
}

TEST_F(Touch, TheSaveOverridesTheDefinitionAndAMissingKeyLeavesTheFlag) {
    struct Case {
        char const* block;
        bool expected;
    } const cases[] = {{"<Contact/>", false},
                       {"<Contact SuppressDamage=\"yes\"/>", true},
                       {"<Contact SuppressDamage=\"1\"><EZNode bSuppressContactDamage=\"false\"/></Contact>", false},
                       {"<Contact><EZNode bSuppressContactDamage=\"true\"/></Contact>", true}};
    for (Case const& c : cases) {
        NEntity* const entity = Build(c.block, 0.0f, 0.0f);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetComponent<ContactComponent>()->SuppressDamage, c.expected) << c.block;
    }
    // The weak mark is nothing but its tag.
    WeakComponent weak;
    EXPECT_EQ(weak.GetSerialDataTag(), NHashedString("Weak"));
    EXPECT_EQ(CreateGameComponent(Build("", 0.0f, 0.0f), NHashedString("Weak")), nullptr);
}

// A hidden block over the clear floor; "Pops" counts its "OnPop" events.
constexpr char kHidden[] =
    "<GUID GUID=\"7002\"/><Spatial/><Render/><Data><Datum Name=\"Pops\" Type=\"int\" Value=\"0\"/></Data>"
    "<Collision Blocker=\"true\"><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>"
    "<Pop><Event Name=\"OnPop\"><Action Text=\"add Self Pops 1\"/></Event></Pop>";

class Hidden : public GameTest::Bed {
protected:
    static int Pops(NEntity* block) {
        GenericData count;
        block->GetComponent<NDataComponent>()->GetDatum(NHashedString("Pops"), count);
        return count.GetInt();
    }
    static bool Shown(NEntity* block) { return block->GetComponent<NRenderableComponent>()->visible; }
};

TEST_F(Hidden, OnlyAContactFromBelowPopsItAndAfterThatItBlocksEverything) {
    NEntity* const block = Build(kHidden, 86.0f, 100.0f);
    ASSERT_NE(block, nullptr);
    PopComponent* const pop = block->GetComponent<PopComponent>();
    EXPECT_FALSE(Shown(block));
    EXPECT_FALSE(pop->IsPopped());
    NCollisionInterface* const shape = block->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive();
    struct Case {
        char const* what;
        NVec3 normal;  // from the block toward what touches it; up is (0, -1, 0)
        bool blocks, pops;
    } const cases[] = {
        {"from above", NVec3(0.0f, -1.0f, 0.0f), false, false},
        {"from the side", NVec3(1.0f, 0.0f, 0.0f), false, false},
        {"at exactly 45 degrees below", NVec3(0.707107f, 0.707107f, 0.0f), false, false},
        {"from below", NVec3(0.0f, 1.0f, 0.0f), true, true},
    };
    for (Case const& c : cases) {
        NCollisionResult contact;
        contact.normal = c.normal;
        EXPECT_EQ(PopComponent::BlocksContact(shape, nullptr, contact), c.blocks) << c.what;
        EXPECT_EQ(pop->IsPopped(), c.pops) << c.what;
    }
    EXPECT_TRUE(Shown(block));
    EXPECT_EQ(Pops(block), 1);
    for (Case const& c : cases) {
        NCollisionResult contact;
        contact.normal = c.normal;
        EXPECT_TRUE(PopComponent::BlocksContact(shape, nullptr, contact)) << "popped, " << c.what;
    }
    EXPECT_EQ(Pops(block), 1) << "a popped block does not pop again";
}

TEST_F(Hidden, ThePlayersHeadPopsItAndItStaysSolidAfterASave) {
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    Steps(60);
    float const floor = Position().y;
    // Hanging in the player's jump, a little above its head.
    NEntity* block = Build(kHidden, 86.0f, floor - HalfHeight() - 16.0f);
    ASSERT_NE(block, nullptr);
    Step({{"Jump", 1.0f}});
    float highest = floor;
    for (int i = 0; i < 60; ++i) {
        Step({{"Jump", 1.0f}});
        highest = std::min(highest, Position().y);
    }
    EXPECT_TRUE(block->GetComponent<PopComponent>()->IsPopped());
    EXPECT_TRUE(Shown(block));
    EXPECT_EQ(Pops(block), 1);
    EXPECT_NEAR(floor - highest, 16.0f - 4.0f, 1.0f) << "the head stopped at the block's underside";

    block = Restore(block);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Shown(block)) << "a popped block comes back shown";
    Steps(60);
    // Now a jump from below meets a solid block at once, and the count stays.
    Step({{"Jump", 1.0f}});
    for (int i = 0; i < 60; ++i) Step({{"Jump", 1.0f}});
    EXPECT_EQ(Pops(block), 1);
}

TEST_F(Hidden, WithoutDataItPopsAgainAtEveryBlowFromBelow) {
    NEntity* const block = Build("<Spatial/><Render/><Collision Blocker=\"true\"><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents>"
                                 "<Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision><Pop/>",
                                 86.0f, 100.0f);
    ASSERT_NE(block, nullptr);
    NCollisionInterface* const shape = block->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive();
    NCollisionResult below, side;
    below.normal = NVec3(0.0f, 1.0f, 0.0f);
    side.normal = NVec3(1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(PopComponent::BlocksContact(shape, nullptr, below));
    EXPECT_TRUE(Shown(block));
    EXPECT_FALSE(block->GetComponent<PopComponent>()->IsPopped());
    EXPECT_FALSE(PopComponent::BlocksContact(shape, nullptr, side)) << "never solid from the side";
}

}  // namespace
