// The game's entries in the engine's registries: the component factory makes the component of a word in
// its table once per entity and declines every other word; the condition handler answers the words of
// its table and leaves the rest to the logic core; the entity-class creator declines the names it does
// not know; the damage hook passes a record it has no rules for unchanged.

#include <gtest/gtest.h>

#include "DamageInstance.h"
#include "DamageRules.h"
#include "GameComponentFactory.h"
#include "GameConditions.h"
#include "GameEntityClasses.h"
#include "NDataComponent.h"
#include "NEntity.h"

namespace {

NDefinedComponent* MakeData(NEntity* entity) { return entity->TryAddComponent<NDataComponent>(); }

bool WordCount(NUtilVector<NString> const& words, NHandle, NHandle) { return words.count == 2; }

TEST(GameComponentFactory, AWordOfTheTableMakesItsComponentOnceAndOtherWordsAreDeclined) {
    NEntity entity(kEnforce);
    EXPECT_EQ(CreateGameComponent(&entity, NHashedString("TestData")), nullptr);
    GameComponentCreators().insert(&MakeData, NHashedString("TestData"));
    NDefinedComponent* const made = CreateGameComponent(&entity, NHashedString("TESTDATA", true));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, entity.GetComponent<NDataComponent>());
    // Asked again (the second pass of a build, a restore): the same component.
    EXPECT_EQ(CreateGameComponent(&entity, NHashedString("testdata")), made);
    EXPECT_EQ(CreateGameComponent(nullptr, NHashedString("TestData")), nullptr);
    EXPECT_EQ(CreateGameComponent(&entity, NHashedString("Door")), nullptr);
    GameComponentCreators().remove(NHashedString("TestData"));
}

TEST(GameConditions, AWordOfTheTableIsAnsweredAndOtherWordsAreLeftToTheCore) {
    NUtilVector<NString> words;
    words.push(NString("testcount"));
    words.push(NString("Self"));
    bool result = true;
    EXPECT_FALSE(HandleGameCondition(result, NHashedString("testcount"), words, NHandle(), NHandle()));
    GameConditionPredicates().insert(&WordCount, NHashedString("TestCount"));
    result = false;
    EXPECT_TRUE(HandleGameCondition(result, NHashedString("TESTCOUNT", true), words, NHandle(), NHandle()));
    EXPECT_TRUE(result);
    words.push(NString("extra"));
    EXPECT_TRUE(HandleGameCondition(result, NHashedString("testcount"), words, NHandle(), NHandle()));
    EXPECT_FALSE(result);
    result = true;
    EXPECT_FALSE(HandleGameCondition(result, NHashedString("dead"), words, NHandle(), NHandle()));
    EXPECT_TRUE(result);  // untouched when declined
    GameConditionPredicates().remove(NHashedString("TestCount"));
}

TEST(GameEntityClasses, ANameTheGameDoesNotKnowIsDeclined) {
    for (char const* name : {"Entity", "NPlainEntity", "NoSuchClass"}) EXPECT_EQ(CreateGameEntity(NHashedString(name)), nullptr) << name;
}

TEST(GameDamageRules, ARecordWithoutRulesPassesUnchanged) {
    DamageInstance damage;
    damage.Damage = 3.0f;
    damage.Knockback = 2.0f;
    ApplyDamageRulesHook(damage);
    EXPECT_EQ(damage.Damage, 3.0f);
    EXPECT_EQ(damage.Knockback, 2.0f);
    EXPECT_TRUE(damage.CanDamage);
    EXPECT_TRUE(damage.CanBounce);
}

}  // namespace
