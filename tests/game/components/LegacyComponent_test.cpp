// The legacy list as the dialog shows it: the entries in the order they came, closed by the fixed
// content of "Legacy.ndd", or that file's content for an empty list.

#include "LegacyComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseNode.h"
#include "NDialogProviderComponent.h"
#include "WordedFixture.h"

using EntityTest::AddDefinition;

namespace {

// Makes the entry in code, so a test can add to the list without a definition file.
NDefFileNode DialogEntry(char const* text) {
    NDefFileNode node;
    node.name = NHashedString("Dialog");
    node.SetKeyValueText(NHashedString("Text"), text);
    return node;
}

// The texts of the dialog nodes of a collection, in order; "?" for a node of another kind.
std::vector<std::string> Shown(BaseNode* collection) {
    std::vector<std::string> texts;
    // A null collection gives no texts, so a caller expecting some gets a failed comparison
    // instead of a crash.
    if (collection == nullptr) return texts;
    EXPECT_EQ(collection->GetType(), BaseNode::kCollection);
    for (uint32_t i = 0; i < collection->children.count; ++i) {
        BaseNode* const child = collection->children[i];
        // The kind is checked before the cast, because only a dialog node has the Text read here.
        texts.push_back(child->GetType() == BaseNode::kDialog ? static_cast<DialogNode*>(child)->Text.text : "?");
    }
    // The collection is used up here, so each result of Ask can be shown only once. The texts stay
    // valid because they were copied into strings first.
    delete collection;
    return texts;
}

// The hero has both a legacy and a dialog provider, the sage a provider alone, so asking through
// one or the other shows whose legacy is used.
class LegacyTest : public WordedTest::Fixture {
protected:
    NEntity* hero = nullptr;
    NDialogProviderComponent* provider = nullptr;

    void SetUp() override {
        WordedTest::Fixture::SetUp();
        // The word has to be known before Build reads "<Legacy/>" in the hero's definition.
        Word<LegacyComponent>("Legacy");
        AddDefinition("hero.ndd", "<Legacy/><DialogProvider/>");
        AddDefinition("sage.ndd", "<DialogProvider/>");
        hero = Build({"hero.ndd"});
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use hero and
        // provider without checking them.
        ASSERT_NE(hero, nullptr);
        provider = hero->GetComponent<NDialogProviderComponent>();
        ASSERT_NE(provider, nullptr);
    }

    // Calls the callback directly, with no parameters and no parent node. The caller owns the
    // collection that comes back, and Shown deletes it.
    BaseNode* Ask(NDialogProviderComponent* asked, NHandle other) { return PlayerLegacyCallback(asked, other, *NDefFileNode::GetEmptyNode(), nullptr); }
};

TEST_F(LegacyTest, EntriesComeInOrderClosedByTheEndOfListAndAnEmptyListShowsItsOwnContent) {
    AddDefinition("Legacy.ndd",
                  "<EndOfList><Dialog Text=\"That is all.\"/><Dialog Text=\"Farewell.\"/></EndOfList>"
                  "<Empty><Dialog Text=\"Nothing yet.\"/></Empty>");
    EXPECT_EQ(Shown(Ask(provider, NHandle())), std::vector<std::string>{"Nothing yet."});

    LegacyComponent* const legacy = hero->GetComponent<LegacyComponent>();
    NDefFileNode a = DialogEntry("A");
    legacy->AddEntry(a);
    a.SetKeyValueText(NHashedString("Text"), "changed");  // the list keeps its own copy
    legacy->AddEntry(DialogEntry("B"));
    // The same text twice must give two entries, as the list does not merge duplicates.
    legacy->AddEntry(DialogEntry("B"));
    EXPECT_EQ(Shown(Ask(provider, NHandle())), (std::vector<std::string>{"A", "B", "B", "That is all.", "Farewell."}));

    // A provider without a legacy of its own shows the legacy of the one it talks with.
    NEntity* const sage = Build({"sage.ndd"});
    EXPECT_EQ(Shown(Ask(sage->GetComponent<NDialogProviderComponent>(), hero->GetHandle())),
              (std::vector<std::string>{"A", "B", "B", "That is all.", "Farewell."}));
    // Neither has one: the content for an empty list.
    EXPECT_EQ(Shown(Ask(sage->GetComponent<NDialogProviderComponent>(), sage->GetHandle())), std::vector<std::string>{"Nothing yet."});
}

// With no "EndOfList" block nothing is appended, and one entry is enough to keep the "Empty" text
// out.
TEST_F(LegacyTest, AFileWithoutClosingContentShowsJustTheEntries) {
    AddDefinition("Legacy.ndd", "<Empty><Dialog Text=\"Nothing yet.\"/></Empty>");
    hero->GetComponent<LegacyComponent>()->AddEntry(DialogEntry("A"));
    EXPECT_EQ(Shown(Ask(provider, NHandle())), std::vector<std::string>{"A"});
}

TEST_F(LegacyTest, ADialogTreeNamingTheCallbackGetsTheCollectionInItsPlace) {
    AddDefinition("Legacy.ndd", "<Empty><Dialog Text=\"Nothing yet.\"/></Empty>");
    // This is a reference, so the push below changes the provider's own table.
    NDialogProviderComponent::Callback& bound = provider->callbacks[NHashedString("PlayerLegacy")];
    bound.functions.push(&PlayerLegacyCallback);
    hero->GetComponent<LegacyComponent>()->AddEntry(DialogEntry("Old friend"));
    NDefFileNode tree;
    tree.name = NHashedString("Tree");
    NDefFileNode callback;
    callback.name = NHashedString("Callback");
    // This name must match the key the function was pushed under, as it is the tree's only link to
    // the callback.
    callback.SetKeyValueText(NHashedString("Name"), "PlayerLegacy");
    tree.children.push(callback);
    BaseNode* const root = NDialogProviderComponent::ParseTreeNode(provider, tree, nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.count, 1u);
    BaseNode* const collection = root->children[0];
    EXPECT_EQ(collection->parent, root);
    ASSERT_EQ(collection->GetType(), BaseNode::kCollection);
    ASSERT_EQ(collection->children.count, 1u);
    EXPECT_STREQ(static_cast<DialogNode*>(collection->children[0])->Text.text, "Old friend");
    // Only the root is deleted. Handing the collection to Shown, as the other tests do, would
    // delete it and leave the root with a dangling child.
    delete root;
}

}  // namespace
