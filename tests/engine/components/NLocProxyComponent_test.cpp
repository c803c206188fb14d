// The localisation proxy's key-to-section table, built from the entity's definition files in build order.

#include <gtest/gtest.h>

#include "NLocProxyComponent.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

using EntityTest::AddDefinition;
using EntityTest::Defs;

// Definition text goes in through AddDefinition, BuildEntity hands the blocks to the component in
// list order, and the result is read from LocSections. The second test skips the factory and gives
// nodes to ReadDefinition directly.
class LocProxyTest : public EntityTest::Fixture {};

TEST_F(LocProxyTest, EachCompleteBlockAddsOneEntryAndTheInstanceWinsOverTheTemplate) {
    AddDefinition("Sage.ndd", "<LocProxy Key=\"Greeting\" Text=\"Hello\" Section=\"Village\"/>");
    // The "Loc" element reaches the same component as "LocProxy", so this block writes into the
    // table the first file started.
    AddDefinition("SageInCave.ndd", "<Loc Key=\"GREETING\" Text=\"Hello\" Section=\"Cave\"/>");
    AddDefinition("NoText.ndd", "<LocProxy Key=\"Farewell\" Section=\"Village\"/>");
    NEntity* const sage = NEntityFactory::BuildEntity(Defs({"Sage.ndd", "SageInCave.ndd", "NoText.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(sage, nullptr);
    NLocProxyComponent* const proxy = sage->GetComponent<NLocProxyComponent>();
    ASSERT_NE(proxy, nullptr);
    // The count has to be checked before the lookups below, because operator[] adds an entry for a
    // key it does not find.
    EXPECT_EQ(proxy->LocSections.count, 1u) << "the block without \"Text\" adds nothing";
    EXPECT_EQ(proxy->LocSections[NHashedString("greeting")], NHashedString("cave")) << "keys and sections ignore case; the instance came last";
    // A key with no entry is added with the unset name, which is what the dialog then gets.
    EXPECT_EQ(proxy->LocSections[NHashedString("Farewell")], NHashedString());
    EXPECT_EQ(proxy->LocSections.count, 2u);
}

TEST_F(LocProxyTest, ABlockMissingAnyOfTheThreeKeysOrTheDummyNodeAddsNothing) {
    // Each row holds the two keys that are present; the missing one is "Key", then "Text", then
    // "Section".
    char const* const keys[][2] = {{"Text", "Section"}, {"Key", "Section"}, {"Key", "Text"}};
    for (auto const& pair : keys) {
        // A new proxy for each row keeps an entry wrongly added by one row from showing up in the
        // next.
        NLocProxyComponent proxy;
        NDefFileNode node;
        node.SetKeyValueText(NHashedString(pair[0]), "a");
        node.SetKeyValueText(NHashedString(pair[1]), "b");
        proxy.ReadDefinition(node, false);
        EXPECT_EQ(proxy.LocSections.count, 0u) << pair[0] << " " << pair[1];
    }
    NLocProxyComponent proxy;
    proxy.ReadDefinition(*NDefFileNode::GetDummyNode(), true);
    EXPECT_EQ(proxy.LocSections.count, 0u);
}

}  // namespace
