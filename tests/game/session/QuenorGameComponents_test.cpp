// The game's own components inside the running game: the group manager the scene builds and the title
// screen empties, the group and loot action words, loot from broken blocks through the persistent
// "World Loot Entity", and the player's title as the "pname" token.

#include <gtest/gtest.h>

#include <string>

#include "DynEntRecComponent.h"
#include "GameServices.h"
#include "GroupComponent.h"
#include "GroupManager.h"
#include "LootComponent.h"
#include "NDataComponent.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NLogicCore.h"
#include "QuenorGameRunFixture.h"
#include "TitleComponent.h"
#include "WorldEntity.h"
#include "engine/entity/EntityTestSupport.h"
#include "game/world/TrialCampaign.h"

namespace {

int Gems() {
    NUtilVector<NHandle> gems;
    NEntityFactory::FindEntitiesByTag(NHashedString("Gem"), gems);
    return static_cast<int>(gems.count);
}

int Hits(NEntity* entity) {
    GenericData value;
    entity->GetComponent<NDataComponent>()->GetDatum(NHashedString("Hits"), value);
    return value.GetInt();
}

TEST_F(QuenorGameRunTest, TheGamesGroupsLootAndTitlesWorkThroughItsWordsAndLinks) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));

    // One group manager, built by class name with the scene and reached by the components.
    ASSERT_NE(game->GroupManagerEntity, nullptr);
    EXPECT_EQ(game->GroupManagerEntity->GetComponent<NGUIDComponent>()->GetGUID(), GroupManager::kGUID);
    ASSERT_NE(GetGameServices().getGroupManager, nullptr);
    EXPECT_EQ(GetGameServices().getGroupManager(), game->GroupManagerEntity);

    // The world entity keeps the record of dynamic entities.
    EXPECT_NE(static_cast<NEntity*>(game->worldEntity)->GetComponent<DynEntRecComponent>(), nullptr);

    // Two members of one group share a value through the action words.
    EntityTest::AddDefinition("TestGuard.ndd", "<Group Name=\"Guards\"/><Data><Datum Name=\"Hits\" Type=\"Int\" Value=\"3\"/></Data>");
    EntityTest::AddDefinition("TestSquire.ndd", "<Group Name=\"Guards\"/><Data><Datum Name=\"Hits\" Type=\"Int\" Value=\"0\"/></Data>");
    NEntity* const guard = NEntityFactory::BuildEntity<NEntity>(NHashedString("TestGuard.ndd"), NHandle(), kNoGUID);
    NEntity* const squire = NEntityFactory::BuildEntity<NEntity>(NHashedString("TestSquire.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(squire, nullptr);
    ASSERT_NE(guard->GetComponent<GroupComponent>(), nullptr) << "the game's factory makes the group component";
    NLogicCore::ExecuteAction(NString("groupset Hits"), guard->GetHandle(), NHandle());
    NLogicCore::ExecuteAction(NString("groupget Hits"), squire->GetHandle(), NHandle());
    EXPECT_EQ(Hits(squire), 3);

    // A broken soft block drops the world loot's "Soft" roll at the block; "droploot" drops every roll.
    EntityTest::AddDefinition("TestWorldLoot.ndd", "<Loot><Opportunity Name=\"Soft\"><Roll Drop=\"entities/Gem\" Weight=\"1\"/></Opportunity>"
                                                   "<Opportunity Name=\"Hard\"><Roll Weight=\"1\"/></Opportunity></Loot>");
    NEntity* const worldLoot = NEntityFactory::BuildEntity<NEntity>(NHashedString("TestWorldLoot.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(worldLoot, nullptr);
    game->namedEntities.insert(worldLoot, NHashedString("World Loot Entity"));
    ASSERT_TRUE(WorldTest::LoadTrialCampaign(game->world));
    int const before = Gems();
    game->world.BreakTilesInBox(NVec3(24.0f, 168.0f, 0.0f), NVec3(4.0f, 4.0f, 0.0f), false);
    game->FixedUpdate();
    EXPECT_EQ(Gems(), before + 1);
    NLogicCore::ExecuteAction(NString("droploot"), worldLoot->GetHandle(), NHandle());
    EXPECT_EQ(Gems(), before + 2) << "the empty Hard roll drops nothing";
    game->namedEntities.remove(NHashedString("World Loot Entity"));

    // The player's title is its name for the "pname" token.
    NEntity player(kEnforce);
    TitleComponent* const title = player.AddComponent<TitleComponent>();
    title->Section = NHashedString("Heroes");
    title->Text = NHashedString("Ayla");
    game->PlayerEntity = &player;
    GenericData name;
    EXPECT_TRUE(game->ResolveLogicToken(NHandle(), NHandle(), NString("PNAME"), name));
    EXPECT_STREQ(name.GetString().text, game->ResolveLocSource("Strings", title->Section, title->Text).text);
    game->PlayerEntity = nullptr;

    // "bossmusic" is the boss tune the generator chose for the map in play.
    game->world.currentMap.bossMusic = NString("Gen Boss Theme");
    GenericData tune;
    EXPECT_TRUE(game->ResolveLogicToken(NHandle(), NHandle(), NString("BossMusic"), tune));
    EXPECT_STREQ(tune.GetString().text, "Gen Boss Theme");

    // The title screen starts the groups afresh.
    game->EnterTitleScreen();
    GenericData shared(int32_t(-1));
    game->GroupManagerEntity->GetDatum(NHashedString("Guards"), NHashedString("Hits"), shared);
    EXPECT_EQ(shared.GetInt(), -1);
    Stop();
    EXPECT_EQ(game->GroupManagerEntity, nullptr);
}

}  // namespace
