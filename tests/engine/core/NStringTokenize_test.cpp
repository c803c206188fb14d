/*
 * Tests splitting a line of script-like text into words, numbers, quoted strings and operators.
 * Tokenize fills a list supplied by the caller, while operators are recognised through a static
 * table shared by all strings, so the fixture resets that table around each test. The table is
 * kept longest first because the first matching operator is taken. Characters that fit no token
 * are dropped, but the cursor must still move past them. The last test drives the individual
 * scanners directly to check that cursor.
 */
#include "NString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the tokens into standard strings by their stored length, so expected lists can be
// compared and printed as a whole.
std::vector<std::string> Tokens(char const* text) {
    NUtilVector<NString> tokens;
    NString(text).Tokenize(tokens);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < tokens.count; ++i) out.push_back(std::string(tokens[i].text, static_cast<size_t>(tokens[i].length)));
    return out;
}

// Replaces the shared table for the whole process, so it belongs in tests whose fixture restores
// the default.
void SetOperators(std::vector<char const*> const& operators) {
    NUtilVector<NString> list;
    for (char const* op : operators) list.push(NString(op));
    NString::SetOperatorTokens(list);
}

// Every test starts from the default operator table and leaves it that way.
class NStringTokenize : public ::testing::Test {
protected:
    void SetUp() override { NString::InitOperatorTokens(); }
    void TearDown() override { NString::InitOperatorTokens(); }
};

}  // namespace

TEST_F(NStringTokenize, TokensOfTypicalLines) {
    struct Case { char const* text; std::vector<std::string> tokens; };
    // A minus sign belongs to a number only when one follows it: "-1" is one token, while "a-b"
    // gives three. "&foo;" stays whole up to its semicolon, and '$' is in no table and vanishes,
    // though it still separates a from b.
    Case const cases[] = {
        {"set \"a b\" 5", {"set", "a b", "5"}},
        {"x+=1", {"x", "+=", "1"}},
        {"a<<=b", {"a", "<<=", "b"}},
        {"a**=b**c", {"a", "**=", "b", "**", "c"}},
        {"a==b!=c", {"a", "==", "b", "!=", "c"}},
        {"&foo;bar", {"&foo;", "bar"}},
        {"&amp", {"&amp"}},
        {"a$b", {"a", "b"}},
        {"\"abc def", {"abc def"}},
        {"'it is' \"x\"", {"it is", "x"}},
        {"say \"it's\"", {"say", "it's"}},
        {"  a \t\n b  ", {"a", "b"}},
        {"", {}},
        {"   ", {}},
        {"Self.health", {"Self", ".", "health"}},
        {"f(x, -1)", {"f", "(", "x", ",", "-1", ")"}},
        {"a - b", {"a", "-", "b"}},
        {"a-b", {"a", "-", "b"}},
        {"_name9 9name", {"_name9", "9", "name"}},
        {"h\xC3\xA9", {"h"}},  // bytes outside ASCII start nothing and are dropped
    };
    for (Case const& c : cases) EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
}

TEST_F(NStringTokenize, Numbers) {
    struct Case { char const* text; std::vector<std::string> tokens; };
    // The scan is looser than real number syntax: "2.5.1" and "1x2" stay whole. It is also
    // narrower for hexadecimal: "0xff" is one token, but "0x1F" breaks before the capital F and
    // "0xa" before the a. In "3-2" the minus is taken as a sign, giving "3" and "-2" rather than a
    // subtraction.
    Case const cases[] = {
        {"12", {"12"}},        {"-3", {"-3"}},         {".5", {".5"}},          {"-.5", {"-.5"}},
        {"1.5f", {"1.5f"}},    {"0xff", {"0xff"}},     {"0x1F", {"0x1", "F"}},  {"1.5f2", {"1.5f", "2"}},
        {"3-2", {"3", "-2"}},  {"2.5.1", {"2.5.1"}},   {"1x2", {"1x2"}},        {"1fx", {"1fx"}},
        {"0xa", {"0x", "a"}},  {"12ab", {"12", "ab"}}, {"-x", {"-", "x"}},      {"-.x", {"-", ".", "x"}},
    };
    for (Case const& c : cases) EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
}

TEST_F(NStringTokenize, ReturnsThePieceCount) {
    NUtilVector<NString> tokens;
    // The return value is not the number of tokens. "a+b" gives 1 although it holds three tokens,
    // and "a  b" gives 3 because its two blanks enclose an empty piece. Blanks inside quotes do
    // not count.
    EXPECT_EQ(1, NString("").Tokenize(tokens));
    EXPECT_EQ(1, NString("a+b").Tokenize(tokens));
    EXPECT_EQ(3, NString("a  b").Tokenize(tokens));
    EXPECT_EQ(2, NString("\"a b\" c").Tokenize(tokens));
    EXPECT_EQ(2u, tokens.count);
}

TEST_F(NStringTokenize, ReplacesTheListAndRestoresItsMinimum) {
    NUtilVector<NString> tokens;
    tokens.push(NString("old"));
    tokens.push(NString("older"));
    // Five tokens exceed this minimum, and the caller's setting must still be 1 afterwards, even
    // if it was raised while the list was being filled.
    tokens.setMinAllocLength(1);
    NString("a b c d e").Tokenize(tokens);
    ASSERT_EQ(5u, tokens.count);
    EXPECT_TRUE(tokens[0] == "a");
    EXPECT_EQ(1u, tokens.minAllocLength);
}

TEST_F(NStringTokenize, SourceInsideTheTokenList) {
    NUtilVector<NString> tokens;
    tokens.push(NString("x = 1"));
    // The string being read lives in the list being replaced. Its text has to stay alive until
    // scanning ends, or the scan would read freed memory.
    tokens[0].Tokenize(tokens);
    ASSERT_EQ(3u, tokens.count);
    EXPECT_TRUE(tokens[0] == "x");
    EXPECT_TRUE(tokens[1] == "=");
    EXPECT_TRUE(tokens[2] == "1");
}

TEST_F(NStringTokenize, DefaultTableHasAllOperatorsLongestFirst) {
    NUtilVector<NString> const& table = NString::GetOperatorTokens();
    ASSERT_EQ(49u, table.count);
    // Order matters because the first match wins: if "*" came before "**=", the longer operator
    // would be split into pieces.
    for (uint32_t i = 1; i < table.count; ++i) EXPECT_GE(table[i - 1].length, table[i].length) << i;
    char const* const expected[] = {";", "(", ")", "{", "}", "[", "]", "?", ":", "=", ",", ".", "+", "-", "*", "/", "%",
                                    "**", "+=", "-=", "*=", "/=", "%=", "**=", "++", "--", "&", "|", "^", "~", "<<", ">>",
                                    "&=", "|=", "^=", "~=", "<<=", ">>=", "&&", "||", "^^", "!", "<", ">", "!=", "<=", ">=", "==", "#"};
    for (char const* op : expected) {
        bool found = false;
        for (uint32_t i = 0; i < table.count; ++i) found = found || table[i] == op;
        EXPECT_TRUE(found) << op;
    }
    EXPECT_EQ(3, table[0].length);
}

TEST_F(NStringTokenize, WithoutOperatorTableOperatorsAreDropped) {
    SetOperators({});
    EXPECT_EQ((std::vector<std::string>{"a", "b", "1"}), Tokens("a+=b;1"));
    // The sign of "-1" survives without any table because it is part of the number, whereas the
    // lone minus before x is an operator and disappears.
    EXPECT_EQ((std::vector<std::string>{"-1", "x"}), Tokens("-1 -x"));
}

TEST_F(NStringTokenize, CustomTableIsSortedAndEmptyOperatorsAreIgnored) {
    SetOperators({"", "+", "++"});
    NUtilVector<NString> const& table = NString::GetOperatorTokens();
    // The empty entry stays in the table and is passed over during matching, so the count is 3 and
    // not 2.
    ASSERT_EQ(3u, table.count);
    EXPECT_TRUE(table[0] == "++");
    // An empty operator would match forever without moving; the line still ends.
    EXPECT_EQ((std::vector<std::string>{"a", "++", "+", "b"}), Tokens("a+++b*"));
}

TEST_F(NStringTokenize, InlineImagesAreNotTokens) {
    // Once parsed, the image part yields nothing. Read as plain text, its "hud:a" would add the
    // tokens hud, ':' and a.
    NString const text = NString("go <img>hud:a<img> now").ParseInlineImages();
    NUtilVector<NString> tokens;
    text.Tokenize(tokens);
    ASSERT_EQ(2u, tokens.count);
    EXPECT_TRUE(tokens[0] == "go");
    EXPECT_TRUE(tokens[1] == "now");
}

TEST_F(NStringTokenize, ScannersMoveTheCursor) {
    NString const s("\"ab\"c");
    NUtilVector<NString> tokens;
    int cursor = 0;
    s.ScanQuoted(cursor, s.length, tokens);
    // The cursor stops just past the closing quote: the quotes are at 0 and 3, so the word scan
    // begins at 4, on the c.
    EXPECT_EQ(4, cursor);
    s.ScanWord(cursor, s.length, tokens);
    EXPECT_EQ(5, cursor);
    ASSERT_EQ(2u, tokens.count);
    EXPECT_TRUE(tokens[0] == "ab");
    EXPECT_TRUE(tokens[1] == "c");
    NString const op("$");
    cursor = 0;
    op.ScanOperator(cursor, op.length, tokens);
    // No operator matches '$', yet the cursor moves on by one and no token is added. Without that
    // step a loop over the line would never end.
    EXPECT_EQ(1, cursor);
    EXPECT_EQ(2u, tokens.count);
}
