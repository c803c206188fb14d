// What a save keeps of the components that save nothing: after a save and a rebuild each is what its
// definition makes it, whatever happened to it at run time.

#include <gtest/gtest.h>

#include "AutoCollectComponent.h"
#include "GroupComponent.h"
#include "LegacyComponent.h"
#include "LootComponent.h"
#include "NSpatialComponent.h"
#include "WordedFixture.h"

namespace {

// Builds one entity from a definition, changes the run-time state of its loot, group, legacy and
// auto-collect components, then saves and rebuilds it. Each changed value differs from what the
// definition gives, so anything carried through the save would show up in the checks after the
// rebuild.
class SavedStateTest : public WordedTest::Fixture {
protected:
    void SetUp() override {
        WordedTest::Fixture::SetUp();
        Word<LootComponent>("Loot");
        Word<GroupComponent>("Group");
        Word<LegacyComponent>("Legacy");
        Word<AutoCollectComponent>("AutoCollect");
    }
};

TEST_F(SavedStateTest, ComponentsThatSaveNothingComeBackAsTheirDefinitionsMakeThem) {
    EntityTest::AddDefinition("thing.ndd",
                              "<GUID GUID=\"4242\"/><Spatial/><Group Name=\"Bees\"/><Legacy/><AutoCollect/>"
                              "<Loot VelY=\"-90\"><Opportunity Name=\"Main\" Rolls=\"2\"><Roll Drop=\"A\" Weight=\"1\"/></Opportunity></Loot>");
    NEntity* thing = Build({"thing.ndd"});
    ASSERT_NE(thing, nullptr);
    LootComponent* loot = thing->GetComponent<LootComponent>();
    loot->opportunities.find(NHashedString("Main"))->value.rolls = 7;
    // Indexing with a new name adds a second table beside "Main", so the count of 1 after the
    // rebuild shows that this one is gone.
    loot->opportunities[NHashedString("Extra")].drops.push(LootDrop{NString("B"), 1.0f});
    loot->velY = 5.0f;
    thing->GetComponent<GroupComponent>()->groupName = NHashedString("Wasps");
    // The definition's Legacy element is empty, so this entry exists only at run time and the
    // count must return to 0.
    NDefFileNode entry;
    entry.name = NHashedString("Dialog");
    thing->GetComponent<LegacyComponent>()->AddEntry(entry);
    thing->GetComponent<AutoCollectComponent>()->Tick(kTickGroupFixedStep, 0.0f);
    // Without this the later check that fired is false would pass even if the pickup had never
    // moved off.
    ASSERT_TRUE(thing->GetComponent<AutoCollectComponent>()->fired);

    thing = SaveAndRebuild(thing, {"thing.ndd"});
    // The old pointer belongs to the entity handed to SaveAndRebuild, so the component is fetched
    // again from the one returned.
    loot = thing->GetComponent<LootComponent>();
    EXPECT_EQ(loot->opportunities.count, 1u);
    EXPECT_EQ(loot->opportunities.find(NHashedString("Main"))->value.rolls, 2);
    EXPECT_EQ(loot->opportunities.find(NHashedString("Main"))->value.drops.count, 1u) << "the restore reads no second copy of the tables";
    EXPECT_EQ(loot->velY, -90.0f);
    EXPECT_EQ(thing->GetComponent<GroupComponent>()->groupName, NHashedString("Bees"));
    EXPECT_EQ(thing->GetComponent<LegacyComponent>()->entries.count, 0u);
    EXPECT_FALSE(thing->GetComponent<AutoCollectComponent>()->fired) << "a restored pickup moves off again";
}

}  // namespace
