// Reading option lists: every template of a file in file order with its tags and options, the defaults
// of absent keys, the role words, damaged or missing files giving an empty list, and a map's own list
// read in place of the shared one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DefinitionTestSupport.h"
#include "NDefFileNode.h"
#include "NStreamMgr.h"
#include "OpportunityTemplate.h"

namespace {

NUtilVector<OpportunityTemplate> ReadXML(char const* xml) {
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    NUtilVector<OpportunityTemplate> list;
    ReadOpportunityList(file, list);
    return list;
}

char const kTwoGroups[] =
    "<Opportunities>"
    "  <Opportunity>"
    "    <Template Src='Bat' Count='3' Cost='1.5' Role='Primary' Weight='2.5'>"
    "      <Spawn Tag='Flying'/><Spawn/><Spawn Tag='Hanging'/>"
    "      <Option Src='Elite' Cost='4' Limit='1'/><Option/>"
    "    </Template>"
    "    <Template/>"
    "  </Opportunity>"
    "  <Ignored><Template Src='Lost'/></Ignored>"
    "</Opportunities>"
    "<Template Src='AlsoLost'/>"
    "<Opportunities><Opportunity><Template Src='Chest' Role='any' Count='x'><Spawn Tag='Chest'/></Template></Opportunity></Opportunities>";

TEST(OpportunityListTest, EveryTemplateOfTheFileIsReadInFileOrderWithItsTagsOptionsAndDefaults) {
    NUtilVector<OpportunityTemplate> const list = ReadXML(kTwoGroups);
    ASSERT_EQ(list.count, 3u);

    OpportunityTemplate const& bat = list[0];
    EXPECT_STREQ(bat.Src.text, "Bat.ndd");
    EXPECT_EQ(bat.Count, 3);
    EXPECT_FLOAT_EQ(bat.Cost, 1.5f);
    EXPECT_EQ(bat.Role, kRolePrimary);
    EXPECT_FLOAT_EQ(bat.Weight, 2.5f);
    ASSERT_EQ(bat.Tags.count, 2u);  // a "Spawn" without "Tag" adds nothing
    EXPECT_EQ(bat.Tags[0], NHashedString("Flying"));
    EXPECT_EQ(bat.Tags[1], NHashedString("hanging"));
    ASSERT_EQ(bat.Options.count, 2u);
    EXPECT_STREQ(bat.Options[0].Src.text, "Elite.ndd");
    EXPECT_FLOAT_EQ(bat.Options[0].Cost, 4.0f);
    EXPECT_EQ(bat.Options[0].Limit, 1);
    EXPECT_STREQ(bat.Options[1].Src.text, "");  // an option without keys keeps its defaults
    EXPECT_EQ(bat.Options[1].Limit, 0);

    OpportunityTemplate const& bare = list[1];
    EXPECT_STREQ(bare.Src.text, "");
    EXPECT_EQ(bare.Count, 0);
    EXPECT_EQ(bare.Role, kRoleNone);
    EXPECT_FLOAT_EQ(bare.Weight, 1.0f);
    EXPECT_EQ(bare.Tags.count, 0u);

    EXPECT_STREQ(list[2].Src.text, "Chest.ndd");  // the second "Opportunities" follows the first
    EXPECT_EQ(list[2].Role, kRoleAny);
    EXPECT_EQ(list[2].Count, 0);  // text without digits reads as 0

    // Copies are deep: changing a copy's vectors leaves the list alone.
    OpportunityTemplate copy = list[0];
    copy.Tags.push(NHashedString("Enemy"));
    copy.Options[0].Src = NString("Other.ndd");
    EXPECT_EQ(list[0].Tags.count, 2u);
    EXPECT_STREQ(list[0].Options[0].Src.text, "Elite.ndd");
}

TEST(OpportunityListTest, RoleWordsAreComparedWithoutCase) {
    struct Case {
        char const* text;
        int32_t role;
    };
    for (Case const& c : std::vector<Case>{{"any", kRoleAny},
                                           {"ANY", kRoleAny},
                                           {"Primary", kRolePrimary},
                                           {"secondARY", kRoleSecondary},
                                           {"both", kRoleNone},
                                           {"", kRoleNone},
                                           {"primary ", kRoleNone}}) {
        EXPECT_EQ(ParseOpportunityRole(NString(c.text)), c.role) << "'" << c.text << "'";
    }
}

TEST(OpportunityListTest, ADamagedOrMissingFileGivesAnEmptyList) {
    NDefFile source;
    source.LoadXMLFromText(kTwoGroups, static_cast<int>(std::strlen(kTwoGroups)));
    std::vector<uint8_t> bytes;
    source.WriteNDDToBuffer(bytes);

    NDefFile sound;
    ASSERT_TRUE(sound.LoadNDDFromMemory(bytes.data(), bytes.size()));
    NUtilVector<OpportunityTemplate> list;
    ReadOpportunityList(sound, list);
    EXPECT_EQ(list.count, 3u);

    // Every cut of the file, and the file with garbage written over its body, is refused whole.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        NDefFile cut;
        cut.LoadNDDFromMemory(bytes.data(), length);
        NUtilVector<OpportunityTemplate> none;
        ReadOpportunityList(cut, none);
        EXPECT_EQ(none.count, 0u) << "cut at " << length;
    }
    std::vector<uint8_t> garbage = bytes;
    for (size_t i = 8; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131u + 7u);
    NDefFile damaged;
    damaged.LoadNDDFromMemory(garbage.data(), garbage.size());
    NUtilVector<OpportunityTemplate> none;
    ReadOpportunityList(damaged, none);
    EXPECT_EQ(none.count, 0u);

    NUtilVector<OpportunityTemplate> missing;
    ReadOpportunityList(*NDefFileNode::GetDummyNode(), missing);
    EXPECT_EQ(missing.count, 0u);
}

// A map with a list of its own ("OpList_Enemies_City") reads it in place of the shared one; every other
// map, and no map, reads the shared one, and the map's own list leaves the other six lists alone.
class MapOwnLists : public DefinitionTest::DefinitionsFixture {
protected:
    void TearDown() override {
        DefinitionTest::DefinitionsFixture::TearDown();
        NStreamMgr::DestroyInstance();
    }
};

TEST_F(MapOwnLists, AMapsOwnListIsReadInsteadOfTheSharedOneAndOnlyForThatMap) {
    DefinitionTest::AddDefinition("OpList_Enemies.ndd", "<Opportunities><Opportunity><Template Src='Shared Foe' Count='1'><Spawn Tag='Enemy'/></Template>"
                                                        "</Opportunity></Opportunities>");
    DefinitionTest::AddDefinition("OpList_Enemies_City.ndd",
                                  "<Opportunities><Opportunity><Template Src='City Foe' Count='2' Role='Primary'><Spawn Tag='Enemy'/></Template>"
                                  "<Template Src='City Flyer' Count='1' Role='Secondary'><Spawn Tag='Flying'/></Template></Opportunity></Opportunities>");
    DefinitionTest::AddDefinition("OpList_Treasure.ndd", "<Opportunities><Opportunity><Template Src='Shared Chest' Count='1'><Spawn Tag='Chest'/></Template>"
                                                         "</Opportunity></Opportunities>");
    struct Case {
        char const* map;  // null: no map
        std::vector<std::string> enemies;
    } const cases[] = {
        {"City", {"City Foe.ndd", "City Flyer.ndd"}},
        {"Hive", {"Shared Foe.ndd"}},  // after the City's: nothing of it stays
        {"city", {"City Foe.ndd", "City Flyer.ndd"}},  // map names, like file names, are compared without case
        {nullptr, {"Shared Foe.ndd"}},
        {"", {"Shared Foe.ndd"}},
    };
    OpportunityLists lists;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.map != nullptr ? c.map : "(no map)");
        ReadOpportunityLists(lists, c.map != nullptr ? NHashedString(c.map) : NHashedString());
        std::vector<std::string> enemies;
        for (uint32_t i = 0; i < lists.enemies.count; ++i) enemies.push_back(lists.enemies[i].Src.text);
        EXPECT_EQ(enemies, c.enemies);
        ASSERT_EQ(lists.treasure.count, 1u);
        EXPECT_STREQ(lists.treasure[0].Src.text, "Shared Chest.ndd");
        EXPECT_EQ(lists.rewards.count + lists.shops.count + lists.inns.count + lists.vanguard.count + lists.seeker.count, 0u);
    }
}

}  // namespace
