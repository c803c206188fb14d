// The damage rules: what each rule text does to a hit, in which order rules and roles act, which damage
// types they take, and which rules a name switches and a save brings back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DamageComponent.h"
#include "DamageRules.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

// The rules of one definition's "Damage" block, read as the entity builder reads them.
NDefFileNode const& Block(std::string const& xml) {
    static int made = 0;
    std::string const name = "damage" + std::to_string(made++) + ".ndd";
    EntityTest::AddDefinition(name.c_str(), ("<Damage>" + xml + "</Damage>").c_str());
    return *NDefMgr::GetInstance()->GetDefFile(NHashedString(name.c_str()))->GetChildByName(NHashedString("Damage"));
}

std::string Rule(char const* role, char const* text, char const* attributes = "") {
    return std::string("<Rule Role=\"") + role + "\" " + attributes + "><Logic Text=\"" + text + "\"/></Rule>";
}

class DamageRules : public EntityTest::Fixture {
protected:
    NEntity* Entity(std::string const& rulesXml) {
        NEntity* const entity = new NEntity(kEnforce);
        owned.push(entity);
        entity->AddComponent<DamageComponent>()->ReadDefinition(Block(rulesXml), false);
        return entity;
    }
    void TearDown() override {
        for (uint32_t i = 0; i < owned.count; ++i) delete owned[i];
        owned.free();
        EntityTest::Fixture::TearDown();
    }
    NUtilVector<NEntity*> owned;
};

DamageInstance Hit(float amount, NEntity* target, char const* type = nullptr) {
    DamageInstance damage;
    damage.Damage = amount;
    damage.Knockback = 100.0f;
    damage.Falloff = 4.0f;
    damage.Target = target->GetHandle();
    if (type != nullptr) damage.Type = NHashedString(type);
    return damage;
}

TEST_F(DamageRules, EachRuleTextChangesItsPropertyAsItsOperationSays) {
    struct Case {
        char const* text;
        float damage, knockback, falloff;  // from 9, 100 and 4
        bool canBounce, canDamage;
    } const cases[] = {
        {"Set Damage 2", 2, 100, 4, true, true},
        {"Add Damage -1", 8, 100, 4, true, true},
        {"Scale Knockback 0.5", 9, 50, 4, true, true},
        {"Power Damage 0.5", 3, 100, 4, true, true},
        {"Min Damage 3", 3, 100, 4, true, true},
        {"Max Damage 12", 12, 100, 4, true, true},
        {"Max Damage 1", 9, 100, 4, true, true},
        {"add falloff 2", 9, 100, 6, true, true},  // words in any case
        {"Set CanDamage 0", 9, 100, 4, true, false},
        {"Set CanBounce 0.00005", 9, 100, 4, false, true},
        {"Set CanBounce -1", 9, 100, 4, true, true},
        {"Add CanBounce -1", 9, 100, 4, true, true},   // flags only take Set
        {"Add Damage 1 extra", 10, 100, 4, true, true},  // tokens past the third are ignored
        {"Add Damage", 9, 100, 4, true, true},           // too short: no rule
        {"Twist Damage 5", 9, 100, 4, true, true},       // no such operation
        {"Set Armour 5", 9, 100, 4, true, true},         // no such property
        {"Set Damage lots", 0, 100, 4, true, true},      // no number reads as 0
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        NEntity* const target = Entity(Rule("Target", c.text));
        DamageInstance damage = Hit(9.0f, target);
        ApplyDamageRulesHook(damage);
        EXPECT_NEAR(damage.Damage, c.damage, 1e-4f);
        EXPECT_NEAR(damage.Knockback, c.knockback, 1e-4f);
        EXPECT_NEAR(damage.Falloff, c.falloff, 1e-4f);
        EXPECT_EQ(damage.CanBounce, c.canBounce);
        EXPECT_EQ(damage.CanDamage, c.canDamage);
    }
    EXPECT_EQ(Entity(Rule("Target", "Add Damage"))->GetComponent<DamageComponent>()->rules.count, 0u);
}

TEST_F(DamageRules, RulesActInListOrderAndRolesInstigatorCauserTarget) {
    NEntity* const addThenScale = Entity(Rule("Target", "Add Damage 1") + Rule("Target", "Scale Damage 2"));
    NEntity* const scaleThenAdd = Entity(Rule("Target", "Scale Damage 2") + Rule("Target", "Add Damage 1"));
    DamageInstance a = Hit(1.0f, addThenScale), b = Hit(1.0f, scaleThenAdd);
    ApplyDamageRulesHook(a);
    ApplyDamageRulesHook(b);
    EXPECT_FLOAT_EQ(a.Damage, 4.0f);
    EXPECT_FLOAT_EQ(b.Damage, 3.0f);

    // Each party answers only for its own role; the target acts on what the others left.
    NEntity* const instigator = Entity(Rule("Instigator", "Add Damage 1") + Rule("Target", "Set Damage 100"));
    NEntity* const causer = Entity(Rule("Causer", "Scale Damage 3"));
    NEntity* const target = Entity(Rule("Target", "Add Damage 5") + Rule("Causer", "Set Damage 0"));
    DamageInstance hit = Hit(1.0f, target);
    hit.Instigator = instigator->GetHandle();
    hit.Causer = causer->GetComponent<DamageComponent>()->GetHandle();  // a component stands for its entity
    ApplyDamageRulesHook(hit);
    EXPECT_FLOAT_EQ(hit.Damage, 11.0f);  // (1 + 1) * 3 + 5

    // One entity in two roles: its instigator rules run before its causer rules.
    NEntity* const both = Entity(Rule("Causer", "Scale Damage 2") + Rule("Instigator", "Add Damage 1"));
    DamageInstance twice = Hit(1.0f, target);
    twice.Instigator = twice.Causer = both->GetHandle();
    ApplyDamageRulesHook(twice);
    EXPECT_FLOAT_EQ(twice.Damage, 9.0f);  // (1 + 1) * 2 + 5

    // A party that is gone is passed over.
    DamageInstance orphan = Hit(1.0f, target);
    NEntity* const gone = new NEntity(kEnforce);
    orphan.Instigator = gone->GetHandle();
    delete gone;
    ApplyDamageRulesHook(orphan);
    EXPECT_FLOAT_EQ(orphan.Damage, 6.0f);
}

TEST_F(DamageRules, ATypeFilterTakesItsTypeAndANotTypeFilterEveryOther) {
    NEntity* const target = Entity(Rule("Target", "Add Damage 1") + Rule("Target", "Add Damage 10", "Type=\"Fire\"") +
                                   Rule("Target", "Add Damage 100", "NotType=\"Fire\"") +
                                   Rule("Target", "Add Damage 1000", "Type=\"Ice\" NotType=\"Fire\""));
    struct Case {
        char const* type;
        float damage;
    } const cases[] = {{"Fire", 11.0f}, {"fire", 11.0f}, {"Ice", 1101.0f}, {"DAMAGE_TYPE_UNKNOWN", 1101.0f}, {nullptr, 1101.0f}};
    for (Case const& c : cases) {
        DamageInstance damage = Hit(0.0f, target, c.type);
        ApplyDamageRulesHook(damage);
        EXPECT_FLOAT_EQ(damage.Damage, c.damage) << (c.type != nullptr ? c.type : "NULL");
    }
}

TEST_F(DamageRules, ANameSwitchesEveryRuleOfThatNameAndNoneOfTheUnnamed) {
    NEntity* const target = Entity(Rule("Target", "Add Damage 1", "Name=\"Armour\"") + Rule("Target", "Add Damage 10", "Name=\"armour\"") +
                                   Rule("Target", "Add Damage 100") + Rule("Target", "Add Damage 1000", "Active=\"false\""));
    DamageComponent* const rules = target->GetComponent<DamageComponent>();
    auto const amount = [&] {
        DamageInstance damage = Hit(0.0f, target);
        ApplyDamageRulesHook(damage);
        return damage.Damage;
    };
    EXPECT_FLOAT_EQ(amount(), 111.0f);
    rules->SetRuleActive(NHashedString("ARMOUR"), false);
    EXPECT_FLOAT_EQ(amount(), 100.0f);
    // The unnamed rules do not answer to a shared "NULL" name: each keeps its definition's state.
    rules->SetRuleActive(NHashedString(), true);
    rules->SetRuleActive(NHashedString("NULL"), false);
    EXPECT_FLOAT_EQ(amount(), 100.0f);
}

TEST_F(DamageRules, ASavedBlockBringsBackTheNamedRulesStatesOnly) {
    std::string const definition = Rule("Target", "Add Damage 1", "Name=\"Shield\" Active=\"false\"") + Rule("Target", "Add Damage 10", "Name=\"Armour\"") +
                                   Rule("Target", "Add Damage 100");
    NEntity* const before = Entity(definition);
    DamageComponent* const rules = before->GetComponent<DamageComponent>();
    rules->SetRuleActive(NHashedString("Shield"), true);  // switched on at run time
    rules->SetRuleActive(NHashedString("Armour"), false);
    NDefFileNode saved;
    rules->WriteSerialData(saved);

    NEntity* const after = Entity(definition);
    after->GetComponent<DamageComponent>()->ReadDefinition(saved, true);
    DamageInstance damage = Hit(0.0f, after);
    ApplyDamageRulesHook(damage);
    EXPECT_FLOAT_EQ(damage.Damage, 101.0f);
    EXPECT_EQ(after->GetComponent<DamageComponent>()->rules.count, 3u);  // a save adds no rules

    // A save from before the fix, or a hand-written one, naming "NULL" leaves the unnamed rules alone.
    NEntity* const old = Entity(definition);
    old->GetComponent<DamageComponent>()->ReadDefinition(Block("<InactiveRules><Rule Name=\"NULL\"/><Rule/></InactiveRules>"), true);
    DamageInstance again = Hit(0.0f, old);
    ApplyDamageRulesHook(again);
    EXPECT_FLOAT_EQ(again.Damage, 110.0f);
}

}  // namespace
