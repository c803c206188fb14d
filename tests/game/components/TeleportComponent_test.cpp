// Teleport destinations as definitions and saves give them, and the entry walk's pull on the input.
#include "TeleportComponent.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ComponentTestSupport.h"

namespace {

// Checks how teleport destinations are merged from XML, saved and restored, and how the entry walk
// bends the player's input over time. Destinations live in one table keyed by name, where the
// empty name stands for the attributes on the Teleport element itself. The merge test feeds a
// parsed node straight to a bare component, while the save test goes through a built entity and
// its rebuild. The walk test calls Step by hand and keeps its own copy of the time left to predict
// each result.
NDefFileNode Node(char const* xml) {
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    return file.children[0];
}

class Teleports : public ComponentTest::Fixture {
protected:
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<TeleportComponent>("Teleport");
        ComponentTest::AddWord<TeleportEntryComponent>("TeleportEntry");
    }
};

TEST_F(Teleports, DefinitionBlocksMergeIntoNamedDestinationsFieldByField) {
    TeleportComponent teleport;
    teleport.ReadDefinition(Node("<Teleport Map=\"Caves\" MapX=\"3\" MapY=\"4\" Entity=\"Gate\" Wipe=\"TRUE\">"
                                 "<Destination Name=\"Back\" Map=\"Town\" MapX=\"1\"/>"
                                 "<Destination Name=\"back\" Entity=\"Well\" Wipe=\"yes\"/>"
                                 "<Destination Name=\"Only\"/></Teleport>"),
                            false);
    NHashedString const unnamed;
    EXPECT_EQ(teleport.GetDestinationMap(unnamed), NHashedString("Caves"));
    EXPECT_EQ(teleport.GetDestinationRoom(unnamed), MakeRoomCoord(3, 4));
    EXPECT_EQ(teleport.GetDestinationEntity(unnamed), NHashedString("Gate"));
    EXPECT_TRUE(teleport.GetDestinationWipe(unnamed)) << "\"true\" in any case";
    // Both spellings, Back and back, are reached through BACK, so the two blocks must have landed
    // in one entry: Map comes from the first, Entity from the second.
    NHashedString const back("BACK");
    EXPECT_EQ(teleport.GetDestinationMap(back), NHashedString("Town"));
    EXPECT_EQ(teleport.GetDestinationRoom(back), MakeRoomCoord(0, 0)) << "MapX without MapY changes no room";
    EXPECT_EQ(teleport.GetDestinationEntity(back), NHashedString("Well")) << "a later block adds to the same name";
    EXPECT_FALSE(teleport.GetDestinationWipe(back)) << "any other text clears it";
    EXPECT_EQ(teleport.Destinations.count, 2u) << "a block with only a name makes nothing";
    // Asking for a name no block mentions makes a default destination, saved from then on.
    NHashedString const nowhere("Nowhere");
    // The getters are not pure reads: the first lookup inserts the entry and the second finds it,
    // so the count goes from 2 to 3 and not to 4.
    EXPECT_EQ(teleport.GetDestinationEntity(nowhere), NHashedString());
    EXPECT_EQ(teleport.GetDestinationRoom(nowhere), MakeRoomCoord(0, 0));
    EXPECT_EQ(teleport.Destinations.count, 3u);
}

TEST_F(Teleports, TheTableIsSavedAndReadBackAndTheUnnamedDestinationHasNoName) {
    NEntity* entity = Build("portal.ndd", "<GUID GUID=\"94\"/><Teleport Map=\"Caves\" MapX=\"-2\" MapY=\"7\" Entity=\"Gate\"/>", 0x94);
    TeleportComponent* teleport = entity->GetComponent<TeleportComponent>();
    teleport->SetDestination(NHashedString("Sky"), MakeRoomCoord(5, -1), NHashedString("Cloud"), true, NHashedString("Up"));
    NDefFileNode block;
    teleport->WriteSerialData(block);
    NUtilVector<NDefFileNode> const written = block.GetAllChildrenByName(NHashedString("Destination"));
    ASSERT_EQ(written.count, 2u);
    int unnamed = 0;
    // Counts the blocks that lack a Name key, so the test does not depend on the order in which
    // the table is written.
    for (uint32_t i = 0; i < written.count; ++i) unnamed += written[i].keys.contains(NHashedString("Name")) ? 0 : 1;
    EXPECT_EQ(unnamed, 1);
    // Overwrites the unnamed entry that the definition set to Caves, so after the rebuild Moon can
    // only come from saved state.
    teleport->SetDestination(NHashedString("Moon"), MakeRoomCoord(9, 9), NHashedString("Crater"), false, NHashedString());
    entity = Rebuild(entity, "portal.ndd", 0x94);
    teleport = entity->GetComponent<TeleportComponent>();
    EXPECT_EQ(teleport->GetDestinationMap(NHashedString()), NHashedString("Moon")) << "the save overrides the definition";
    EXPECT_EQ(teleport->GetDestinationRoom(NHashedString()), MakeRoomCoord(9, 9));
    EXPECT_EQ(teleport->GetDestinationEntity(NHashedString("up")), NHashedString("Cloud"));
    EXPECT_EQ(teleport->GetDestinationRoom(NHashedString("up")), MakeRoomCoord(5, -1));
    EXPECT_TRUE(teleport->GetDestinationWipe(NHashedString("up")));
}

TEST_F(Teleports, TheEntryWalkPullsTheInputLessAndLessAndHoldsTheControlsUntilItsLastPart) {
    float const dt = 1.0f / 60.0f;
    TeleportEntryComponent entry;
    bool busy = false;
    float input = 0.25f;
    entry.Step(busy, input, dt);
    EXPECT_FALSE(busy) << "idle: nothing taken";
    EXPECT_EQ(input, 0.25f);
    entry.Start(-1.0f, 0.0f);
    entry.Step(busy, input, dt);
    EXPECT_TRUE(busy);
    EXPECT_FLOAT_EQ(input, -1.0f) << "the first step sets the input to the target";
    // Mirrors the time left inside the component; one step has already been taken.
    float remaining = TeleportEntryComponent::kWalkTime - dt;
    int steps = 1;
    while (entry.Remaining >= 0.0f) {
        // Both values are reset on each pass, so every step is measured alone and not on top of
        // the last one's pull.
        busy = false;
        input = 1.0f;
        // The pull is the square root of the share of time left before the step. With half the
        // time left it is about 0.707, which moves an input of 1 towards -1 as far as 1 - 1.414 =
        // -0.414.
        float const pull = std::sqrt(remaining / TeleportEntryComponent::kWalkTime);
        entry.Step(busy, input, dt);
        EXPECT_NEAR(input, 1.0f + pull * (-1.0f - 1.0f), 1e-5f);
        EXPECT_EQ(busy, remaining - TeleportEntryComponent::kBusyMargin > 0.0f);
        remaining -= dt;
        ++steps;
    }
    // 0.3 s holds 18 steps of 1/60 s, but rounding may leave the rest at or just above 0 instead
    // of below it, and then a 19th step runs.
    EXPECT_GE(steps, 18) << "0.3 s of 1/60 s steps, the last one going below 0";
    EXPECT_LE(steps, 19);
    busy = false;
    input = 0.5f;
    entry.Step(busy, input, dt);
    EXPECT_FALSE(busy);
    EXPECT_EQ(input, 0.5f) << "idle again";
    // Exactly 0 left: one last step that pulls with 0, then idle; 0.075 left no longer holds the controls.
    entry.Remaining = 0.0f;
    entry.Step(busy, input, dt);
    EXPECT_EQ(input, 0.5f);
    EXPECT_LT(entry.Remaining, 0.0f);
    // The comparison with the margin is strict: exactly the margin left gives 0, which is not
    // above 0, so the controls are free.
    entry.Remaining = TeleportEntryComponent::kBusyMargin;
    busy = false;
    entry.Step(busy, input, dt);
    EXPECT_FALSE(busy);
}

}  // namespace
