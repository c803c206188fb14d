// The game's entries in the engine's registries: the condition handler answers the words of its table and
// leaves the rest to the logic core; the damage hook passes a record it has no rules for unchanged.

#include <gtest/gtest.h>

#include "DamageInstance.h"
#include "DamageRules.h"
#include "GameConditions.h"
#include "NDataComponent.h"
#include "NEntity.h"

namespace {

bool WordCount(NUtilVector<NString> const& words, NHandle, NHandle) { return words.count == 2; }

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
    EXPECT_FALSE(HandleGameCondition(result, NHashedString("grounded"), words, NHandle(), NHandle()));
    EXPECT_TRUE(result);  // untouched when declined
    GameConditionPredicates().remove(NHashedString("TestCount"));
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
