// Checkpoints hand their entries to the game's hook in order, and early-build entities in the saved
// GUID ranges say "NoKill" when saved.
#include "NCheckpointComponent.h"

#include <string>
#include <vector>

#include "NEarlyBuildComponent.h"
#include "NGameplayHooks.h"
#include "engine/entity/EntityTestSupport.h"

using namespace EntityTest;

namespace {

// The list lives in a function-local static because the hook is a free function with no fixture to
// write to. It outlives each test, so SetUp has to clear it or entries from one test would show up
// in the next.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Encodes what the hook received into one string: a "?" is appended when the first handle does not
// lead to a checkpoint component, and "+other" when the second handle resolves to an entity.
// "Upper+other" therefore proves the entry text and both handles at once.
void Record(NHandle self, NHandle other, NString const& entry) {
    NCheckpointComponent* const checkpoint = CastRelated<NCheckpointComponent>(self.GetObject());
    Heard().push_back(std::string(entry.text) + (checkpoint != nullptr ? "" : "?") + (other.GetObject() != nullptr ? "+other" : ""));
}

class CheckpointTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Heard().clear();
        NGameplayHooks hooks{};
        hooks.onCheckpoint = &Record;
        NGameplayHooks::Set(hooks);
    }
    void TearDown() override {
        // Hooks are process-wide, so an empty set replaces them here; otherwise Record would stay
        // installed for tests that run later.
        NGameplayHooks::Set(NGameplayHooks{});
        Fixture::TearDown();
    }
    static NEntity* Build(std::vector<char const*> const& files) {
        return NEntityFactory::BuildEntity(Defs(files), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
};

TEST_F(CheckpointTest, TheKeysEntryComesFirstThenTheNamedChildrenAndEveryFileAdds) {
    // The Hint key gives "Gate" and the two named Hint children follow in file order. The nameless
    // Hint and the child called Other add nothing, and the second file appends "Extra" to the same
    // component, which makes four entries.
    AddDefinition("gate.ndd", "<Checkpoint Hint=\"Gate\"><Hint Name=\"Upper\"/><Hint/><Hint Name=\"Lower\"/><Other Name=\"No\"/></Checkpoint>");
    AddDefinition("more.ndd", "<Check><Hint Name=\"Extra\"/></Check>");
    NEntity* const gate = Build({"gate.ndd", "more.ndd"});
    ASSERT_NE(gate, nullptr);
    NCheckpointComponent* const checkpoint = gate->GetComponent<NCheckpointComponent>();
    ASSERT_NE(checkpoint, nullptr);
    checkpoint->TriggerCheckpoint(gate->GetHandle());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Gate+other", "Upper+other", "Lower+other", "Extra+other"}));
    Heard().clear();
    // An empty second handle does not stop the trigger: all four entries are still delivered, only
    // without the "+other" suffix.
    checkpoint->TriggerCheckpoint(NHandle());
    EXPECT_EQ(Heard().size(), 4u);
    NDefFileNode block;
    checkpoint->WriteSerialData(block);
    EXPECT_EQ(block.keys.count, 0u);
    EXPECT_EQ(block.children.count, 0u);  // the entries are never saved
}

TEST_F(CheckpointTest, ACheckpointWithoutEntriesCallsNothing) {
    AddDefinition("bare.ndd", "<Checkpoint/>");
    Build({"bare.ndd"})->GetComponent<NCheckpointComponent>()->TriggerCheckpoint(NHandle());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(CheckpointTest, OnlyAnEarlyBuildEntityInTheSavedRangesSaysNoKill) {
    // The GUIDs are hexadecimal text. 3fffffff sits one below 40000000, so the first two cases pin
    // the lower edge of a saved range.
    struct Case {
        char const* guid;  // null: no GUID component
        bool noKill;
    } const cases[] = {{"3fffffff", false}, {"40000000", true}, {"c0000001", true}, {nullptr, false}};
    int n = 0;
    for (Case const& c : cases) {
        std::string const name = "early" + std::to_string(n++) + ".ndd";
        std::string const xml = std::string("<EarlyBuild/>") + (c.guid != nullptr ? std::string("<GUID GUID=\"") + c.guid + "\"/>" : std::string());
        AddDefinition(name.c_str(), xml.c_str());
        NEntity* const e = Build({name.c_str()});
        ASSERT_NE(e, nullptr);
        NDefFileNode block;
        e->GetComponent<NEarlyBuildComponent>()->WriteSerialData(block);
        // Tests that the key is present, not what it holds, so a "NoKill" written as false would
        // fail the cases that expect none.
        EXPECT_EQ(block.keys.contains(NHashedString("NoKill")), c.noKill) << (c.guid != nullptr ? c.guid : "none");
        if (c.noKill) EXPECT_TRUE(block.GetKeyValue(NHashedString("NoKill")).ToBool());
    }
}

}  // namespace
