/*
 * Checks how component names from definitions become component objects on an entity. A table of
 * expected names and classes is run through the engine's creator, and the engine's own rows are
 * then walked to compare their serial tags. Further tests follow a name the engine does not know
 * into a registered creator, and a definition file that reaches one component by two names. The
 * last one looks a component up by its base class and relies on the entity's map allowing two
 * entries for one object.
 */
#include <cctype>
#include <string>

#include "engine/entity/EntityTestSupport.h"
#include "CreateEngineComponent.h"
#include "NAIControllerComponent.h"
#include "NPhysicsComponent.h"
#include "NPlayerControllerComponent.h"
#include "NSerialComponent.h"
#include "NTagComponent.h"

using namespace EntityTest;

namespace {

class EngineComponentRegistryTest : public Fixture {};

// Mode 0 keeps the text as written, 1 gives lower case and any other value upper case.
std::string WithCase(char const* text, int mode) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(mode == 0 ? c : (mode == 1 ? std::tolower(c) : std::toupper(c)));
    return s;
}

// The class each name must create, one row per name, in the order of the engine's table.
struct Expected {
    char const* name;
    char const* className;
};
// Several names may lead to one class: the 68 rows name 49 classes, the other 19 being aliases
// such as Jump and Gravity for NPhysicsComponent. Both totals are checked below, so a new engine
// name needs a row here and new counts there.
Expected const kExpected[] = {
    {"Achievements", "NAchievementsComponent"}, {"AI", "NAIComponent"}, {"Allegiance", "NAllegianceComponent"}, {"Alleg", "NAllegianceComponent"},
    {"Anim", "NAnimComponent"}, {"Animate", "NAnimComponent"}, {"Animation", "NAnimComponent"}, {"Attachment", "NAttachmentComponent"},
    {"Attach", "NAttachmentComponent"}, {"Audio", "NAudioComponent"}, {"Basing", "NBasingComponent"}, {"Base", "NBasingComponent"},
    {"Camera", "NCameraComponent"}, {"Cam", "NCameraComponent"}, {"Checkpoint", "NCheckpointComponent"}, {"Check", "NCheckpointComponent"},
    {"Collect", "NCollectComponent"}, {"Collision", "NCollisionComponent"}, {"Coll", "NCollisionComponent"}, {"Collide", "NCollisionComponent"},
    {"PlayerController", "NPlayerControllerComponent"}, {"AIController", "NAIControllerComponent"}, {"Data", "NDataComponent"},
    {"Delete", "NDeleteComponent"}, {"Deletion", "NDeleteComponent"}, {"DialogConsumer", "NDialogConsumerComponent"},
    {"DialogProvider", "NDialogProviderComponent"}, {"EarlyBuild", "NEarlyBuildComponent"}, {"Facing", "NFacingComponent"},
    {"Frob", "NFrobComponent"}, {"GodMode", "NGodModeComponent"}, {"God", "NGodModeComponent"}, {"GUID", "NGUIDComponent"},
    {"Handler", "NHandlerComponent"}, {"Health", "NHealthComponent"}, {"Inventory", "NInventoryComponent"}, {"Lifetime", "NLifetimeComponent"},
    {"Light", "NLightComponent"}, {"LocProxy", "NLocProxyComponent"}, {"Loc", "NLocProxyComponent"}, {"Mana", "NManaComponent"},
    {"Melee", "NMeleeComponent"}, {"Name", "NNameComponent"}, {"Physics", "NPhysicsComponent"}, {"Jump", "NPhysicsComponent"},
    {"Gravity", "NPhysicsComponent"}, {"Pickup", "NPickupComponent"}, {"Popup", "NPopupComponent"}, {"Pusher", "NPusherComponent"},
    {"Renderable", "NRenderableComponent"}, {"Render", "NRenderableComponent"}, {"Respawn", "NRespawnComponent"}, {"RNG", "NRNGComponent"},
    {"Script", "NScriptComponent"}, {"Scripts", "NScriptComponent"}, {"Scripted", "NScriptComponent"}, {"Scripting", "NScriptComponent"},
    {"Shadow", "NShadowComponent"}, {"Shield", "NShieldComponent"}, {"Spatial", "NSpatialComponent"}, {"Space", "NSpatialComponent"},
    {"Spawn", "NSpawnComponent"}, {"SPI", "NSPIComponent"}, {"SurfaceOverride", "NSurfaceOverrideComponent"}, {"Sprite", "NSpriteComponent"},
    {"Tag", "NTagComponent"}, {"Timer", "NTimerComponent"}, {"Walk", "NWalkComponent"},
};

TEST_F(EngineComponentRegistryTest, EveryNameInAnyCaseCreatesItsClass) {
    ASSERT_EQ(sizeof(kExpected) / sizeof(kExpected[0]), 68u);
    for (Expected const& row : kExpected) {
        for (int mode = 0; mode < 3; ++mode) {
            std::string const name = WithCase(row.name, mode);
            // A new entity for each spelling, so that a component made under an earlier name or
            // alias cannot be returned in place of a new one.
            NEntity entity;
            NDefinedComponent* const component = CreateEngineComponent(&entity, NHashedString(name.c_str()));
            ASSERT_NE(component, nullptr) << name;
            EXPECT_EQ(component->GetClassName(), NHashedString(row.className)) << name;
            EXPECT_EQ(component->owner, &entity);
            EXPECT_EQ(CreateEngineComponent(&entity, NHashedString(name.c_str())), component) << "never a second one";
        }
    }
}

// Walks the engine's rows rather than the table above. A row flagged as serial tag must carry the
// very name its component reports as its tag, and one such row per class gives the 49.
TEST_F(EngineComponentRegistryTest, FirstNameOfEachRowIsTheSerialTag) {
    uint32_t count = 0;
    EngineComponentRow const* const rows = GetEngineComponentRows(&count);
    ASSERT_EQ(count, 68u);
    int classes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!rows[i].isSerialTag) continue;
        ++classes;
        NEntity entity;
        // Calls the row's own create function, so no name look-up is involved. The cast gives null
        // for a component that is not an NSerialComponent, which is accepted for GUID alone.
        NSerialComponent* const serial = Cast<NSerialComponent>(rows[i].create(&entity));
        if (serial == nullptr) {
            EXPECT_STREQ(rows[i].name, "GUID");  // the one class without a saved block
            continue;
        }
        EXPECT_EQ(serial->GetSerialDataTag(), NHashedString(rows[i].name)) << rows[i].name;
    }
    EXPECT_EQ(classes, 49);
}

// Declines a name by returning null, which lets the look-up go on. The class it adds does not
// matter, as the test asks only for a non-null result.
NDefinedComponent* TeleportCreator(NEntity* entity, NHashedString name) {
    if (name != NHashedString("Teleport")) return nullptr;
    return entity->TryAddComponent<NTagComponent>();
}

TEST_F(EngineComponentRegistryTest, UnknownNamePassesToTheNextCreator) {
    NEntity entity;
    // Both calls must come before the registration below: they show that nothing knows the name
    // yet, so the later success is due to the new creator.
    EXPECT_EQ(CreateEngineComponent(&entity, NHashedString("Teleport")), nullptr);
    EXPECT_EQ(CreateComponentWithCreators(&entity, NHashedString("Teleport")), nullptr);
    RegisterComponentCreator(&TeleportCreator);
    EXPECT_NE(CreateComponentWithCreators(&entity, NHashedString("Teleport")), nullptr);
    EXPECT_EQ(CreateComponentWithCreators(&entity, NHashedString("Nothing")), nullptr);
}

TEST_F(EngineComponentRegistryTest, NameAndAliasInOneFileReachOneComponentInOrder) {
    // The alias is in lower case and sets the opposite value. Ending with false shows that both
    // nodes reached the same component, in file order; the reverse order would leave true.
    AddDefinition("jumper.ndd", "<Physics Suppress=\"true\"/><gravity SuppressPhysics=\"false\"/>");
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(Defs({"jumper.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    int physics = 0;
    // Counts map entries, not objects, so a component filed under a second name would count twice.
    for (NUtilMap<NComponent*, NHashedString>::Iter it(entity->components); it.valid(); it.next()) physics += Cast<NPhysicsComponent>(it.node->value) != nullptr;
    EXPECT_EQ(physics, 1);
    EXPECT_FALSE(entity->GetComponent<NPhysicsComponent>()->bSuppressPhysics);  // the second node read last
}

TEST_F(EngineComponentRegistryTest, BaseClassLookupFilesTheComponentUnderBothNames) {
    NEntity* const entity = new NEntity();
    EXPECT_EQ(entity->GetComponent<NControllerComponent>(), nullptr);
    // A failed look-up must leave no empty entry behind.
    EXPECT_EQ(entity->components.count, 0u);
    NPlayerControllerComponent* const player = entity->AddComponent<NPlayerControllerComponent>();
    EXPECT_EQ(entity->GetComponent<NControllerComponent>(), player);
    // Two entries now point to one object, under its own class and under the base class. Code that
    // walks the map and deletes must therefore allow for repeats.
    EXPECT_EQ(entity->components.count, 2u);
    EXPECT_EQ(entity->AddComponent<NPlayerControllerComponent>(), player);
    delete entity;  // deletes the component once (the sanitizer would report a second delete)
}

}  // namespace
