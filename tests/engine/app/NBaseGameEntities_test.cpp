// What the application installs for the entity layer: the changelists every save carries, the hooks
// around saving and loading, and the creators the factory asks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "InstallEngineComponents.h"
#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NCore.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NSerialResource.h"

namespace {

// The two changelists differ, 345 for the engine and 77 for the project, so a value that lands in
// the wrong field shows up. The counters record how often the entity layer calls the game back
// around a save and a load.
class EntityGame : public NBaseGame {
public:
    int saved = 0;
    int loaded = 0;
    int GetEngineChangelist() const override { return 345; }
    int GetProjectChangelist() const override { return 77; }
    void OnPreSerializeEntity(NEntity*, bool) override { ++saved; }
    void OnEntitySerialDataLoaded(NEntity*, NSerialDataPackage const&) override { ++loaded; }
};

class BaseGameEntitiesTest : public ::testing::Test {
protected:
    // The registries are cleared before the engine components are installed; the other way round,
    // the creators just registered would be lost. The previous core instance is remembered before
    // the test's game replaces it.
    void SetUp() override {
        previous = NCore::PeekInstance();
        game = new EntityGame();
        NCore::SetInstance(game);
        NSerialResource::DestroyInstance();
        NEntityFactory::ClearRegistries();
        InstallEngineComponents();
        NBaseGameInternal::InstallEntityLayerHooks();
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vork_entities_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    // Entities go first, while the game and the registries still exist. Both serial hooks are
    // cleared and the previous core instance is put back before the game is deleted, so neither
    // can lead to a destroyed object.
    void TearDown() override {
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        NSerialResource::SetChangelistQuery(nullptr);
        NSerialResource::SetEntityDataLoadedHook(nullptr);
        NSerialResource::DestroyInstance();
        NCore::SetInstance(previous);
        delete game;
        std::system(("rm -rf " + folder).c_str());
    }
    NCore* previous = nullptr;
    EntityGame* game = nullptr;
    std::string folder;
};

TEST_F(BaseGameEntitiesTest, SaveWrittenByTheProgramCarriesItsChangelists) {
    NEntity* const entity = NEntityFactory::BuildEntity(NUtilVector<NHashedString>(), NHashedString("NEntity"), NHandle(), 0x55);
    ASSERT_NE(entity, nullptr);
    entity->AddComponent<NDeleteComponent>();
    NEntityFactory::SaveAllEntities();
    EXPECT_EQ(game->saved, 1);
    std::string const path = folder + "/packages.nsd";
    ASSERT_TRUE(NSerialResource::GetInstance()->SaveToFile(path.c_str()));

    // Zeroed first, so a field the load leaves alone reads 0 and fails its check. File and running
    // values agree because the same game writes the file and reads it back.
    NSerialChangelists changelists = {};
    ASSERT_TRUE(NSerialResource::GetInstance()->LoadFromFile(path.c_str(), &changelists));
    EXPECT_EQ(changelists.fileEngineChangelist, 345u);
    EXPECT_EQ(changelists.fileProjectChangelist, 77u);
    EXPECT_EQ(changelists.runningEngineChangelist, 345u);
    EXPECT_EQ(changelists.runningProjectChangelist, 77u);
    // The load brought the package of a live entity: the game heard of it.
    EXPECT_EQ(game->loaded, 1);
}

// An entity marked as deleted must leave both the game's own list and the factory's lookup by
// identifier, here 0x56.
TEST_F(BaseGameEntitiesTest, DeadGameEntitiesLeaveThroughTheFactory) {
    NEntity* const entity = NEntityFactory::BuildEntity(NUtilVector<NHashedString>(), NHashedString("NEntity"), NHandle(), 0x56);
    ASSERT_NE(entity, nullptr);
    entity->AddComponent<NDeleteComponent>()->MarkDeleted(false);
    game->gameEntities.push(entity);
    game->DestroyDeadGameEntities();
    EXPECT_EQ(game->gameEntities.count, 0u);
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(0x56), nullptr);
    EXPECT_EQ(game->saved, 1);  // saved on its way out
}

}  // namespace
