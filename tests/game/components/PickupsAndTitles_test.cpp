// The auto-collect impulse over the tick groups, and titles read from definitions and looked up in the
// string tables.

#include <gtest/gtest.h>

#include <cmath>

#include "AutoCollectComponent.h"
#include "GameServices.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"
#include "TitleComponent.h"
#include "WordedFixture.h"

using EntityTest::AddDefinition;

namespace {

// Builds entities from short XML definitions and checks the two components registered by word in
// SetUp. The pickup tests call Tick by hand, one tick group at a time, and watch the fired flag
// and the velocity on the spatial component. The title test puts its own string resolver into the
// game services, so the text a title returns shows which file, section and key it asked for.
class PickupAndTitleTest : public WordedTest::Fixture {
protected:
    void SetUp() override {
        WordedTest::Fixture::SetUp();
        Word<AutoCollectComponent>("AutoCollect");
        Word<TitleComponent>("Title");
    }
};

TEST_F(PickupAndTitleTest, APickupMovesOffOnceOnTheFirstFixedStepAddingToItsVelocity) {
    AddDefinition("coin.ndd", "<Spatial/><AutoCollect/>");
    NEntity* const coin = Build({"coin.ndd"});
    ASSERT_NE(coin, nullptr);
    NSpatialComponent* const spatial = coin->GetComponent<NSpatialComponent>();
    AutoCollectComponent* const collect = coin->GetComponent<AutoCollectComponent>();
    // Non-zero on every axis, so a push that replaced the velocity instead of adding to it, or
    // that touched z, would show.
    spatial->Game_Curr.Velocity = NVec3(30.0f, -200.0f, 5.0f);  // a loot drop's launch

    collect->Tick(kTickGroupGameFrame, 0.016f);  // a per-frame pass: nothing
    collect->Tick(kTickGroupEngine, 0.016f);
    EXPECT_FALSE(collect->fired);
    EXPECT_EQ(spatial->Game_Curr.Velocity.x, 30.0f);

    // A step of zero length still gives the whole push: the impulse is not scaled by the time
    // passed.
    collect->Tick(kTickGroupFixedStep, 0.0f);
    EXPECT_TRUE(collect->fired);
    NVec3 const pushed = spatial->Game_Curr.Velocity;
    // Taking the launch velocity off leaves the push alone; for y, minus -200 becomes + 200. Only
    // its length is compared with kImpulse, so any direction in the plane passes.
    float const dx = pushed.x - 30.0f;
    float const dy = pushed.y + 200.0f;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), AutoCollectComponent::kImpulse, 1e-3f);
    EXPECT_EQ(pushed.z, 5.0f);
    EXPECT_EQ(spatial->Render_Curr.Velocity.x, pushed.x);  // no blend from where it was

    collect->Tick(kTickGroupFixedStep, 0.0f);  // once only
    EXPECT_EQ(spatial->Game_Curr.Velocity.x, pushed.x);
    EXPECT_EQ(spatial->Game_Curr.Velocity.y, pushed.y);
}

// The first fixed step sets fired even with nothing to push, so a spatial component added later
// stays at zero velocity.
TEST_F(PickupAndTitleTest, WithoutASpatialComponentTheImpulseIsSpentForGood) {
    AddDefinition("ghost.ndd", "<AutoCollect/>");
    NEntity* const ghost = Build({"ghost.ndd"});
    AutoCollectComponent* const collect = ghost->GetComponent<AutoCollectComponent>();
    collect->Tick(kTickGroupFixedStep, 0.0f);
    EXPECT_TRUE(collect->fired);
    NSpatialComponent* const spatial = ghost->AddComponent<NSpatialComponent>();
    collect->Tick(kTickGroupFixedStep, 0.0f);
    EXPECT_EQ(spatial->Game_Curr.Velocity.x, 0.0f);
    EXPECT_EQ(spatial->Game_Curr.Velocity.y, 0.0f);
}

// Joins its arguments visibly: "Strings", "Bosses" and "Vorax" give "Strings:Bosses.Vorax".
NString Loc(char const* file, NHashedString section, NHashedString key) { return NString(file) + ":" + NString(section) + "." + NString(key); }

TEST_F(PickupAndTitleTest, ATitleComesFromItsDefinitionAndTheGamesStrings) {
    GameServices services;
    services.resolveLocSource = &Loc;
    SetGameServices(services);
    AddDefinition("boss.ndd", "<GUID GUID=\"900\"/><Title Text=\"Vorax\" Section=\"Bosses\"><Archetype Text=\"Devourer\"/></Title>");
    AddDefinition("bare.ndd", "<Title Text=\"Bob\"><Archetype/></Title>");
    NEntity* boss = Build({"boss.ndd"});
    TitleComponent* title = boss->GetComponent<TitleComponent>();
    EXPECT_TRUE(title->GetTitleText().EqualsNoCase("Strings:Bosses.Vorax"));
    EXPECT_TRUE(title->GetArchetypeText().EqualsNoCase("Strings:Bosses.Devourer"));
    // Changed at run time, the title is still the definition's after a save: nothing of it is kept.
    title->Text = NHashedString("Changed");
    boss = SaveAndRebuild(boss, {"boss.ndd"});
    EXPECT_TRUE(boss->GetComponent<TitleComponent>()->GetTitleText().EqualsNoCase("Strings:Bosses.Vorax"));

    TitleComponent* const bare = Build({"bare.ndd"})->GetComponent<TitleComponent>();
    EXPECT_STREQ(bare->GetTitleText().text, "Strings:.Bob");  // only "Text": the empty section
    EXPECT_EQ(bare->ArchetypeText, gEmptyHashedString);       // an archetype without "Text" leaves it
    // The text is looked up when asked for, not kept: the component that just gave "Strings:.Bob"
    // gives an empty text once default services replace the resolver.
    SetGameServices(GameServices{});
    EXPECT_EQ(bare->GetTitleText().length, 0);
}

}  // namespace
