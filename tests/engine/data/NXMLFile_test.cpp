/*
 * Checks the tolerant XML reader, the writer and the strict checker of NXMLFile on short texts.
 * The reader turns text into a tree of NXMLTree elements with attributes, children and trimmed
 * text lines, and gets through malformed input without reporting an error. The writer turns such a
 * tree back into text, which the tests compare directly or parse again. CheckXMLText refuses much
 * of what the reader tolerates and gives the line of the first fault. Both stop at a zero byte and
 * share the limit kMaxElementDepth.
 */
#include "NXMLFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestFiles.h"

namespace {

// Passes the length explicitly, so zero bytes inside the text reach the parser instead of ending
// the string early.
void Parse(NXMLFile& file, std::string const& text) {
    file.ParseXMLText(text.data(), static_cast<int>(text.size()));
}

// The marker keeps an attribute that was not found apart from one that is present with an empty
// value.
std::string Value(NXMLTree const* element, char const* attribute) {
    NString out("<missing>");
    element->GetAttribute(attribute, out);
    return out.text;
}

// Builds the result from the stored length, so the comparison covers everything the writer
// produced.
std::string Write(NUtilVector<NXMLTree*> const& elements) {
    NString out;
    NXMLFile::WriteXMLElementsToString(elements, out, 0);
    return std::string(out.text, static_cast<size_t>(out.length));
}

}  // namespace

TEST(NXMLFile, ReadsAttributesOfEveryQuotingChildrenAndText) {
    NXMLFile file;
    Parse(file, "<?xml version=\"1.0\"?>\n<root a=\"1\" b='2' c=3 d>\n  <child/>\n  hello\n</root>");
    // The XML declaration creates no element, so the root is the only one.
    ASSERT_EQ(file.elements.count, 1u);
    NXMLTree const* const root = file.elements[0];
    EXPECT_TRUE(root->name == "root");
    ASSERT_EQ(root->attributes.count, 4u);
    EXPECT_EQ(Value(root, "a"), "1");
    EXPECT_EQ(Value(root, "b"), "2");
    EXPECT_EQ(Value(root, "c"), "3");
    // An attribute without a value is kept, with an empty string as its value.
    EXPECT_EQ(Value(root, "d"), "");
    ASSERT_EQ(root->children.count, 1u);
    EXPECT_TRUE(root->children[0]->name == "child");
    ASSERT_EQ(root->textLines.count, 1u);
    EXPECT_TRUE(root->textLines[0] == "hello");
}

TEST(NXMLFile, NestedElementsOfOneNameMatchTheirOwnClosingTags) {
    NXMLFile file;
    // The first closing tag belongs to the inner element. If the outer one ended there, c would
    // become its sibling and the counts below would differ.
    Parse(file, "<a><a><b/></a><c></c></a><d/>");
    ASSERT_EQ(file.elements.count, 2u);
    NXMLTree const* const outer = file.elements[0];
    ASSERT_EQ(outer->children.count, 2u);
    EXPECT_TRUE(outer->children[0]->name == "a");
    EXPECT_EQ(outer->children[0]->children.count, 1u);
    EXPECT_TRUE(outer->children[1]->name == "c");
    EXPECT_TRUE(file.elements[1]->name == "d");
}

TEST(NXMLFile, SelfClosingFormsAndWhiteSpaceOnlyContent) {
    NXMLFile file;
    Parse(file, "<x/><y /><z a='1'/><w>  \r\n\t </w><v>  x\n</v><u>line one\n  line two</u>");
    ASSERT_EQ(file.elements.count, 6u);
    // The first four are x, y, z and w: the three self-closing spellings, and a pair holding only
    // white space, which leaves no text line.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(file.elements[i]->children.count, 0u);
        EXPECT_EQ(file.elements[i]->textLines.count, 0u);
    }
    ASSERT_EQ(file.elements[4]->textLines.count, 1u);
    EXPECT_TRUE(file.elements[4]->textLines[0] == "x");
    EXPECT_TRUE(file.elements[5]->textLines[0] == "line one\n  line two");  // breaks inside a run stay
}

TEST(NXMLFile, TextOutsideElementsAndCommentsCreateNothing) {
    NXMLFile file;
    // A comment, a DOCTYPE, loose text and a closing tag without an opening one are all skipped,
    // and the elements around them are still found.
    Parse(file, "junk <!-- note --> <a/> between <!DOCTYPE x> <b/> trailing </stray> end");
    ASSERT_EQ(file.elements.count, 2u);
    EXPECT_TRUE(file.elements[0]->name == "a");
    EXPECT_TRUE(file.elements[1]->name == "b");
}

TEST(NXMLFile, DecodesStandardReferencesAndKeepsOthersAsWritten) {
    NXMLFile file;
    Parse(file, "<e v=\"a&amp;b &lt;&gt; &quot;q&quot; &apos; &#65;&#x42;&#xe9; &unknown; & &#0; &#xD800;\">t &amp; &lt;u&gt;</e>");
    ASSERT_EQ(file.elements.count, 1u);
    // The numeric references 65 and 0x42 give A and B, and 0xE9 becomes the two UTF-8 bytes C3 A9.
    // An unknown name, a lone ampersand, character 0 and the surrogate 0xD800 stand for no usable
    // character and stay as written.
    EXPECT_EQ(Value(file.elements[0], "v"), "a&b <> \"q\" ' AB\xC3\xA9 &unknown; & &#0; &#xD800;");
    ASSERT_EQ(file.elements[0]->textLines.count, 1u);
    // References are decoded only after the tags are found, so the decoded <u> is text and not a
    // child element.
    EXPECT_TRUE(file.elements[0]->textLines[0] == "t & <u>");
}

TEST(NXMLFile, WriterEscapesSoThatValuesReadBackIdentical) {
    // Each value would be damaged by a missing or doubled escape. The literal &amp; must have its
    // ampersand escaped, or it would read back as a single &. The spaced value shows that
    // attributes, unlike text lines, are not trimmed.
    char const* const values[] = {"a\"b", "a<b", "x>y", "&amp;", "it's", "</e>", "&#65;", "  spaced  ", "multi\nline"};
    NXMLFile original;
    NXMLTree* const element = new NXMLTree(NString("e"));
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
        std::string const name = "v" + std::to_string(i);
        element->attributes.push(new NXMLAttribute(NString(name.c_str()), NString(values[i])));
    }
    element->textLines.push(NString("a < b & c > d"));
    element->children.push(new NXMLTree(NString("inner")));
    original.elements.push(element);

    std::string const text = Write(original.elements);
    NXMLFile back;
    Parse(back, text);
    ASSERT_EQ(back.elements.count, 1u);
    NXMLTree const* const e = back.elements[0];
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
        std::string const name = "v" + std::to_string(i);
        EXPECT_EQ(Value(e, name.c_str()), values[i]) << text;
    }
    ASSERT_EQ(e->textLines.count, 1u);
    EXPECT_TRUE(e->textLines[0] == "a < b & c > d");
    ASSERT_EQ(e->children.count, 1u);
}

TEST(NXMLFile, WriterDropsEmptyValuesAndPutsTextAfterChildren) {
    NXMLFile file;
    Parse(file, "<a keep=\"1\" drop=\"\">first<b/>second</a><c/>");
    // The tree keeps children and text lines in separate lists, so their original order is lost: b
    // comes first, then both texts. The empty attribute is left out, and a blank line separates
    // the two top-level elements.
    EXPECT_EQ(Write(file.elements),
              "<a keep=\"1\">\r\n"
              "\t<b />\r\n"
              "\tfirst\r\n"
              "\tsecond\r\n"
              "</a>\r\n"
              "\r\n"
              "<c />\r\n");
}

TEST(NXMLFile, FindVisitsEveryMatchWithOneIndex) {
    NXMLFile file;
    Parse(file, "<r><i n='0'/><o/><i n='2'/><i n='3'/></r><i/>");
    NXMLTree const* const r = file.FindElement(NString("r"), nullptr);
    ASSERT_NE(r, nullptr);
    // The index is where the search starts, and a match moves it one past the element found. The
    // children are i, o, i, i, so the matches at 0, 2 and 3 leave it at 1, 3 and 4.
    int index = 0;
    std::string seen;
    while (NXMLTree const* child = r->FindChild(NString("i"), &index)) seen += Value(child, "n");
    EXPECT_EQ(seen, "023");
    EXPECT_EQ(index, 4);
    // Once the index equals the child count, another search finds nothing and leaves it there, so
    // the loop can be repeated without harm.
    EXPECT_EQ(r->FindChild(NString("i"), &index), nullptr);
    EXPECT_EQ(index, 4);

    index = 0;
    EXPECT_EQ(r->FindChild(NString("none"), &index), nullptr);
    // A search without any match also ends with the index at the child count, here 4.
    EXPECT_EQ(index, 4);
    // Starting at 1 skips r and finds the second top-level element, so the index becomes 2.
    int second = 1;
    EXPECT_EQ(file.FindElement(NString("i"), &second), file.elements[1]);
    EXPECT_EQ(second, 2);
    int attribute = 0;
    EXPECT_NE(r->children[0]->FindAttribute(NString("n"), &attribute), nullptr);
    EXPECT_EQ(attribute, 1);
}

TEST(NXMLFile, TypedGettersConvertTheValue) {
    NXMLFile file;
    Parse(file, "<e i='42x' f='2.5' b='yes' n='off' h='Name'/>");
    NXMLTree const* const e = file.elements[0];
    int i = -1;
    float f = 0;
    // Both flags start as the opposite of the expected result, so a getter that wrote nothing
    // would be noticed.
    bool b = false;
    bool n = true;
    NHashedString h;
    EXPECT_TRUE(e->GetAttributeInt("i", i));
    EXPECT_TRUE(e->GetAttributeFloat("f", f));
    EXPECT_TRUE(e->GetAttributeBool("b", b));
    EXPECT_TRUE(e->GetAttributeBool("n", n));
    EXPECT_TRUE(e->GetAttributeHashed("h", h));
    // The number is read up to the first character that does not belong to it, so 42x gives 42.
    EXPECT_EQ(i, 42);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(b);
    EXPECT_FALSE(n);
    EXPECT_EQ(h, NHashedString("NAME"));
    int untouched = 7;
    EXPECT_FALSE(e->GetAttributeInt("missing", untouched));
    // A missing attribute leaves the output alone, so callers can put a default there beforehand.
    EXPECT_EQ(untouched, 7);
}

TEST(NXMLFile, BrokenTextNeverReadsPastItsEnd) {
    // Each is cut or malformed in its own way; the parse must end without reading beyond the bytes.
    char const* const texts[] = {
        "<", "<a", "<a b", "<a b=", "<a b='unterminated", "<a b=\"x\"", "<a>", "<a><b>", "<a></b></a>", "</a>", "<!-- open",
        "<a>text", "<a b=c/", "<>", "< a>x</a>", "<a>&#x", "<a v='&#1234567890;'/>", "<a></A>", "<![CDATA[ x > y ]]>",
    };
    for (char const* text : texts) {
        SCOPED_TRACE(text);
        std::string const exact(text);
        // The copy has exactly the bytes of the text and no terminator, so a read past the end
        // leaves the vector's data instead of meeting a harmless zero. Nothing is expected of the
        // resulting tree; the parse only has to return.
        std::vector<char> bytes(exact.begin(), exact.end());
        NXMLFile file;
        file.ParseXMLText(bytes.data(), static_cast<int>(bytes.size()));
    }
    NXMLFile file;
    Parse(file, "<a>content<b/>");  // no closing tag: no content, what follows is read as siblings
    ASSERT_EQ(file.elements.count, 2u);
    EXPECT_EQ(file.elements[0]->children.count, 0u);
    EXPECT_TRUE(file.elements[1]->name == "b");
}

TEST(NXMLFile, DeepNestingIsCutAtTheDepthLimit) {
    // Fifty levels more than the limit, so the cut falls well inside the text.
    int const depth = NXMLFile::kMaxElementDepth + 50;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<n>";
    for (int i = 0; i < depth; ++i) text += "</n>";
    NXMLFile file;
    Parse(file, text);
    int levels = 0;
    // Follows the first child downwards and counts elements, so the innermost one the reader kept
    // is included.
    for (NXMLTree const* e = file.elements.count > 0 ? file.elements[0] : nullptr; e != nullptr;
         e = e->children.count > 0 ? e->children[0] : nullptr) {
        ++levels;
    }
    EXPECT_EQ(levels, NXMLFile::kMaxElementDepth);
}

TEST(NXMLFile, ZeroByteEndsTheText) {
    // The length 9 counts two tags of 4 bytes and the zero between them; without it the string
    // would end at the zero.
    std::string const text("<a/>\0<b/>", 9);
    NXMLFile file;
    Parse(file, text);
    EXPECT_EQ(file.elements.count, 1u);
}

TEST(NXMLFile, ParseElementsAppendsToTheCallersListAndParent) {
    NUtilVector<NXMLTree*> list;
    NXMLTree parent;
    char const text[] = "lead <x/> tail";
    // With a parent given, loose text at the top level goes into its text lines instead of being
    // dropped, while the element goes into the caller's list. The size leaves out the array's
    // terminator.
    NXMLFile::ParseXMLElements(list, text, static_cast<int>(sizeof(text) - 1), &parent);
    ASSERT_EQ(list.count, 1u);
    ASSERT_EQ(parent.textLines.count, 2u);
    EXPECT_TRUE(parent.textLines[0] == "lead");
    EXPECT_TRUE(parent.textLines[1] == "tail");
    // The list belongs to the test and not to an NXMLFile, so the element parsed into it is
    // deleted here.
    delete list[0];
}

TEST(NXMLFile, LoadsPlainFilesAndLeavesMissingOnesEmpty) {
    TempFolder const temp("vork_xml");
    ASSERT_TRUE(temp.IsValid());
    std::string const path = temp.Join("a.xml");
    WriteFileBytes(path, "<a><b/></a>");
    NXMLFile file;
    EXPECT_TRUE(file.LoadXMLFile(path.c_str(), true));
    ASSERT_EQ(file.elements.count, 1u);
    EXPECT_FALSE(file.LoadXMLFile(temp.Join("missing.xml").c_str(), true));
    // A failed load also removes the elements of the earlier one, so no old content can be taken
    // for the new file's.
    EXPECT_EQ(file.elements.count, 0u);
}

TEST(NXMLFile, StrictCheckNamesTheFirstFaultyLine) {
    // Several of these texts are accepted by the reader, such as an unquoted value. A mismatched
    // closing tag is reported on its own line, but an element that is never closed on the line
    // where it opens.
    struct Case {
        char const* text;
        int line;  // 0: well-formed
    } const cases[] = {
        {"<?xml version=\"1.0\"?>\n<!-- c -->\n<a x=\"1\" y='2' bare>\n  <b/>text &amp; &#65;\n</a>\n", 0},
        {"\xEF\xBB\xBF<a/>", 0},
        {"<a>\n<b>\n</a>", 3},                 // mismatched closing tag
        {"<a>\n<b/>\n", 1},                    // never closed
        {"<a/>\n</b>", 2},                     // no open element
        {"<a>\n  x & y\n</a>", 2},             // bare '&'
        {"<a v=\"1 < 2\"/>", 1},               // '<' in a value
        {"<a>\n<b v=\"1 > 2\"/>\n</a>", 2},    // '>' in a value
        {"<a v=1/>", 1},                       // unquoted value
        {"<a/ >", 1},                          // space inside '/>'
        {"text\n<a/>", 1},                     // outside text
        {"<a>\n<!-- a > b -->\n</a>", 2},     // '>' ends the comment early
        {"<a><![CDATA[x]]></a>", 1},
        {"<a>\n<?pi?>\n</a>", 2},             // counted as an opening tag by the reader
        {"<a v='1' v='2'/>", 1},
        {"<a v='1\n", 1},
        {"<r>\n<a->x</a->\n</r>", 2},       // "->" reads as a comment's end
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at -1, which is no valid line, so a fault reported without setting the line fails
        // the comparison.
        int line = -1;
        NString error;
        bool const ok = NXMLFile::CheckXMLText(c.text, static_cast<int>(strlen(c.text)), line, error);
        EXPECT_EQ(ok, c.line == 0) << error.text;
        if (c.line != 0) {
            EXPECT_EQ(line, c.line) << error.text;
            EXPECT_GT(error.length, 0);
        }
    }
    // A zero byte ends what the reader sees: the check says where.
    std::string const cut("<a/>\n\0<b/>", 10);
    int line = 0;
    NString error;
    EXPECT_FALSE(NXMLFile::CheckXMLText(cut.data(), static_cast<int>(cut.size()), line, error));
    EXPECT_EQ(line, 2);
}

TEST(NXMLFile, StrictCheckRefusesNestingTheReaderWouldCut) {
    std::string text;
    // One tag per line makes the line number equal to the nesting level.
    for (int i = 0; i < NXMLFile::kMaxElementDepth; ++i) text += "<n>\n";
    for (int i = 0; i < NXMLFile::kMaxElementDepth; ++i) text += "</n>\n";
    int line = 0;
    NString error;
    EXPECT_FALSE(NXMLFile::CheckXMLText(text.data(), static_cast<int>(text.size()), line, error));
    EXPECT_EQ(line, NXMLFile::kMaxElementDepth);  // the first element the reader would keep without content

    // One level less is read whole, and passes.
    std::string const inner = text.substr(4, text.size() - 9);
    // Cutting 4 characters from the front and 5 from the end removes exactly the outermost opening
    // and closing tags with their line breaks, which leaves kMaxElementDepth - 1 levels.
    EXPECT_TRUE(NXMLFile::CheckXMLText(inner.data(), static_cast<int>(inner.size()), line, error)) << error.text;
}
