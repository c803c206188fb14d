// Entity groups: members publish their data values to the group and take the group's values back,
// through the one group manager, whatever the length of the names the data gives them.

#include "GroupComponent.h"

#include <gtest/gtest.h>

#include <string>

#include "GameServices.h"
#include "GroupManager.h"
#include "NDataComponent.h"
#include "WordedFixture.h"

using EntityTest::AddDefinition;

namespace {

// Checks that entities can share data values through one GroupManager. SetGroupDatum copies a
// member's datum to the manager under a name made of group and datum, and GetGroupDatum copies it
// back into the asking member. The fixture owns the manager and offers it through the
// getGroupManager service, so both must be set before a member publishes or asks. The last test
// uses a manager on its own, without fixture or service.
GroupManager*& Manager() {
    static GroupManager* manager = nullptr;
    return manager;
}
// Looks the manager up on each call, so it gives the current test's manager, or null once TearDown
// has cleared it.
NEntity* ManagerLink() { return Manager(); }

// Counts calls of the datum hook across the whole program, so SetUp has to reset it for each test.
int& Changes() {
    static int changes = 0;
    return changes;
}
void CountChange(NEntity*, NHashedString, GenericData&) { ++Changes(); }

class GroupTest : public WordedTest::Fixture {
protected:
    void SetUp() override {
        WordedTest::Fixture::SetUp();
        Word<GroupComponent>("Group");
        Manager() = new GroupManager(kEnforce);
        GameServices services;
        services.getGroupManager = &ManagerLink;
        SetGameServices(services);
        Changes() = 0;
    }
    // The service is withdrawn before the manager is deleted, so no component can reach a dead
    // manager through it, and the base fixture is torn down last.
    void TearDown() override {
        SetGameServices(GameServices{});
        delete Manager();
        Manager() = nullptr;
        WordedTest::Fixture::TearDown();
    }

    static int Hits(NEntity* entity) {
        GenericData value;
        entity->GetComponent<NDataComponent>()->GetDatum(NHashedString("Hits"), value);
        return value.GetInt();
    }
};

TEST_F(GroupTest, MembersShareValuesThroughTheirGroupAndTheTitleScreenEmptiesIt) {
    AddDefinition("knight.ndd", "<Group Name=\"Guards\"/><Data><Datum Name=\"Hits\" Type=\"Int\" Value=\"3\"/></Data>");
    // Written in capitals on purpose: "GUARDS" and "Guards" must be one group, just as "hits" and
    // "Hits" are one datum below.
    AddDefinition("squire.ndd", "<Group Name=\"GUARDS\"/><Data><Datum Name=\"Hits\" Type=\"Int\" Value=\"0\"/></Data>");
    AddDefinition("stranger.ndd", "<Group Name=\"Thieves\"/><Data><Datum Name=\"Hits\" Type=\"Int\" Value=\"9\"/></Data>");
    NEntity* const knight = Build({"knight.ndd"});
    NEntity* const squire = Build({"squire.ndd"});
    NEntity* const stranger = Build({"stranger.ndd"});
    squire->GetComponent<NDataComponent>()->OnDatumChanged.functions.push(&CountChange);

    // Nothing published yet: the squire keeps its value, but hears of a change all the same.
    squire->GetComponent<GroupComponent>()->GetGroupDatum(NHashedString("Hits"));
    EXPECT_EQ(Hits(squire), 0);
    EXPECT_EQ(Changes(), 1);

    knight->GetComponent<GroupComponent>()->SetGroupDatum(NHashedString("hits"));
    // Publishes 9 under another group; the squire must still receive the knight's 3.
    stranger->GetComponent<GroupComponent>()->SetGroupDatum(NHashedString("Hits"));
    squire->GetComponent<GroupComponent>()->GetGroupDatum(NHashedString("Hits"));
    EXPECT_EQ(Hits(squire), 3);
    // One change from the request that found nothing and one from the request that brought 3.
    EXPECT_EQ(Changes(), 2);
    GenericData shared;
    // The shared value is an ordinary datum on the manager, named "GROUP_", the group, an
    // underscore and the datum.
    EXPECT_TRUE(Manager()->GetComponent<NDataComponent>()->GetDatum(NHashedString("GROUP_Guards_Hits"), shared));
    EXPECT_EQ(shared.GetInt(), 3);

    ClearEntityDataValues(Manager());
    // Set to 1 so that a 3 surviving the clearing would show; with the group empty, the member
    // keeps its own value.
    squire->GetComponent<NDataComponent>()->SetDatum(NHashedString("Hits"), GenericData(int32_t(1)));
    squire->GetComponent<GroupComponent>()->GetGroupDatum(NHashedString("Hits"));
    EXPECT_EQ(Hits(squire), 1);
}

TEST_F(GroupTest, MembersWithoutANameShareTheNullGroupAndAMissingDatumPublishesAnEmptyValue) {
    AddDefinition("a.ndd", "<Group/><Data><Datum Name=\"Hits\" Type=\"Int\" Value=\"5\"/></Data>");
    AddDefinition("b.ndd", "<Group/><Data><Datum Name=\"Hits\" Type=\"Int\" Value=\"0\"/></Data>");
    NEntity* const a = Build({"a.ndd"});
    NEntity* const b = Build({"b.ndd"});
    EXPECT_EQ(a->GetComponent<GroupComponent>()->groupName, gNullHashedString);
    a->GetComponent<GroupComponent>()->SetGroupDatum(NHashedString("Hits"));
    b->GetComponent<GroupComponent>()->GetGroupDatum(NHashedString("Hits"));
    EXPECT_EQ(Hits(b), 5);
    // A group without a name contributes the text "NULL", so all unnamed members meet under the
    // same datum name.
    EXPECT_TRUE(Manager()->GetComponent<NDataComponent>()->HasDatum(NHashedString("GROUP_NULL_Hits")));

    a->GetComponent<GroupComponent>()->SetGroupDatum(NHashedString("Missing"));
    // Filled with 7 first, so the empty type below proves that the lookup replaced it with the
    // published empty value.
    GenericData value(int32_t(7));
    Manager()->GetDatum(gNullHashedString, NHashedString("Missing"), value);
    EXPECT_EQ(value.GetType(), GenericData::TYPE_NONE);
}

TEST_F(GroupTest, NamesOfAnyLengthFromDataNameTheirValueSafely) {
    // Group and datum names as long as a hashed name holds: together far past any fixed name buffer.
    std::string const group(255, 'g');
    // With the prefix and separator the full name comes to 6 + 255 + 1 + 255 = 517 characters.
    std::string const datum(255, 'd');
    std::string const xml = "<Group Name=\"" + group + "\"/><Data><Datum Name=\"" + datum + "\" Type=\"Int\" Value=\"4\"/></Data>";
    AddDefinition("long.ndd", xml.c_str());
    NEntity* const member = Build({"long.ndd"});
    member->GetComponent<GroupComponent>()->SetGroupDatum(NHashedString(datum.c_str()));
    GenericData value;
    Manager()->GetDatum(NHashedString(group.c_str()), NHashedString(datum.c_str()), value);
    EXPECT_EQ(value.GetInt(), 4);
    char const* const text = MakeGroupDatumName(NHashedString(group.c_str()), NHashedString(datum.c_str())).GetString();
    ASSERT_NE(text, nullptr);
    // The stored text is the joined name cut at kMaxTextLength, and the value above is still found
    // under it.
    EXPECT_EQ(std::string(text), ("GROUP_" + group + "_" + datum).substr(0, NHashedString::kMaxTextLength));
}

TEST(GroupManagerEntity, CarriesItsDataAndGUIDAndEmptiesItsValuesAsItGoes) {
    // Lives on the stack and is destroyed at the end of the test, with its value still set, so its
    // destructor runs here with no service installed.
    GroupManager manager(kEnforce);
    ASSERT_NE(manager.GetComponent<NDataComponent>(), nullptr);
    ASSERT_NE(manager.GetComponent<NGUIDComponent>(), nullptr);
    EXPECT_EQ(manager.GetComponent<NGUIDComponent>()->GetGUID(), GroupManager::kGUID);
    manager.SetDatum(NHashedString("Bees"), NHashedString("Count"), GenericData(int32_t(2)));
    GenericData value;
    // Asks in capitals and lower case for what was stored as "Bees" and "Count", to show that case
    // does not matter on the manager's own calls either.
    manager.GetDatum(NHashedString("BEES"), NHashedString("count"), value);
    EXPECT_EQ(value.GetInt(), 2);
    ClearEntityDataValues(nullptr);  // no entity: nothing
}

}  // namespace
