// The game's components in the trial room: drops scattered far past the room's walls are swept out from
// the source and stop at the first wall, floor or ceiling they meet, so none ends inside the rock or
// outside the room; the player's dialogs show its legacy.
#include "game/factory/GameTestBed.h"

#include "BaseNode.h"
#include "LegacyComponent.h"
#include "LootComponent.h"
#include "NDialogProviderComponent.h"
#include "NSpatialComponent.h"
#include "NTagComponent.h"

namespace {

class RoomLoot : public GameTest::Bed {};

TEST_F(RoomLoot, DropsScatteredPastTheWallsStopAtTheFirstSolidTheyMeet) {
    std::string drop = Define("<Spatial/><Tag><Tag Name=\"Drop\"/></Tag>"
                              "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"2\" Y=\"2\"/></Extents></Primitive></Collision>");
    drop.resize(drop.size() - 4);  // a drop is named without ".ndd"
    // In open air of the lower left, well clear of the blocks; the scatter reaches five rooms away.
    std::string const pot = "<RNG><Rand Name=\"Loot\" Seed=\"2a\"/></RNG><Loot RNG=\"Loot\" Radius=\"1200\">"
                            "<Opportunity Rolls=\"24\"><Roll Drop=\"" + drop + "\" Weight=\"1\"/></Opportunity></Loot>";
    NEntity* const source = Build(pot, 60.0f, 150.0f);
    ASSERT_NE(source, nullptr);
    source->GetComponent<LootComponent>()->SpawnLoot();

    NUtilVector<NHandle> drops;
    NEntityFactory::FindEntitiesByTag(NHashedString("Drop"), drops);
    ASSERT_EQ(drops.count, 24u);
    int moved = 0;
    for (uint32_t i = 0; i < drops.count; ++i) {
        NSpatialComponent* const spatial = Cast<NEntity>(drops[i].GetObject())->GetComponent<NSpatialComponent>();
        NVec3 const at = spatial->Game_Curr.Position;
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, 256.0f);
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.y, 208.0f);
        if (at.x != 60.0f || at.y != 150.0f) ++moved;
        EXPECT_EQ(spatial->Game_Curr.Velocity.y, -200.0f);  // the default pop straight up
    }
    EXPECT_GT(moved, 12) << "the scatter moves the drops away from the source";
}

TEST_F(RoomLoot, ThePlayersDialogsListItsLegacyWhereATreeNamesIt) {
    EntityTest::AddDefinition("Legacy.ndd", "<EndOfList><Dialog Text=\"So it was.\"/></EndOfList>");
    Player* const hero = Spawn(86.0f, 150.0f, "<Legacy/><DialogProvider/>");
    ASSERT_NE(hero, nullptr);
    NDefFileNode entry;
    entry.name = NHashedString("Dialog");
    entry.SetKeyValueText(NHashedString("Text"), "You freed the mill.");
    hero->GetComponent<LegacyComponent>()->AddEntry(entry);
    hero->SetUpComponentHooks();  // set up again: still one listing under the name
    NDialogProviderComponent* const provider = hero->GetComponent<NDialogProviderComponent>();
    EXPECT_EQ(provider->callbacks[NHashedString("playerlegacy")].functions.count, 1u);

    NDefFileNode tree;
    tree.name = NHashedString("Tree");
    NDefFileNode& callback = tree.GetChildForOutput(NHashedString("Callback"));
    callback.SetKeyValueText(NHashedString("Name"), "PlayerLegacy");
    BaseNode* const root = NDialogProviderComponent::ParseTreeNode(provider, tree, nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.count, 1u);
    BaseNode* const collection = root->children[0];
    ASSERT_EQ(collection->children.count, 2u);
    EXPECT_STREQ(static_cast<DialogNode*>(collection->children[0])->Text.text, "You freed the mill.");
    EXPECT_STREQ(static_cast<DialogNode*>(collection->children[1])->Text.text, "So it was.");
    delete root;
}

}  // namespace
