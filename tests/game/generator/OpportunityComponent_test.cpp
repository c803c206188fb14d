// The opportunity component: named by definitions, it holds an empty list, answers to its own class and
// its bases', ticks in the fixed step and the game frame without effect, and saves nothing of its own.
#include <gtest/gtest.h>

#include <string>

#include "NDefFileNode.h"
#include "NEntity.h"
#include "NTickableManager.h"
#include "OpportunityComponent.h"

namespace {

// Counts a tickable found in either container, so one that is still only in pending is registered
// too. A group without a set gives false.
bool Registered(NTickableBase* tickable, int group) {
    NTickableManager* const manager = NTickableManager::GetInstance();
    NTickableSet* const set = manager->sets[group];
    return set != nullptr && (set->members.contains(tickable) || set->pending.contains(tickable));
}

TEST(OpportunityComponentTest, ItKeepsAnEmptyListThroughDefinitionTicksAndSaves) {
    NEntity entity(kEnforce);
    OpportunityComponent* const component = entity.AddComponent<OpportunityComponent>();
    ASSERT_NE(component, nullptr);
    // Taken while the component exists, because the last check needs the pointer after
    // DestroyAllComponents. Registered does not dereference it, only hands it to contains.
    NTickableBase* const tickable = component;
    EXPECT_FALSE(Registered(tickable, kTickGroupEngine));
    EXPECT_TRUE(Registered(tickable, kTickGroupFixedStep));
    EXPECT_TRUE(Registered(tickable, kTickGroupGameFrame));

    // A definition carrying an opportunity list is not read into the component.
    NDefFile definition;
    char const xml[] = "<Opportunities><Opportunity><Template Src='Bat' Count='1'><Spawn Tag='Enemy'/></Template></Opportunity></Opportunities>";
    // The length leaves out the terminating null. sizeof works here because xml is an array; on a
    // pointer it would give the pointer's size.
    definition.LoadXMLFromText(xml, static_cast<int>(sizeof(xml) - 1));
    component->ReadDefinition(definition, false);
    component->PostBuildComponent(NHandle(), false);
    // One call ticks both groups, joined with a bitwise or, so the zero count below covers the
    // definition, the build and both ticks.
    NTickableManager::GetInstance()->Tick(kTickGroupFixedStep | kTickGroupGameFrame, 1.0f / 60.0f);
    EXPECT_EQ(component->Opportunities.count, 0u);

    EXPECT_EQ(component->GetSerialDataTag(), NHashedString("Spawn"));
    NDefFileNode block;
    component->WriteSerialData(block);
    EXPECT_EQ(block.keys.count, 0u);
    EXPECT_EQ(block.children.count, 0u);
    // The block just written, with no keys or children, goes back in with the flag true, where the
    // first round passed false.
    component->ReadDefinition(block, true);
    component->PostBuildComponent(NHandle(), true);
    EXPECT_EQ(component->Opportunities.count, 0u);

    entity.DestroyAllComponents();
    EXPECT_FALSE(Registered(tickable, kTickGroupFixedStep));
}

TEST(OpportunityComponentTest, ItIsAnOpportunityComponentAndEverythingASerialComponentIs) {
    NEntity entity(kEnforce);
    OpportunityComponent* const component = entity.AddComponent<OpportunityComponent>();
    EXPECT_EQ(component->GetClassName(), NHashedString("OpportunityComponent"));
    for (char const* name : {"OpportunityComponent", "NSerialComponent", "NDefinedComponent"}) {
        EXPECT_TRUE(component->IsA(NHashedString(name))) << name;
        // The std::string makes this compare text; two char pointers would compare addresses. For
        // the two base names the left side is false, so StaticIsA must agree with IsA.
        EXPECT_EQ(component->IsA(NHashedString(name)), name == std::string("OpportunityComponent") || NSerialComponent::StaticIsA(NHashedString(name)));
    }
    EXPECT_FALSE(component->IsA(NHashedString("NHealthComponent")));
}

}  // namespace
