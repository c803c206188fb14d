/*
 * Checks the XML side of the definition tree: what the writer emits under its layout flags, how
 * values are escaped, and what tree comes back from text, from parsed elements and from disk.
 * Trees are built by hand with the small helpers, written to a string or a temporary file, and
 * mostly read back for comparison by child and key. The root counts as a container throughout: it
 * is written only on request, and loading replaces its keys and children but not its name.
 */
#include "NDefFileNode.h"

#include <gtest/gtest.h>

#include <string>

#include "NXMLFile.h"
#include "support/TestFiles.h"

namespace {

NDefFileNode Node(char const* name) {
    NDefFileNode node;
    node.name = NHashedString(name);
    return node;
}

// Copies by the stored length rather than up to a terminator, so the comparison covers exactly
// what the writer produced.
std::string WriteXML(NDefFile const& root, int flags) {
    NString out;
    root.WriteXML(out, flags);
    return std::string(out.text, static_cast<size_t>(out.length));
}

// Root with children X (nothing) and Y (one child Z). The names are this file's own: a name is
// written as the text first registered for it in the run.
NDefFile XYZ() {
    NDefFile root;
    root.name = NHashedString("TreeRoot");
    root.children.push(Node("LayoutX"));
    NDefFileNode y = Node("LayoutY");
    y.children.push(Node("LayoutZ"));
    root.children.push(y);
    return root;
}

}  // namespace

TEST(NDefFileXML, WriterLayoutForEachFlag) {
    NDefFile const root = XYZ();
    // With no flags the root is left out, its children start at the margin, and each level below
    // adds one tab, with CR LF after every tag. Without self-closing, an empty element puts its
    // closing tag on a line of its own at the same depth, unless compact drops all the white
    // space.
    struct Case {
        int flags;
        char const* expected;
    } const cases[] = {
        {0, "<LayoutX />\r\n<LayoutY>\r\n\t<LayoutZ />\r\n</LayoutY>\r\n"},
        {NDefFileNode::kXMLCompact, "<LayoutX /><LayoutY><LayoutZ /></LayoutY>"},
        {NDefFileNode::kXMLCompact | NDefFileNode::kXMLNoSelfClosing, "<LayoutX></LayoutX><LayoutY><LayoutZ></LayoutZ></LayoutY>"},
        {NDefFileNode::kXMLNoSelfClosing, "<LayoutX>\r\n</LayoutX>\r\n<LayoutY>\r\n\t<LayoutZ>\r\n\t</LayoutZ>\r\n</LayoutY>\r\n"},
        {NDefFileNode::kXMLWriteRoot | NDefFileNode::kXMLCompact, "<TreeRoot><LayoutX /><LayoutY><LayoutZ /></LayoutY></TreeRoot>"},
    };
    for (auto const& c : cases) EXPECT_EQ(WriteXML(root, c.flags), c.expected) << c.flags;

    // The writer adds to the string it is given instead of clearing it, so the prefix has to
    // survive.
    NString appended("prefix:");
    root.WriteXML(appended, NDefFileNode::kXMLCompact);
    EXPECT_TRUE(appended == "prefix:<LayoutX /><LayoutY><LayoutZ /></LayoutY>");
}

TEST(NDefFileXML, ValuesAreEscapedAndReadBackIdentical) {
    NDefFile root;
    NDefFileNode e = Node("EscElement");
    e.SetKeyValueText(NHashedString("EscQuote"), "a\"b");
    e.SetKeyValueText(NHashedString("EscLess"), "a<b");
    // The value already looks escaped. The writer has to escape its ampersands as well, or
    // "&quot;" would come back as a bare quote.
    e.SetKeyValueText(NHashedString("EscAmp"), "&quot; & &amp;");
    e.SetKeyValueText(NHashedString("EscXml"), "<inner attr=\"v\">text</inner>");
    e.SetKeyValueText(NHashedString("EscEmpty"), "");
    root.children.push(e);
    std::string const text = WriteXML(root, 0);
    EXPECT_NE(text.find("EscQuote=\"a&quot;b\""), std::string::npos) << text;
    EXPECT_NE(text.find("EscLess=\"a&lt;b\""), std::string::npos) << text;
    EXPECT_NE(text.find("EscEmpty=\"\""), std::string::npos) << text;  // keys are written even when empty

    NDefFile back;
    back.LoadXMLFromText(text.data(), static_cast<int>(text.size()));
    // Fatal on purpose, because the next line indexes the first child.
    ASSERT_EQ(back.children.count, 1u);
    NDefFileNode const& b = back.children[0];
    EXPECT_EQ(b.keys.count, 5u);
    for (char const* key : {"EscQuote", "EscLess", "EscAmp", "EscXml", "EscEmpty"}) {
        EXPECT_TRUE(b.GetKeyValue(NHashedString(key)) == e.GetKeyValue(NHashedString(key))) << key << ": " << b.GetKeyValue(NHashedString(key)).text;
    }
}

TEST(NDefFileXML, ElementsBecomeNodesWithoutTheirText) {
    // Mixes both quote styles, both letter cases and text content. The length passed below leaves
    // out the array's terminator.
    char const text[] = "<A x=\"1\">hello</A><b Key='1' KEY='2'><c/><C/></b>";
    NDefFile root;
    root.name = NHashedString("Unchanged");
    // An old key shows that loading starts the tree afresh rather than merging into it.
    root.SetKeyValueText(NHashedString("old"), "gone");
    root.LoadXMLFromText(text, static_cast<int>(sizeof(text) - 1));
    EXPECT_EQ(root.name, NHashedString("Unchanged"));
    EXPECT_EQ(root.keys.count, 0u);
    ASSERT_EQ(root.children.count, 2u);
    NDefFileNode const& a = root.children[0];
    EXPECT_EQ(a.name, NHashedString("a"));
    EXPECT_TRUE(a.GetKeyValue(NHashedString("X")) == "1");
    // The text "hello" leaves no trace, not even a child node.
    EXPECT_EQ(a.children.count, 0u);
    NDefFileNode const& b = root.children[1];
    EXPECT_EQ(b.keys.count, 1u);
    EXPECT_TRUE(b.GetKeyValue(NHashedString("key")) == "2");  // a repeated name keeps the last value
    ASSERT_EQ(b.children.count, 2u);
    // Children are not merged by name as keys are: "c" and "C" give two nodes whose names compare
    // equal.
    EXPECT_EQ(b.children[0].name, b.children[1].name);
}

TEST(NDefFileXML, ReadXMLChildrenAppendsToWhatIsThere) {
    NDefFileNode node = Node("Holder");
    node.children.push(Node("Existing"));
    NUtilVector<NXMLTree*> elements;
    char const text[] = "<One/><Two><Three/></Two>";
    NXMLFile::ParseXMLElements(elements, text, static_cast<int>(sizeof(text) - 1), nullptr);
    node.ReadXMLChildren(elements);
    // The parsed elements belong to the caller. They are freed before the checks, so the nodes
    // must not depend on them.
    for (uint32_t i = 0; i < elements.count; ++i) delete elements[i];
    ASSERT_EQ(node.children.count, 3u);
    EXPECT_EQ(node.children[0].name, NHashedString("Existing"));
    // Index 0 is the earlier child, so "One" lands at 1 and "Two" at 2.
    EXPECT_EQ(node.children[2].name, NHashedString("two"));
    EXPECT_EQ(node.children[2].children.count, 1u);
}

TEST(NDefFileXML, SaveAndLoadXMLFiles) {
    TempFolder const temp("vork_defxml");
    ASSERT_TRUE(temp.IsValid());
    std::string const path = temp.Join("tree.xml");
    NDefFile root = XYZ();
    root.children[0].SetKeyValueInt(NHashedString("n"), 3);
    ASSERT_TRUE(root.SaveXML(path.c_str(), 0));
    NDefFile back;
    ASSERT_TRUE(back.LoadXML(path.c_str(), true));
    ASSERT_EQ(back.children.count, 2u);
    // The number was set as an integer, but after the round trip it is read as the text "3".
    EXPECT_TRUE(back.children[0].GetKeyValue(NHashedString("n")) == "3");
    EXPECT_EQ(back.children[1].children.count, 1u);
    EXPECT_FALSE(back.LoadXML(temp.Join("missing.xml").c_str(), true));
    // A failed load also empties the tree: the two children from the load before are gone.
    EXPECT_EQ(back.children.count, 0u);
}
