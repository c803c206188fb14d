// The listing templates' tree operations on trees written as XML: localisation up front, the three
// substitution walks and the insertion under named nodes.

#include <gtest/gtest.h>

#include <cstring>

#include "DialogListingTemplates.h"
#include "NLocMgr.h"

namespace {

NDefFile Tree(char const* xml) {
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    return file;
}

NString Key(NDefFileNode const& node, char const* key) { return node.GetKeyValue(NHashedString(key)); }

DialogTokenMap Tokens(std::initializer_list<std::pair<char const*, char const*>> entries) {
    DialogTokenMap map;
    for (auto const& e : entries) map.insert(NString(e.second), NString(e.first));
    return map;
}

TEST(DialogListingTemplates, LocalisedTextsAreTheOnlyDialogTextsSubstituted) {
    NDefFile tree = Tree("<Dialog File=\"Nowhere\" Section=\"Shop\" Text=\"Greeting\"><Dialog Text=\"%item here\"/>"
                         "<Dialog Text=\"%item %item\" NoLoc=\"yes\"/><Option Text=\"%item\" NoLoc=\"false\"/></Dialog>");
    LocalizeDialogTemplate(tree);
    NDefFileNode const& top = tree.children[0];
    EXPECT_TRUE(top.GetKeyValue(NHashedString("Text")).Find(NString("[File"), 0) == 0) << Key(top, "Text").text;
    EXPECT_EQ(Key(top, "NoLoc"), "True");
    EXPECT_FALSE(top.keys.contains(NHashedString("File")));
    EXPECT_FALSE(top.keys.contains(NHashedString("Section")));
    SubstituteInDialogText(tree, Tokens({{"%item", "Sword"}}));
    EXPECT_EQ(Key(top.children[0], "Text"), "%item here");  // without NoLoc it is a key to localise, not a text
    EXPECT_EQ(Key(top.children[1], "Text"), "Sword Sword");
    EXPECT_EQ(Key(top.children[2], "Text"), "%item");
}

TEST(DialogListingTemplates, NamedNodeKeysIconsAndTheMapsOrder) {
    NDefFile tree = Tree("<Dialog Text=\"buy [ItemEntName]\"><Action Text=\"buy [ItemEntName] [ActItemCost]\" Other=\"[ItemEntName]\"/>"
                         "<Query><Expression Text=\"[ItemEntName] held\"/></Query><Sprite Icon=\"%icon\"/></Dialog>");
    NUtilVector<NHashedString> nodes, keys;
    nodes.push(NHashedString("Action"));
    nodes.push(NHashedString("Expression"));
    keys.push(NHashedString("Text"));
    // A later entry sees what an earlier one put in; an empty placeholder changes nothing.
    SubstituteInNamedNodeKeys(tree, nodes, keys, Tokens({{"[ActItemCost]", "12"}, {"[ItemEntName]", "Axe [ActItemCost]"}, {"", "x"}}));
    NDefFileNode const& dialog = tree.children[0];
    EXPECT_EQ(Key(dialog, "Text"), "buy [ItemEntName]");
    EXPECT_EQ(Key(dialog.children[0], "Text"), "buy Axe [ActItemCost] 12");
    EXPECT_EQ(Key(dialog.children[0], "Other"), "[ItemEntName]");
    EXPECT_EQ(Key(dialog.children[1].children[0], "Text"), "Axe [ActItemCost] held");
    SubstituteInIconKeys(tree, Tokens({{"%icon", "items:axe"}}));
    EXPECT_EQ(Key(dialog.children[2], "Icon"), "items:axe");
}

TEST(DialogListingTemplates, AnInsertedCopyGoesUnderEveryNamedNodeButIsNotVisited) {
    NDefFile tree = Tree("<Dialog><Option><Dialog/></Option></Dialog>");
    tree.name = NHashedString("Dialog");
    NDefFileNode insert;
    insert.name = NHashedString("Dialog");
    AppendToNodesNamed(tree, NHashedString("Dialog"), insert);
    // The root, its child and its grandchild are named Dialog: each gets one copy, and no copy gets another.
    ASSERT_EQ(tree.children.count, 2u);
    EXPECT_EQ(tree.children[1].children.count, 0u);
    NDefFileNode const& child = tree.children[0];
    ASSERT_EQ(child.children.count, 2u);
    EXPECT_EQ(child.children[0].children[0].children.count, 1u);
    EXPECT_EQ(child.children[1].children.count, 0u);
}

}  // namespace
