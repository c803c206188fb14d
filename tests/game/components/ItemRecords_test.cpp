// The item bookkeeping on entities and an item's sale record: what the definitions give, what a save
// keeps, and the record read straight from an item's definition by its name.

#include <gtest/gtest.h>

#include "GameServices.h"
#include "ItemSaleData.h"
#include "NDataComponent.h"
#include "NLogicCore.h"
#include "RLFWItemComponent.h"
#include "SalableComponent.h"
#include "SubWeapDirComponent.h"
#include "WordedFixture.h"

using EntityTest::AddDefinition;

namespace {

// Registers the three item blocks by the names used in the definitions, so that entities built
// from them get these components.
class ItemRecordTest : public WordedTest::Fixture {
protected:
    void SetUp() override {
        WordedTest::Fixture::SetUp();
        Word<SubWeapDirComponent>("SubWeapDir");
        Word<RLFWItemComponent>("RLFWItem");
        Word<SalableComponent>("Salable");
    }
};

TEST_F(ItemRecordTest, APickupKeepsItsFlingThroughASaveAndWithoutKeysHasNone) {
    // The direction is stored as a number: 2 must read back as right.
    AddDefinition("thrown.ndd", "<GUID GUID=\"500\"/><SubWeapDir><EZNode MyDir=\"2\" PickupCount=\"3\"/></SubWeapDir>");
    // The block is there but holds no keys, so the component exists and both its fields are zero.
    AddDefinition("plain.ndd", "<GUID GUID=\"501\"/><SubWeapDir/>");
    NEntity* thrown = Build({"thrown.ndd"});
    NEntity* plain = Build({"plain.ndd"});
    ASSERT_NE(thrown, nullptr);
    ASSERT_NE(plain, nullptr);
    SubWeapDirComponent* dir = thrown->GetComponent<SubWeapDirComponent>();
    EXPECT_EQ(dir->MyDir, SubWeapDirComponent::kDirRight);
    EXPECT_EQ(dir->PickupCount, 3);
    EXPECT_EQ(plain->GetComponent<SubWeapDirComponent>()->MyDir, 0);
    EXPECT_EQ(plain->GetComponent<SubWeapDirComponent>()->PickupCount, 0);

    // The swap sets the fields at run time; the save keeps those, not the definition's.
    dir->MyDir = SubWeapDirComponent::kDirLeft;
    dir->PickupCount = 7;
    // The entity is rebuilt from the same definition, which still says 2 and 3, so left and 7 can
    // only come from the save. The rebuilt entity is a new one, and its component has to be
    // fetched again.
    thrown = SaveAndRebuild(thrown, {"thrown.ndd"});
    dir = thrown->GetComponent<SubWeapDirComponent>();
    EXPECT_EQ(dir->MyDir, SubWeapDirComponent::kDirLeft);
    EXPECT_EQ(dir->PickupCount, 7);
}

TEST_F(ItemRecordTest, ThePlayersReceivedSpecialDropsAreForgottenByASave) {
    AddDefinition("hero.ndd", "<GUID GUID=\"600\"/><RLFWItem/><Salable><EZNode BaseValue=\"4.5\"/></Salable>");
    NEntity* hero = Build({"hero.ndd"});
    ASSERT_NE(hero, nullptr);
    hero->GetComponent<RLFWItemComponent>()->ExcludedDrops.push(NString("Gold Ring"));
    // Changed from the definition's 4.5 so that the 9 found afterwards proves the save was
    // applied; otherwise the empty drop list would say nothing about what a save leaves out.
    hero->GetComponent<SalableComponent>()->BaseValue = 9.0f;
    hero = SaveAndRebuild(hero, {"hero.ndd"});
    EXPECT_EQ(hero->GetComponent<RLFWItemComponent>()->ExcludedDrops.count, 0u);
    EXPECT_FLOAT_EQ(hero->GetComponent<SalableComponent>()->BaseValue, 9.0f);
}

TEST_F(ItemRecordTest, AFreshSalableWithoutAFieldSavesBaseValueZero) {
    NEntity entity(kEnforce);
    SalableComponent* const salable = entity.TryAddComponent<SalableComponent>();
    // An empty node stands for a block without any keys, read into a component that was added
    // directly instead of built from a definition.
    salable->ReadDefinition(*NDefFileNode::GetEmptyNode(), false);
    NDefFileNode block;
    salable->WriteSerialData(block);
    // Starts at a value the component would not write, so a read that leaves it alone cannot pass
    // for a saved zero.
    float value = -1.0f;
    // The key must be present in the saved block even though its value is zero.
    ASSERT_TRUE(NSerialComponent::ReadEZFloat(block, NHashedString("BaseValue"), value));
    EXPECT_EQ(value, 0.0f);
}

// The localised texts come back as "section/key" so that a test sees which entry was asked for.
NString Loc(char const* file, NHashedString section, NHashedString key) {
    EXPECT_STREQ(file, "Strings");
    // This one key stands for an article that exists but has no text, as the test of the leading
    // blank needs.
    if (NString(key).EqualsNoCase("NoArticle")) return NString();
    return NString(section) + "/" + NString(key);
}

// Adds a text lookup to the item fixture, so titles and descriptions can be checked without the
// game's strings.
class SaleDataTest : public ItemRecordTest {
protected:
    void SetUp() override {
        ItemRecordTest::SetUp();
        GameServices services;
        services.resolveLocSource = &Loc;
        SetGameServices(services);
    }
    void TearDown() override {
        // Services and condition handlers are global, so both are reset here; the purchase rule
        // test leaves its own handler registered.
        SetGameServices(GameServices{});
        NLogicCore::ClearHandlers();
        ItemRecordTest::TearDown();
    }
};

TEST_F(SaleDataTest, LaterSaleBlocksOverrideEarlierKeysAndAMissingItemAnswersDefaults) {
    // The two sale blocks are read as one record: the later 7 replaces the base value of 5, while
    // location and priority stay as the first block gave them. Classes add up instead, and "Blade"
    // and "BLADE" count as one because names fold case.
    AddDefinition("Sword.ndd",
                  "<Salable Salable=\"true\" BaseValue=\"5\" Location=\"Primary\" ListPriority=\"2\">"
                  "  <Class Name=\"Blade\"/><Class Name=\"BLADE\"/><Icon Name=\"hud:sword\"/>"
                  "  <Desc Section=\"Items\" Text=\"SwordDesc\"/></Salable>"
                  "<Salable BaseValue=\"7\" Equippable=\"yes\"><Class Name=\"Metal\"/></Salable>"
                  "<Title Section=\"Items\" Text=\"Sword\"><Article Section=\"Items\" Text=\"A\"/></Title>");
    EXPECT_TRUE(IsItemSalable(NString("sword.ndd")));  // names fold case
    EXPECT_FLOAT_EQ(GetItemBaseValue(NString("Sword.ndd")), 7.0f);
    EXPECT_FLOAT_EQ(GetItemListPriority(NString("Sword.ndd")), 2.0f);
    EXPECT_TRUE(IsItemEquippable(NString("Sword.ndd")));
    EXPECT_FALSE(IsItemConsumable(NString("Sword.ndd")));
    EXPECT_EQ(GetItemLocation(NString("Sword.ndd")), NHashedString("primary"));
    NUtilVector<NHashedString> classes;
    // A leftover entry shows that the call empties the list before filling it; otherwise three
    // classes would come back.
    classes.push(NHashedString("Stale"));
    GetItemClasses(NString("Sword.ndd"), classes);
    ASSERT_EQ(classes.count, 2u);
    EXPECT_EQ(classes[0], NHashedString("Blade"));
    EXPECT_EQ(classes[1], NHashedString("Metal"));
    EXPECT_STREQ(GetItemIcon(NString("Sword.ndd")).text, "hud:sword");
    EXPECT_TRUE(GetItemDescription(NString("Sword.ndd")).EqualsNoCase("Items/SwordDesc"));
    EXPECT_TRUE(GetItemTitle(NString("Sword.ndd"), false).EqualsNoCase("Items/Sword"));
    // With the article asked for, its text comes first, then one blank, then the title.
    EXPECT_TRUE(GetItemTitle(NString("Sword.ndd"), true).EqualsNoCase("Items/A Items/Sword"));

    for (char const* missing : {"Nothing.ndd", ""}) {
        NString const name(missing);
        EXPECT_FALSE(IsItemSalable(name));
        EXPECT_EQ(GetItemBaseValue(name), 0.0f);
        EXPECT_EQ(GetItemLocation(name), gEmptyHashedString);
        // The list still holds the sword's two classes on the first pass, so a count of zero shows
        // that it is emptied even when there is no definition to read.
        GetItemClasses(name, classes);
        EXPECT_EQ(classes.count, 0u);
        EXPECT_EQ(GetItemDescription(name).length, 0);
        EXPECT_EQ(GetItemIcon(name).length, 0);
        EXPECT_EQ(GetItemTitle(name, true).length, 0);
        // Buying is barred by a rule that fails, and an item without a definition has none, so the
        // answer is true here while the other questions give false, zero or empty.
        EXPECT_TRUE(CanBuyItem(name, NHandle()));
    }
}

TEST_F(SaleDataTest, AnEmptyArticleLeavesNoLeadingBlank) {
    AddDefinition("Gem.ndd", "<Title Section=\"Items\" Text=\"Gem\"><Article Section=\"Items\" Text=\"NoArticle\"/></Title>");
    // Joining article and title without looking would give " Items/Gem"; the blank belongs there
    // only when the article has text.
    EXPECT_TRUE(GetItemTitle(NString("Gem.ndd"), true).EqualsNoCase("Items/Gem"));
}

// The handler is a plain function without state of its own, so it records its questions here. The
// list lives as long as the program and must be cleared before a test reads it.
std::vector<std::string>& Asked() {
    static std::vector<std::string> asked;
    return asked;
}

// "can <answer>" holds when the answer is "yes"; every question is recorded.
bool AnswerCan(bool& result, NHashedString word, NUtilVector<NString> const& words, NHandle, NHandle) {
    // Other words, and "can" without an argument, are declined before anything is recorded or the
    // result is touched.
    if (word != NHashedString("can") || words.count < 2) return false;
    Asked().push_back(words[1].text);
    result = words[1].EqualsNoCase("yes");
    return true;
}

TEST_F(SaleDataTest, TheFirstFailingPurchaseRuleStopsTheRest) {
    // Leaves AnswerCan as the only registered handler, so nothing else can answer the rules'
    // conditions.
    NLogicCore::ClearHandlers();
    NLogicCore::RegisterConditionHandler(&AnswerCan);
    AddDefinition("Key.ndd",
                  "<Salable><Rules><CanBuy><Condition><Expression Text=\"can yes\"/></Condition></CanBuy>"
                  "<CanBuy><Condition><Expression Text=\"can no\"/></Condition></CanBuy></Rules></Salable>"
                  "<Salable><Rules><CanBuy><Condition><Expression Text=\"can later\"/></Condition></CanBuy></Rules></Salable>");
    // The rule is present but has no condition to satisfy, unlike an item without rules, which can
    // be bought.
    AddDefinition("Map.ndd", "<Salable><Rules><CanBuy/></Rules></Salable>");
    Asked().clear();
    EXPECT_FALSE(CanBuyItem(NString("Key.ndd"), NHandle()));
    // Three rules stand in two sale blocks. The first passes, the second fails and settles the
    // answer, and "later" from the second block is never asked. The recorded order shows that
    // rules are tried as written.
    EXPECT_EQ(Asked(), (std::vector<std::string>{"yes", "no"}));
    EXPECT_FALSE(CanBuyItem(NString("Map.ndd"), NHandle()));  // a rule without a condition fails
}

}  // namespace
