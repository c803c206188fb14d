/*
 * Checks how ini text is cut into entries, each reported through a callback with its section, key
 * and value. Parse runs the parser over a string and Collect copies what arrives into a vector,
 * which the tests then compare with the expected entries. The cases cover separators, trimming,
 * comments, line ends, headers, very long items and where the text stops. The last test covers the
 * variant that fills a nested map instead of calling back.
 */
#include "NINIParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The flag keeps a null section, meaning no header seen yet, apart from a header with an empty
// name; the string alone would be "" for both.
struct Entry {
    bool hasSection;
    std::string section;
    std::string key;
    std::string value;
};

// The user pointer must be the vector given to Parse. Key and value go straight into std::string,
// so they must not be null; only the section may be.
void Collect(char const* section, char const* key, char const* value, void* user) {
    auto* entries = static_cast<std::vector<Entry>*>(user);
    entries->push_back(Entry{section != nullptr, section != nullptr ? section : "", key, value});
}

// The explicit length lets a zero byte inside the text reach the parser instead of ending the
// string early.
std::vector<Entry> Parse(std::string const& text) {
    std::vector<Entry> entries;
    NINIParser parser;
    parser.Parse(text.data(), static_cast<int>(text.size()), Collect, &entries);
    return entries;
}

}  // namespace

TEST(NINIParser, LinesGiveTheirKeyAndTrimmedValueOrNothing) {
    // The first '=' or ':' splits the line, so "x=y=z" gives key "x" and value "y=z". A ';' makes
    // a comment only as the first character after leading blanks; later it belongs to the key. A
    // line without a separator gives nothing, while an empty key or value is still an entry.
    struct Case {
        char const* line;
        bool gives;
        char const* key;
        char const* value;
    } const cases[] = {
        {"a = 1", true, "a", "1"},
        {"b:2", true, "b", "2"},
        {"  c  :  three words  ", true, "c", "three words"},
        {"d", false, "", ""},
        {"  ;e=5", false, "", ""},
        {"x=y=z", true, "x", "y=z"},
        {"=v", true, "", "v"},
        {"k=", true, "k", ""},
        {"k ; not a comment = v", true, "k ; not a comment", "v"},
        {"\tt\t=\tv\t", true, "t", "v"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<Entry> const entries = Parse(c.line);
        if (!c.gives) {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        // Fatal, because the checks below index the first entry.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_FALSE(entries[0].hasSection);
        EXPECT_EQ(entries[0].key, c.key);
        EXPECT_EQ(entries[0].value, c.value);
    }
}

TEST(NINIParser, ByteOrderMarkIsNotPartOfTheFirstSection) {
    // The mark's three bytes stand before the '['. Were they kept, the header would not begin its
    // line.
    std::vector<Entry> const entries = Parse("\xEF\xBB\xBF[General]\r\nk=v\r\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].hasSection);
    EXPECT_EQ(entries[0].section, "General");
}

TEST(NINIParser, LineEndsOfEveryKindGiveTheSameEntries) {
    // This text has no final line end, so its last entry is closed by the end of the text. The
    // empty lines in all three variants must add no entry.
    std::vector<Entry> const lf = Parse("[S]\na=1\n\n\nb=2");
    std::vector<Entry> const crlf = Parse("[S]\r\na=1\r\n\r\nb=2\r\n");
    std::vector<Entry> const cr = Parse("[S]\ra=1\r\rb=2\r");
    for (auto const* entries : {&lf, &crlf, &cr}) {
        ASSERT_EQ(entries->size(), 2u);
        EXPECT_EQ((*entries)[0].section, "S");
        EXPECT_EQ((*entries)[0].key, "a");
        EXPECT_EQ((*entries)[1].key, "b");
        EXPECT_EQ((*entries)[1].value, "2");
    }
}

TEST(NINIParser, SectionNamesAreTakenAsWritten) {
    std::vector<Entry> const entries = Parse("k0=0\n[ S ]\nk1=1\n[Open\nk2=2\n[H]x=1\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_FALSE(entries[0].hasSection);
    EXPECT_EQ(entries[1].section, " S ");  // not trimmed
    EXPECT_EQ(entries[2].section, "Open");  // no ']': to the end of the line
    // A header holding a separator starts its section and is an entry of it, brackets included.
    EXPECT_EQ(entries[3].section, "H");
    EXPECT_EQ(entries[3].key, "[H]x");
    EXPECT_EQ(entries[3].value, "1");
}

TEST(NINIParser, ItemsLongerThanTheScratchBuffersArriveWhole) {
    std::string const longKey(100, 'k');
    std::string const longValue(300, 'v');
    std::string const longSection(200, 's');
    // A short entry follows the long one to show that nothing of the longer key or value is left
    // over and that the long section name still applies. The 5000-character pair then repeats the
    // demand at a far greater length.
    std::string text = "[" + longSection + "]\n" + longKey + " = " + longValue + "\nshort=1\n" + std::string(5000, 'w') + "=" +
                       std::string(5000, 'x') + "\n";
    std::vector<Entry> const entries = Parse(text);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].section, longSection);
    EXPECT_EQ(entries[0].key, longKey);
    EXPECT_EQ(entries[0].value, longValue);
    EXPECT_EQ(entries[1].key, "short");
    EXPECT_EQ(entries[1].section, longSection);
    EXPECT_EQ(entries[2].key, std::string(5000, 'w'));
    EXPECT_EQ(entries[2].value, std::string(5000, 'x'));
}

TEST(NINIParser, ZeroByteOrLengthEndsTheText) {
    // The count of 12 is needed: built from the literal alone, the string would stop at the zero
    // byte. The parser must stop there too, so "c=3" is not reported.
    std::string const text("a=1\nb=2\0c=3\n", 12);
    EXPECT_EQ(Parse(text).size(), 2u);

    std::vector<Entry> entries;
    NINIParser parser;
    // Six characters leave "a=1", a line end and "b=", so the second key arrives with an empty
    // value.
    parser.Parse("a=1\nb=2", 6, Collect, &entries);  // cut inside the second line
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].value, "");

    entries.clear();
    // Null text and lengths of zero or less must return without calling back; the vector was
    // emptied so that any call would show.
    parser.Parse(nullptr, 10, Collect, &entries);
    parser.Parse("a=1", 0, Collect, &entries);
    parser.Parse("a=1", -4, Collect, &entries);
    EXPECT_TRUE(entries.empty());
}

TEST(NINIParser, ParseToStringMapKeepsTheLastValueOfAKey) {
    // The outer key is the section name and the inner key the entry's key. Entries before the
    // first header go under an empty section name, which makes three sections with A and B.
    NUtilMap<NUtilMap<NString, NString>, NString> map;
    NINIParser parser;
    char const text[] = "top=1\n[A]\nk=1\nk=2\n[B]\nK=3\n";
    parser.ParseToStringMap(text, static_cast<int>(sizeof(text) - 1), map);
    EXPECT_EQ(map.count, 3u);
    EXPECT_TRUE(map[NString("")][NString("top")] == "1");
    EXPECT_TRUE(map[NString("A")][NString("k")] == "2");
    EXPECT_TRUE(map[NString("B")][NString("K")] == "3");
    EXPECT_FALSE(map[NString("B")].contains(NString("k")));  // compared as written
}
