// The game's two creators: the component factory turns each word of its table into the entity's one
// component of the word's class, in any mix of capital and small letters, and declines every other word
// without growing its table; the entity-class creator builds the game's classes by name and declines the
// rest.

#include <gtest/gtest.h>

#include "AutoCollectComponent.h"
#include "BoomerangComponent.h"
#include "BulletComponent.h"
#include "Cam2DComponent.h"
#include "ClimbComponent.h"
#include "CrawlComponent.h"
#include "CRTRef.h"
#include "DynEntRecComponent.h"
#include "FlyingComponent.h"
#include "GameComponentFactory.h"
#include "GameEntityClasses.h"
#include "GroupComponent.h"
#include "GroupManager.h"
#include "HUDComponent.h"
#include "HomingComponent.h"
#include "LegacyComponent.h"
#include "LootComponent.h"
#include "MapPlayer.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "OpportunityComponent.h"
#include "OverworldComponent.h"
#include "Player.h"
#include "RadialComponent.h"
#include "RLFWItemComponent.h"
#include "SalableComponent.h"
#include "SeedComponent.h"
#include "SineWaveComponent.h"
#include "SubWeapDirComponent.h"
#include "TitleComponent.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

// A creator in the form the table stores: it takes the entity and returns the component as its
// NDefinedComponent base. The test below puts it under a word of its own, and relies on a repeated
// call giving back the component already on the entity.
NDefinedComponent* MakeData(NEntity* entity) { return entity->TryAddComponent<NDataComponent>(); }

// Follows one word through the table: declined while absent, found once inserted, asked for again
// in other spellings, then removed.
TEST(GameComponentFactory, AWordOfTheTableMakesItsComponentOnceAndOtherWordsAreDeclined) {
    NEntity entity(kEnforce);
    // Taken before the two misses so that the count can be compared after them; the insert further
    // down changes it.
    int const size = GameComponentCreators().count;
    // The same word succeeds after the insert below, so this null shows that the later component
    // comes from the inserted creator and nothing else.
    EXPECT_EQ(CreateGameComponent(&entity, NHashedString("TestData")), nullptr);
    EXPECT_EQ(CreateGameComponent(&entity, NHashedString("Health")), nullptr);  // the engine's word
    EXPECT_EQ(GameComponentCreators().count, size);  // a lookup of a missing word adds nothing
    // The creator goes first and the key second. The key is put through MakeCaseInsensitive, which
    // lets "TESTDATA" and "testdata" reach the entry inserted as "TestData".
    GameComponentCreators().insert(&MakeData, NHashedStringTable::GetInstance()->MakeCaseInsensitive(NHashedString("TestData")));
    NDefinedComponent* const made = CreateGameComponent(&entity, NHashedString("TESTDATA", true));
    ASSERT_NE(made, nullptr);
    // Finding the same pointer through the entity shows that the component was attached to it, not
    // just allocated.
    EXPECT_EQ(made, entity.GetComponent<NDataComponent>());
    // Asked again (the second pass of a build, a restore): the same component.
    EXPECT_EQ(CreateGameComponent(&entity, NHashedString("testdata")), made);
    // This has to come before the removal: the word is still in the table, so the null result can
    // only be due to the missing entity. MakeData calls through its pointer, so the factory must
    // stop a null entity before running the creator.
    EXPECT_EQ(CreateGameComponent(nullptr, NHashedString("TestData")), nullptr);
    // The table outlives this test, so the word is taken out under the key it was inserted with.
    // Left in, it would make the first check fail if the test were repeated in the same process.
    GameComponentCreators().remove(NHashedStringTable::GetInstance()->MakeCaseInsensitive(NHashedString("TestData")));
}

// One entity receives the components of all the rows, so each word is also tried beside those made
// before it. A new word needs only a row with its spelling and its class.
TEST(GameComponentFactory, TheWordsOfOtherLibrariesGiveTheirClassesInAnyCase) {
    NEntity entity(kEnforce);
    struct Case {
        char const* word;
        NHashedString className;
    } const cases[] = {
        {"climb", ClimbComponent::StaticGetClassName()},
        {"CAM2D", Cam2DComponent::StaticGetClassName()},
        {"World", WorldComponent::StaticGetClassName()},
        {"sEEd", SeedComponent::StaticGetClassName()},
        {"opportunity", OpportunityComponent::StaticGetClassName()},
        {"LOOT", LootComponent::StaticGetClassName()},
        {"dynentrec", DynEntRecComponent::StaticGetClassName()},
        {"Legacy", LegacyComponent::StaticGetClassName()},
        {"group", GroupComponent::StaticGetClassName()},
        {"AutoCollect", AutoCollectComponent::StaticGetClassName()},
        {"title", TitleComponent::StaticGetClassName()},
        {"hud", HUDComponent::StaticGetClassName()},
        {"SALABLE", SalableComponent::StaticGetClassName()},
        {"subweapdir", SubWeapDirComponent::StaticGetClassName()},
        {"rlfwitem", RLFWItemComponent::StaticGetClassName()},
        {"bullet", BulletComponent::StaticGetClassName()},
        {"Overworld", OverworldComponent::StaticGetClassName()},
        {"SINEWAVE", SineWaveComponent::StaticGetClassName()},
        {"Crawl", CrawlComponent::StaticGetClassName()},
        {"flying", FlyingComponent::StaticGetClassName()},
        {"Homing", HomingComponent::StaticGetClassName()},
        {"boomerang", BoomerangComponent::StaticGetClassName()},
        {"Radial", RadialComponent::StaticGetClassName()},
    };
    for (Case const& c : cases) {
        NDefinedComponent* const made = CreateGameComponent(&entity, NHashedString(c.word));
        // Stops at the first declined word, because the next line dereferences the result; the
        // streamed word tells which row it was.
        ASSERT_NE(made, nullptr) << c.word;
        EXPECT_TRUE(made->IsA(c.className)) << c.word;
        EXPECT_EQ(CreateGameComponent(&entity, NHashedString(c.word)), made) << c.word;
    }
}

// Unlike a component word, a class name needs no existing entity: the creator takes the name
// alone, and null is its way of declining.
TEST(GameEntityClasses, TheGameClassesAreBuiltByNameAndOtherNamesDeclined) {
    for (char const* name : {"Entity", "NPlainEntity", "NoSuchClass"}) EXPECT_EQ(CreateGameEntity(NHashedString(name)), nullptr) << name;
    // The names come from the classes themselves, so the list holds no spellings that could drift
    // from them.
    for (NHashedString const name : {Player::StaticGetClassName(), MapPlayer::StaticGetClassName(), CRTRef::StaticGetClassName(),
                                     WorldEntity::StaticGetClassName(), DynWorldEntity::StaticGetClassName(), GroupManager::StaticGetClassName()}) {
        NEntity* const entity = CreateGameEntity(name);
        ASSERT_NE(entity, nullptr) << NString(name).text;
        EXPECT_TRUE(entity->IsA(name)) << NString(name).text;
        // The entity belongs to the caller here. The IsA check above is an EXPECT, so a mismatch
        // still reaches this delete.
        delete entity;
    }
}

}  // namespace
