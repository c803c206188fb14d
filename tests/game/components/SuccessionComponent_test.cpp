// The session events carried from one play session into the next: counts recorded and saved, rolled
// over with the outcome at a session's end, and applied at the next start by the first condition of
// "SessionEvents.ndd" that matches the outcome, with the legacy entry for the player only.

#include "SuccessionComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "LegacyComponent.h"
#include "NDefMgr.h"

using EntityTest::AddDefinition;
using EntityTest::Ran;

namespace {

char const* const kEvents =
    "<Events>"
    // Success first, then Any: the first matching condition wins.
    "<Event Name=\"Keeper\">"
    "<Condition Type=\"Success\"><Result><Effects><Action Text=\"keeper won\"/></Effects>"
    "<Legacy><Dialog Text=\"KeeperWon\"/><Dialog Text=\"NeverSecond\"/></Legacy></Result></Condition>"
    "<Condition Type=\"Any\"><Result><Effects><Action Text=\"keeper any\"/></Effects><Legacy/></Result></Condition>"
    "</Event>"
    // A type the file does not know matches both outcomes.
    "<Event Name=\"Odd\"><Condition Type=\"Sometimes\"><Result><Effects><Action Text=\"odd\"/></Effects></Result></Condition></Event>"
    // Only a failure has a result.
    "<Event Name=\"Fall\"><Condition Type=\"Failure\"><Result><Effects><Action Text=\"fall\"/></Effects>"
    "<Legacy><Dialog Text=\"Fell\"/></Legacy></Result></Condition></Event>"
    // Two events of one name: the first that has a matching condition answers.
    "<Event Name=\"Twice\"><Condition Type=\"Failure\"><Result><Effects><Action Text=\"twice first\"/></Effects></Result></Condition></Event>"
    "<Event Name=\"twice\"><Condition Type=\"Any\"><Result><Effects><Action Text=\"twice second\"/></Effects></Result></Condition></Event>"
    "</Events>";

class SuccessionTest : public ComponentTest::Fixture {
protected:
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<SuccessionComponent>("Succession");
        ComponentTest::AddWord<LegacyComponent>("Legacy");
        session = Build("SessionEvent.ndd", "<Succession/>", 0x80000007u);
        ASSERT_NE(session, nullptr);
        succession = session->GetComponent<SuccessionComponent>();
        ASSERT_NE(succession, nullptr);
        player = Build("Hero.ndd", "<Legacy/>");
        ASSERT_NE(player, nullptr);
        ComponentTest::Current().player = player;
    }

    // The texts of the player's legacy entries, in order.
    std::vector<std::string> Legacy() {
        std::vector<std::string> texts;
        LegacyComponent* const legacy = player->GetComponent<LegacyComponent>();
        for (uint32_t i = 0; i < legacy->entries.count; ++i) texts.push_back(legacy->entries[i].GetKeyValue(NHashedString("Text")).text);
        return texts;
    }

    static int Count(NUtilMap<int, NHashedString> const& map, char const* name) { return map[NString(name).ToHashedString(false)]; }

    NEntity* session = nullptr;
    SuccessionComponent* succession = nullptr;
    NEntity* player = nullptr;
};

TEST_F(SuccessionTest, RecordedCountsAddUpSurviveASaveAndRollOverWithTheOutcome) {
    for (int i = 0; i < 3; ++i) succession->RecordEvent(NString("X").ToHashedString(false), 1);
    EXPECT_EQ(Count(succession->EvOccs, "X"), 3);
    // A saved block read on top adds its counts; its previous events replace those held.
    succession->PrevEvOccs[NString("Old").ToHashedString(false)] = 9;
    char const* const block = "<EvOccs><EvOcc Name=\"x\" Count=\"2\"/></EvOccs><PrevEvOccs Success=\"true\"><PrevEvOcc Name=\"Old\" Count=\"4\"/></PrevEvOccs>";
    NDefFile saved;
    saved.LoadXMLFromText(block, static_cast<int>(strlen(block)));
    succession->ReadDefinition(saved, true);
    EXPECT_EQ(Count(succession->EvOccs, "X"), 5) << "names match without regard to case";
    EXPECT_EQ(Count(succession->PrevEvOccs, "Old"), 4);
    EXPECT_TRUE(succession->Success);

    // The whole state comes back through the saved block when the entity is rebuilt.
    succession->bVanilla = true;
    session = Rebuild(session, "SessionEvent.ndd", 0x80000007u);
    ASSERT_NE(session, nullptr);
    succession = session->GetComponent<SuccessionComponent>();
    EXPECT_EQ(succession->EvOccs.count, 1u);
    EXPECT_EQ(Count(succession->EvOccs, "X"), 5);
    EXPECT_EQ(Count(succession->PrevEvOccs, "Old"), 4);
    EXPECT_TRUE(succession->Success);
    EXPECT_TRUE(succession->bVanilla);

    // The session ends: its events become the previous ones with the outcome, and a second end without
    // new records leaves no previous events.
    succession->RollOverEventOccurrences(true);
    EXPECT_EQ(succession->PrevEvOccs.count, 1u);
    EXPECT_EQ(Count(succession->PrevEvOccs, "X"), 5);
    EXPECT_EQ(succession->EvOccs.count, 0u);
    EXPECT_TRUE(succession->Success);
    succession->RollOverEventOccurrences(false);
    EXPECT_EQ(succession->PrevEvOccs.count, 0u);
    EXPECT_FALSE(succession->Success);
}

TEST_F(SuccessionTest, TheFirstConditionMatchingTheOutcomeActsAndOnlyThePlayerInheritsItsLegacy) {
    AddDefinition("SessionEvents.ndd", kEvents);
    struct Case {
        bool success;
        std::vector<std::string> effects;  // in the events' map order, sorted below
        std::vector<std::string> legacy;
    } const cases[] = {
        {true, {"keeper won", "odd", "twice second"}, {"KeeperWon"}},
        {false, {"fall", "keeper any", "odd", "twice first"}, {"Fell"}},
    };
    for (Case const& c : cases) {
        player->GetComponent<LegacyComponent>()->entries.free();
        for (char const* name : {"Keeper", "Odd", "Fall", "Twice", "Unknown"}) succession->RecordEvent(NString(name).ToHashedString(false), 2);
        succession->RollOverEventOccurrences(c.success);
        Ran().clear();
        succession->ApplySessionEvents(player->GetHandle(), false);
        std::vector<std::string> ran = Ran();
        std::sort(ran.begin(), ran.end());
        EXPECT_EQ(ran, c.effects) << "success " << c.success;
        EXPECT_EQ(Legacy(), c.legacy) << "success " << c.success << ": the first entry of a Legacy, none for an empty one";
        EXPECT_EQ(succession->PrevEvOccs.count, 5u) << "without clear the events stay for the next look";

        // Another target receives the effects but no legacy.
        NEntity* const other = Build("Other.ndd", "<Legacy/>");
        Ran().clear();
        succession->ApplySessionEvents(other->GetHandle(), true);
        EXPECT_EQ(Ran().size(), c.effects.size());
        EXPECT_EQ(other->GetComponent<LegacyComponent>()->entries.count, 0u);
        EXPECT_EQ(succession->PrevEvOccs.count, 0u);
        EXPECT_FALSE(succession->Success);
        NEntityFactory::DestroyEntity(other);
    }
}

TEST_F(SuccessionTest, VanillaAppliesNothingButStillClearsAndMissingDataDoesNothing) {
    AddDefinition("SessionEvents.ndd", kEvents);
    succession->RecordEvent(NString("Keeper").ToHashedString(false), 1);
    succession->RollOverEventOccurrences(true);
    succession->bVanilla = true;
    Ran().clear();
    succession->ApplySessionEvents(player->GetHandle(), false);
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(succession->PrevEvOccs.count, 1u);
    succession->ApplySessionEvents(player->GetHandle(), true);
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(succession->PrevEvOccs.count, 0u);
    EXPECT_TRUE(Legacy().empty());

    // No "Events" in the file, or no file at all: nothing for any event.
    succession->bVanilla = false;
    for (char const* file : {"<Other/>", static_cast<char const*>(nullptr)}) {
        NDefMgr* const defs = NDefMgr::GetInstance();
        defs->files.remove(NHashedString(SuccessionComponent::kEventsFile));
        if (file != nullptr) AddDefinition(SuccessionComponent::kEventsFile, file);
        else defs->existenceCache.insert(false, NHashedString(SuccessionComponent::kEventsFile));
        succession->RecordEvent(NString("Keeper").ToHashedString(false), 1);
        succession->RollOverEventOccurrences(true);
        succession->ApplySessionEvents(player->GetHandle(), true);
        EXPECT_TRUE(Ran().empty());
        EXPECT_TRUE(Legacy().empty());
    }
}

}  // namespace
