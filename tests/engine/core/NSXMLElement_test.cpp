/*
 * Pins down how a lenient XML reader turns text into a tree of elements with attributes, children
 * and one text each. Parse fills the element it is called on as a container, so the document's
 * top-level elements become its Children, and lookups by name go down from there. Malformed input
 * raises no error: reading stops early and keeps what was gathered, so the tests compare counts
 * and contents. Further cases cover repeated tags, truncated text, extreme nesting, deep copies
 * and the cursor helpers.
 */
#include "NSXMLElement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The returned element stands for the document, not for its first tag, so callers look up even the
// outermost tag in Children.
NSXMLElement Parse(char const* text) {
    NSXMLElement root;
    root.Parse(text);
    return root;
}

// Builds the string from the stored length instead of the terminator, so a wrong length shows up
// as a mismatch.
std::string TextOf(NString const& s) { return std::string(s.text, static_cast<size_t>(s.length)); }

// The reply of a service handshake, as the events client walks it.
TEST(NSXMLElementTest, ReadsAServiceReplyByNames) {
    NSXMLElement const root = Parse(
        "<?xml version=\"1.0\"?><tembrel version='2'><temb_action key=\"k-42\" ok=yes>done</temb_action>"
        "<temb_event url=\"http://x/y?a=1&amp;b=2\"/></tembrel>");
    // The XML declaration leaves no child behind. This has to hold before the lookups below,
    // because a missing name gives an empty element and would only show up as empty strings.
    ASSERT_EQ(root.Children.count, 1u);
    EXPECT_EQ(root.Attributes.count, 0u);
    EXPECT_EQ(TextOf(root.Text), "");
    NSXMLElement const& service = root.Children[NString("tembrel")];
    EXPECT_EQ(TextOf(service.Attributes[NString("version")]), "2");
    NSXMLElement const& action = service.Children[NString("temb_action")];
    EXPECT_EQ(TextOf(action.Attributes[NString("key")]), "k-42");
    EXPECT_EQ(TextOf(action.Attributes[NString("ok")]), "yes");
    EXPECT_EQ(TextOf(action.Text), "done");
    // References stay as written.
    EXPECT_EQ(TextOf(service.Children[NString("temb_event")].Attributes[NString("url")]), "http://x/y?a=1&amp;b=2");
    // Missing names come out empty, never failing.
    EXPECT_EQ(TextOf(root.Children[NString("nothing")].Children[NString("deeper")].Attributes[NString("key")]), "");
}

TEST(NSXMLElementTest, TopLevelElementsAreReadOnlyWhileEachFollowsTheLastDirectly) {
    struct Case {
        char const* text;
        unsigned topLevel;
    };
    // After one top-level element the next must begin at the very next character. In "<a/>\n<b/>"
    // the line break is met where '<' is required, so b is never read and the count stays 1.
    Case const cases[] = {
        {"<a/><b/><c/>", 3},
        {" <a/>", 0},                // a leading blank ends the parse
        {"<?xml?>\n<a/>", 0},        // a line break after the declaration
        {"<a/>\n<b/>", 1},           // a line break after a top-level element
        {"<!-- note --><a/>", 1},    // comments are skipped
        {"<!DOCTYPE x><a></a><b/>", 2},
        {"</x><a/>", 0},             // an end tag ends the document's content
        {"", 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Parse(c.text).Children.count, c.topLevel) << c.text;
    }
}

TEST(NSXMLElementTest, AnElementKeepsOnlyItsLastTextRun) {
    struct Case {
        char const* text;
        char const* expected;
    };
    // Each run between two pieces of markup overwrites the previous text after its leading blanks
    // are skipped. In "<a>one<b/>\n</a>" the second run is only a line break, so "one" is replaced
    // by an empty text.
    Case const cases[] = {
        {"<a>  first</a>", "first"},                 // leading blanks dropped
        {"<a>text  </a>", "text  "},                 // trailing ones kept
        {"<a>one<b/>two</a>", "two"},                // the second run replaces the first
        {"<a>one<b/>\n</a>", ""},                    // a second run of blanks empties it
        {"<a>one<!-- c -->two</a>", "two"},
        {"<a>x &lt; y</a>", "x &lt; y"},             // no entity decoding
        {"<a>unterminated", "unterminated"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TextOf(Parse(c.text).Children[NString("a")].Text), c.expected) << c.text;
    }
}

TEST(NSXMLElementTest, RepeatedSiblingTagKeepsTheSecondOccurrence) {
    // The first item has an extra attribute and a child that the second lacks. Neither may
    // survive, which shows that the later element replaces the earlier one whole instead of being
    // merged into it.
    NSXMLElement const root = Parse("<r><item id=\"1\" extra=\"e\">one<sub/></item><item id=\"2\">two</item></r>");
    NSXMLElement const& r = root.Children[NString("r")];
    ASSERT_EQ(r.Children.count, 1u);
    NSXMLElement const& item = r.Children[NString("item")];
    EXPECT_EQ(TextOf(item.Attributes[NString("id")]), "2");
    EXPECT_FALSE(item.Attributes.contains(NString("extra")));
    EXPECT_EQ(item.Children.count, 0u);
    EXPECT_EQ(TextOf(item.Text), "two");
}

TEST(NSXMLElementTest, AttributeListStopsAtTheFirstAttributeThatFails) {
    struct Case {
        char const* text;
        char const* present;  // attributes expected, comma-separated
        // One name that must not be stored, or an empty string when the case has nothing to check
        // here.
        char const* absent;
    };
    Case const cases[] = {
        {"<a x=\"1\" y=\"\" z=\"3\"/>", "x", "z"},   // empty value
        {"<a x=\"1\" flag z=\"3\"/>", "x", "z"},     // name without '='
        {"<a x = '1' y=\"2\"/>", "x,y", ""},         // blanks around '='
        {"<a x=1 y=2>", "x,y", ""},                  // unquoted values
    };
    for (Case const& c : cases) {
        NSXMLElement root = Parse(c.text);
        NSXMLElement const& a = root.Children[NString("a")];
        NUtilVector<NString> names;
        // "x,y" becomes two names, each of which must be present.
        NString(c.present).Split(NString(","), names);
        for (uint32_t i = 0; i < names.count; ++i) EXPECT_TRUE(a.Attributes.contains(names[i])) << c.text << " " << names[i].text;
        if (c.absent[0] != '\0') {
            EXPECT_FALSE(a.Attributes.contains(NString(c.absent))) << c.text;
        }
    }
}

// A value ends only at the kind of quote that opened it, so the other kind passes through as
// ordinary text.
TEST(NSXMLElementTest, QuotesOfEitherKindHoldTheOtherKind) {
    NSXMLElement root = Parse("<a s='say \"hi\"' d=\"it's\"/>");
    NSXMLElement const& a = root.Children[NString("a")];
    EXPECT_EQ(TextOf(a.Attributes[NString("s")]), "say \"hi\"");
    EXPECT_EQ(TextOf(a.Attributes[NString("d")]), "it's");
}

TEST(NSXMLElementTest, SelfClosingElementWithBlankBeforeSlashIsEmpty) {
    // The blank makes the reader look for another attribute and find the slash. It has to close
    // the element there, or "after" would be taken as text of a instead of r.
    NSXMLElement const root = Parse("<r><a x=\"1\" />after</r>");
    NSXMLElement const& r = root.Children[NString("r")];
    NSXMLElement const& a = r.Children[NString("a")];
    EXPECT_EQ(TextOf(a.Attributes[NString("x")]), "1");
    EXPECT_EQ(TextOf(a.Text), "");
    EXPECT_EQ(TextOf(r.Text), "after");  // the text after the empty element belongs to its parent
}

TEST(NSXMLElementTest, NamesAreCaseSensitive) {
    NSXMLElement const root = Parse("<A/><a k='1' K='2'/>");
    // A and a are separate keys. Were case ignored, the second would replace the first and the
    // count would be 1.
    EXPECT_EQ(root.Children.count, 2u);
    EXPECT_EQ(TextOf(root.Children[NString("a")].Attributes[NString("K")]), "2");
}

TEST(NSXMLElementTest, NullAndTruncatedTextsStopAtTheirEnd) {
    NSXMLElement empty;
    // A null text is accepted and leaves the element without children.
    empty.Parse(nullptr);
    EXPECT_EQ(empty.Children.count, 0u);

    // Each ends inside a construct; the reader must stop at the terminator (the sanitizer sees any overrun).
    char const* const truncated[] = {"<", "<!", "<!-- open", "</", "<?xml", "<a", "<a ", "<a x", "<a x=", "<a x='open", "<a x=\"1\"", "<a/", "<a>text<"};
    for (char const* text : truncated) {
        std::string const exact(text);  // heap copy of exactly the text and its terminator
        NSXMLElement root;
        root.Parse(exact.c_str());
    }
    // A quoted value with no closing quote runs to the end of the text and is still stored.
    EXPECT_EQ(TextOf(Parse("<a x='open").Children[NString("a")].Attributes[NString("x")]), "open");
}

TEST(NSXMLElementTest, DeepNestingEndsTheReadingInsteadOfTheStack) {
    std::string text;
    // None of these tags is closed, so every one would nest inside the one before. A reader that
    // recursed without a limit would exhaust the call stack.
    int const depth = 100000;
    for (int i = 0; i < depth; ++i) text += "<e>";
    NSXMLElement root;
    root.Parse(text.c_str());
    int levels = 0;
    NSXMLElement const* e = &root;
    while (e->Children.count == 1) {
        // With exactly one child, the root node of the map is that child, so no name lookup is
        // needed to descend.
        e = &e->Children.root->value;
        ++levels;
    }
    // The outer container is not counted: levels is the number of nested e elements kept, and tags
    // beyond the limit are dropped.
    EXPECT_EQ(levels, NSXMLElement::kMaxDepth);
}

TEST(NSXMLElementTest, CopyingAnElementCopiesItsSubtree) {
    NSXMLElement copy;
    {
        // The source is destroyed at the end of this block, before the copy is read. Nodes shared
        // between the two would then be used after being freed.
        NSXMLElement const root = Parse("<a k='v'><b>t</b></a>");
        copy = root;
    }
    EXPECT_EQ(TextOf(copy.Children[NString("a")].Children[NString("b")].Text), "t");
    EXPECT_EQ(TextOf(copy.Children[NString("a")].Attributes[NString("k")]), "v");
}

TEST(NSXMLElementTest, CursorHelpersStopAtTheTerminator) {
    char const text[] = " \t\r\n\v\fx<";
    // Six blanks, including vertical tab and form feed, stand before the x at index 6.
    EXPECT_EQ(NSXMLElement::SkipBlanks(text), text + 6);
    EXPECT_EQ(NSXMLElement::SkipTo(text, '<'), text + 7);
    // There is no '>' in the text, so the cursor comes to rest on the terminator at index 8 and
    // not beyond it.
    EXPECT_EQ(NSXMLElement::SkipTo(text, '>'), text + 8);
}

}  // namespace
