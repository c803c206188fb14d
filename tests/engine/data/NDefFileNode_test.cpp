/*
 * Exercises the in-memory definition tree: lookup by name, iteration, adding and removing
 * children, typed key setters and copying. Lookups that find nothing return a shared dummy node,
 * marked by its flag, which lets calls be chained without tests in between. The helpers build
 * small parents whose children carry their original position in the key \"pos\", so the tests can
 * tell children of the same name apart after a search, a removal or a copy.
 */
#include "NDefFileNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

NDefFileNode Named(char const* name) {
    NDefFileNode node;
    node.name = NHashedString(name);
    return node;
}

// A parent whose children carry the given names, each child's key "pos" holding its position.
NDefFileNode WithChildren(std::vector<char const*> const& names) {
    NDefFileNode parent = Named("Parent");
    for (size_t i = 0; i < names.size(); ++i) {
        NDefFileNode child = Named(names[i]);
        // The names Item, Other, Item give \"pos\" values of 0, 1 and 2. The value is stored as
        // text, so the tests compare it with strings.
        child.SetKeyValueInt(NHashedString("pos"), static_cast<int>(i));
        parent.children.push(child);
    }
    return parent;
}

// The children's names, lower-cased: a name reads back with the text first registered for it in the run.
std::string Names(NDefFileNode const& parent) {
    std::string out;
    for (uint32_t i = 0; i < parent.children.count; ++i) {
        if (!out.empty()) out += ',';
        out += NString(parent.children[i].name).ToLower().text;
    }
    return out;
}

}  // namespace

TEST(NDefFileNode, DummyNodeAnswersEveryQueryNeutrally) {
    NDefFileNode* const dummy = NDefFileNode::GetDummyNode();
    EXPECT_EQ(dummy->dummy, 1);
    EXPECT_EQ(dummy->keys.count, 0u);
    EXPECT_EQ(dummy->children.count, 0u);
    // Searching the dummy returns the dummy itself, which is what keeps a longer chain of lookups
    // going.
    EXPECT_EQ(dummy->GetChildByName(NHashedString("Any")), dummy);
    EXPECT_EQ(dummy->GetKeyValue(NHashedString("any")).length, 0);
    EXPECT_EQ(dummy->GetAllChildrenByName(NHashedString("Any")).count, 0u);
    NDefFileNodeIter it(dummy, NHashedString("Any"));
    EXPECT_FALSE(it.IsValid());

    // A chain of lookups through missing nodes ends in the empty value, with no test on the way.
    NDefFileNode const root = WithChildren({"A"});
    // A exists, B does not and yields the dummy, and the dummy has no key c, so the result is the
    // empty value.
    NString const& value = root.GetChildByName(NHashedString("A"))->GetChildByName(NHashedString("B"))->GetKeyValue(NHashedString("c"));
    EXPECT_EQ(value.length, 0);
    EXPECT_EQ(root.GetChildByName(NHashedString("A"))->dummy, 0);
}

TEST(NDefFileNode, DummyNodeForgetsWhatACallerWroteIntoIt) {
    NDefFileNode* const dummy = NDefFileNode::GetDummyNode();
    // The dummy is shared and can be written to, so a stray write could otherwise turn up in later
    // failed lookups. GetDummyNode restores the flag and empties the node on each call, which
    // means that nothing stored in it lasts beyond the next call.
    dummy->SetKeyValueText(NHashedString("written"), "by mistake");
    dummy->GetChildForOutput(NHashedString("Child"));
    dummy->dummy = 0;
    NDefFileNode* const again = NDefFileNode::GetDummyNode();
    EXPECT_EQ(again, dummy);
    EXPECT_EQ(again->dummy, 1);
    EXPECT_EQ(again->keys.count, 0u);
    EXPECT_EQ(again->children.count, 0u);
}

TEST(NDefFileNode, EmptyNodeIsARealNodeWithNothingInIt) {
    NDefFileNode* const empty = NDefFileNode::GetEmptyNode();
    // Unlike the dummy, this node has its flag at 0, so a caller checking the flag takes it for a
    // node that was found and happens to be empty.
    EXPECT_EQ(empty->dummy, 0);
    EXPECT_EQ(empty->keys.count, 0u);
    EXPECT_EQ(empty->children.count, 0u);
    EXPECT_NE(empty, NDefFileNode::GetDummyNode());
}

TEST(NDefFileNode, GetChildByNameSearchesFromTheStart) {
    NDefFileNode const parent = WithChildren({"Item", "Item", "Other", "Item"});
    EXPECT_TRUE(parent.GetChildByName(NHashedString("Item"))->GetKeyValue(NHashedString("pos")) == "0");
    // The second argument is a position to start from, not a count of matches: position 2 holds
    // Other, so the search moves on to the Item at 3.
    EXPECT_TRUE(parent.GetChildByName(NHashedString("Item"), 2)->GetKeyValue(NHashedString("pos")) == "3");
    EXPECT_TRUE(parent.GetChildByName(NHashedString("ITEM"), 1)->GetKeyValue(NHashedString("pos")) == "1");  // names hash without case
    // A start at or past the child count finds nothing and gives the dummy, while a negative
    // start, as below, counts as 0.
    EXPECT_EQ(parent.GetChildByName(NHashedString("Item"), 4)->dummy, 1);
    EXPECT_EQ(parent.GetChildByName(NHashedString("Item"), 99)->dummy, 1);
    EXPECT_TRUE(parent.GetChildByName(NHashedString("Item"), -5)->GetKeyValue(NHashedString("pos")) == "0");
}

TEST(NDefFileNode, IteratorVisitsEachChildOfTheNameInOrder) {
    NDefFileNode const parent = WithChildren({"Item", "Other", "Item", "Item"});
    std::string visited;
    int steps = 0;
    for (NDefFileNodeIter it(&parent, NHashedString("Item")); it.IsValid(); it.Next()) {
        visited += it.Get()->GetKeyValue(NHashedString("pos")).text;
        // Stops the test if Next ever fails to advance, which would otherwise loop forever. Three
        // steps are expected.
        ASSERT_LT(++steps, 10);
    }
    EXPECT_EQ(visited, "023");

    bool entered = false;
    for (NDefFileNodeIter it(&parent, NHashedString("Nothing")); it.IsValid(); it.Next()) entered = true;
    EXPECT_FALSE(entered);

    NDefFileNodeIter end(&parent, NHashedString("Item"));
    // Places the iterator on the last of the four children. Each further Next still raises the
    // index by one, to 4 and then 5, so IsValid has to reject everything from the count upwards
    // and not just the count itself.
    end.index = 3;
    end.Next();
    EXPECT_EQ(end.index, 4);
    end.Next();
    EXPECT_EQ(end.index, 5);  // no further match: child count + 1
    EXPECT_FALSE(end.IsValid());
}

TEST(NDefFileNode, GetKeyValueOfAMissingKeyInsertsNothing) {
    NDefFileNode node;
    node.SetKeyValueText(NHashedString("present"), "yes");
    EXPECT_TRUE(node.GetKeyValue(NHashedString("PRESENT")) == "yes");
    // A lookup that created the missing key would raise the count to 2 and make the key appear in
    // saved files.
    EXPECT_EQ(node.GetKeyValue(NHashedString("absent")).length, 0);
    EXPECT_EQ(node.keys.count, 1u);
}

TEST(NDefFileNode, GetChildForOutputAddsOneChildOnce) {
    NDefFileNode node = WithChildren({"A"});
    // The reference points into the parent's child storage. It remains usable here because the
    // second call finds the existing child and adds nothing; a call that makes the storage grow
    // may move the children.
    NDefFileNode& made = node.GetChildForOutput(NHashedString("New"));
    EXPECT_EQ(made.dummy, 0);
    EXPECT_EQ(node.children.count, 2u);
    made.SetKeyValueInt(NHashedString("x"), 5);
    NDefFileNode& again = node.GetChildForOutput(NHashedString("New"));
    EXPECT_EQ(&again, &node.children[1]);
    EXPECT_TRUE(again.GetKeyValue(NHashedString("x")) == "5");
    EXPECT_EQ(node.children.count, 2u);
    // A child that was there from the start is returned as it is, too.
    EXPECT_EQ(&node.GetChildForOutput(NHashedString("A")), &node.children[0]);
}

TEST(NDefFileNode, RemoveChildrenWithNameKeepsTheOthersInOrder) {
    NDefFileNode node = WithChildren({"A", "B", "A", "C"});
    // B gets a nested child because it moves from position 1 to 0 when the first A goes, and its
    // whole subtree has to move with it.
    node.children[1].GetChildForOutput(NHashedString("Deep")).SetKeyValueText(NHashedString("k"), "kept");
    EXPECT_EQ(node.RemoveChildrenWithName(NHashedString("A")), 2);
    EXPECT_EQ(Names(node), "b,c");
    EXPECT_TRUE(node.children[0].GetChildByName(NHashedString("Deep"))->GetKeyValue(NHashedString("k")) == "kept");
    EXPECT_EQ(node.RemoveChildrenWithName(NHashedString("Z")), 0);
    EXPECT_EQ(Names(node), "b,c");
}

TEST(NDefFileNode, GetAllChildrenByNameCopiesInOrder) {
    NDefFileNode node = WithChildren({"A", "B", "A"});
    NUtilVector<NDefFileNode> const all = node.GetAllChildrenByName(NHashedString("A"));
    ASSERT_EQ(all.count, 2u);
    EXPECT_TRUE(all[0].GetKeyValue(NHashedString("pos")) == "0");
    EXPECT_TRUE(all[1].GetKeyValue(NHashedString("pos")) == "2");
    // Changing the source after the call shows whether the result shares its keys.
    node.children[0].SetKeyValueText(NHashedString("pos"), "changed");
    EXPECT_TRUE(all[0].GetKeyValue(NHashedString("pos")) == "0");  // copies, not views
}

TEST(NDefFileNode, TypedSettersWriteTheEnginesTextForms) {
    NDefFileNode node;
    struct Case {
        char const* key;
        char const* expected;
    } const cases[] = {{"int", "-42"}, {"float", "0.500000"}, {"big", "340282346638528859811704183484516925440.000000"},
                       {"false", "false"}, {"true", "true"}, {"hashed", "SomeName"}, {"string", "text"}, {"null", ""}};
    node.SetKeyValueInt(NHashedString("int"), -42);
    node.SetKeyValueFloat(NHashedString("float"), 0.5f);
    // The largest finite float gives the longest positive text, 39 digits, a point and 6 decimals,
    // or 46 characters, so the conversion needs room for all of them.
    node.SetKeyValueFloat(NHashedString("big"), 3.40282346638528859811704183484516925440e+38f);
    node.SetKeyValueBool(NHashedString("false"), false);
    node.SetKeyValueBool(NHashedString("true"), true);
    // The value is the name's registered text, so this exact spelling must be the first one used
    // in the run.
    node.SetKeyValueHashed(NHashedString("hashed"), NHashedString("SomeName"));
    node.SetKeyValueString(NHashedString("string"), NString("text"));
    // A null pointer is stored as an empty value, and the key still counts as present.
    node.SetKeyValueText(NHashedString("null"), nullptr);
    for (auto const& c : cases) {
        EXPECT_STREQ(node.GetKeyValue(NHashedString(c.key)).text, c.expected) << c.key;
    }
    node.SetKeyValueInt(NHashedString("INT"), 7);  // the same key: replaced
    EXPECT_TRUE(node.GetKeyValue(NHashedString("int")) == "7");
    // Eight keys were set and INT fell on the existing int, so the count is still eight.
    EXPECT_EQ(node.keys.count, sizeof(cases) / sizeof(cases[0]));
}

TEST(NDefFileNode, CopiesOwnTheWholeSubtree) {
    NDefFileNode original = WithChildren({"A", "B"});
    original.children[0].GetChildForOutput(NHashedString("Deep")).SetKeyValueText(NHashedString("k"), "v");
    NDefFileNode copy = original;
    // The change is made two levels down and the original's children are then freed, so a copy
    // sharing storage at either level would show the new text or read released memory.
    original.children[0].children[0].SetKeyValueText(NHashedString("k"), "changed");
    original.children.free();
    ASSERT_EQ(copy.children.count, 2u);
    EXPECT_TRUE(copy.children[0].GetChildByName(NHashedString("Deep"))->GetKeyValue(NHashedString("k")) == "v");
    // Because the flag travels with the copy, a failed lookup kept by value can still be
    // recognised as one.
    NDefFileNode const copyOfDummy = *NDefFileNode::GetDummyNode();
    EXPECT_EQ(copyOfDummy.dummy, 1);  // a copy keeps its source's flag
}
