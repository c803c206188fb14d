/*
 * Follows a console line from text to effect: it is split into tokens, its first token is looked
 * up in a command map, and the handler found there is run or the name is offered for completion.
 * Parsing of a resolution such as 1280x720 is checked separately. The tokens are bare pointers
 * into storage that a later tokenizing call changes, so helpers copy them into strings before the
 * next call. The map tests record handler calls in file-wide variables that the fixture clears.
 */
#include "ConsoleCommandData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NGameConsole.h"

namespace {

// Copies the tokens into strings before the last call empties the vector, so the result stays
// valid afterwards. The tokenizer's return value goes to separated when the caller asks for it.
std::vector<std::string> Tokens(char const* text, bool* separated = nullptr) {
    NUtilVector<char*> tokens;
    bool const result = TokenizeConsoleLine(text, tokens);
    if (separated != nullptr) *separated = result;
    std::vector<std::string> out;
    for (uint32_t i = 0; i < tokens.count; ++i) out.push_back(tokens[i]);
    TokenizeConsoleLine("", tokens);
    return out;
}

TEST(TokenizeConsoleLine, SplitsAtSeparatorsAndKeepsQuotedTextWhole) {
    struct Case {
        char const* text;
        std::vector<std::string> tokens;
        bool separated;
    };
    // The flag tells whether a separator or a closing quote has followed a token: "se" may still
    // be growing, while "set " is a finished word. Completion matches differently in the two
    // cases.
    Case const cases[] = {
        {"se", {"se"}, false},
        {"set ", {"set"}, true},
        {"set a", {"set", "a"}, true},
        {"  \t set", {"set"}, false},  // leading separators do not count
        {"set \"a b\" c", {"set", "a b", "c"}, true},
        {"say 'it \"is\" so'", {"say", "it \"is\" so"}, true},
        {"echo \"never closed here", {"echo", "never closed here"}, true},
        {"\"quoted\"", {"quoted"}, true},     // a closing quote separates
        {"a\"\"b", {"a\"\"b"}, false},          // a quote inside a word is part of it
        {"x \"\" y", {"x", "", "y"}, true},     // an empty quoted token is a token
        {"one\ttwo\nthree\vfour\ffive\rsix", {"one", "two", "three", "four", "five", "six"}, true},
        {" \t\r\n", {}, false},
        {"", {}, false},
    };
    for (Case const& c : cases) {
        // Starts as the opposite of the expected flag, so a value that was never written cannot
        // pass.
        bool separated = !c.separated;
        EXPECT_EQ(Tokens(c.text, &separated), c.tokens) << c.text;
        EXPECT_EQ(separated, c.separated) << c.text;
    }
}

TEST(TokenizeConsoleLine, TheBufferGrowsForTextsLongerThanAConsoleLine) {
    std::string text;
    std::vector<std::string> expected;
    // The 300 words take 1990 characters, and their trailing spaces bring the line to 2290.
    for (int i = 0; i < 300; ++i) {
        std::string const word = "word" + std::to_string(i);
        text += word + " ";
        expected.push_back(word);
    }
    EXPECT_EQ(Tokens(text.c_str()), expected);
    std::string const huge(100000, 'z');
    EXPECT_EQ(Tokens(huge.c_str()), std::vector<std::string>{huge});
    // A short line after a long one sees none of it.
    EXPECT_EQ(Tokens("short"), std::vector<std::string>{"short"});
}

TEST(TokenizeConsoleLine, ATokenHandedBackInIsReadBeforeTheBufferChanges) {
    NUtilVector<char*> tokens;
    TokenizeConsoleLine("first second", tokens);
    // This pointer leads into the storage the next call fills, so that call must finish reading
    // its input before it overwrites anything.
    char* const second = tokens[1];
    TokenizeConsoleLine(second, tokens);
    ASSERT_EQ(tokens.count, 1u);
    EXPECT_STREQ(tokens[0], "second");
    TokenizeConsoleLine("", tokens);
    EXPECT_EQ(tokens.count, 0u);
}

int sCalls = 0;
std::vector<std::string> sSeen;
// Keeps copies, since the token pointers do not outlast the line. The handler receives the whole
// line, with the command name as the first token.
void Record(NUtilVector<char*>& tokens, void* reserved) {
    ++sCalls;
    sSeen.clear();
    for (uint32_t i = 0; i < tokens.count; ++i) sSeen.push_back(tokens[i]);
    EXPECT_EQ(reserved, nullptr);
}
// Only its address matters: the re-registration test compares handler pointers and does not call
// it.
void Other(NUtilVector<char*>&, void*) { sCalls += 100; }

class ConsoleCommandMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        sCalls = 0;
        sSeen.clear();
        // The names overlap on purpose: "set" also occurs inside "reset", "setres", "unset",
        // "resetall" and "unsetall", which lets substring and exact matching give different
        // results.
        for (char const* name : {"set", "reset", "setres", "unset", "resetall", "unsetall", "show", "quit"}) {
            AddConsoleCommand(map, NHashedString(name), &Record, NString(""), false);
        }
        AddConsoleCommand(map, NHashedString("steaminfo"), &Record, NString(""), true);
    }
    // Writes each match as name@offset, the offset being where the typed word starts in the name:
    // "res" in "setres" gives setres@3. Sorting frees the tests from the order of the map.
    std::vector<std::string> MatchNames(char const* text, bool devMode, int* wordLength = nullptr) {
        NUtilVector<ConsoleCommandMatch> out;
        int const n = BuildConsoleCommandMatches(map, text, devMode, out);
        if (wordLength != nullptr) *wordLength = n;
        std::vector<std::string> names;
        for (uint32_t i = 0; i < out.count; ++i) names.push_back(std::string(out[i].name.GetString()) + "@" + std::to_string(out[i].offset));
        std::sort(names.begin(), names.end());
        return names;
    }
    ConsoleCommandMap map;
};

TEST_F(ConsoleCommandMapTest, LinesRunTheirCommandIgnoringCaseAndUnknownNamesArePrinted) {
    NGameConsole console;
    NUtilVector<char*> tokens;
    TokenizeConsoleLine("SeT Video FXAA 2", tokens);
    EXPECT_TRUE(RunConsoleCommand(map, tokens, &console));
    TokenizeConsoleLine("", tokens);
    EXPECT_EQ(sCalls, 1);
    EXPECT_EQ(sSeen, (std::vector<std::string>{"SeT", "Video", "FXAA", "2"}));

    TokenizeConsoleLine("frobnicate now", tokens);
    EXPECT_FALSE(RunConsoleCommand(map, tokens, &console));
    TokenizeConsoleLine("", tokens);
    EXPECT_EQ(sCalls, 1);
    EXPECT_STREQ(console.GetOutputLine(23), "command \"frobnicate\" unrecognized");

    NUtilVector<char*> none;
    EXPECT_FALSE(RunConsoleCommand(map, none, &console));  // a line of separators names nothing
}

TEST_F(ConsoleCommandMapTest, RegisteringANameAgainKeepsTheLastRegistration) {
    // Names compare without case, so "SET" lands on the existing "set" entry and replaces its
    // handler, usage and developer flag together.
    AddConsoleCommand(map, NHashedString("SET"), &Other, NString("[section] variable value"), true);
    auto const* entry = map.find(NHashedString("set"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value.handler, &Other);
    EXPECT_TRUE(entry->value.devOnly);
    EXPECT_STREQ(entry->value.usage.GetString(), "[section] variable value");
}

TEST_F(ConsoleCommandMapTest, CompletionFindsNamesContainingTheWordOrExactlyTheSeparatedWord) {
    int word = -1;
    EXPECT_EQ(MatchNames("res", false, &word), (std::vector<std::string>{"reset@0", "resetall@0", "setres@3"}));
    EXPECT_EQ(word, 3);
    EXPECT_EQ(MatchNames("SE", false), (std::vector<std::string>{"reset@2", "resetall@2", "set@0", "setres@0", "unset@2", "unsetall@2"}));
    // The trailing space ends the word, so only the exact name matches and "setres" drops out. The
    // returned length is still 3, without the space.
    EXPECT_EQ(MatchNames("set ", false, &word), (std::vector<std::string>{"set@0"}));
    EXPECT_EQ(word, 3);
    EXPECT_EQ(MatchNames("set a b", false), (std::vector<std::string>{"set@0"}));
    EXPECT_EQ(MatchNames("resetallx", false), std::vector<std::string>{});  // longer than every name
    EXPECT_EQ(MatchNames("   ", false, &word), std::vector<std::string>{});
    EXPECT_EQ(word, 0);
}

TEST_F(ConsoleCommandMapTest, DevOnlyCommandsAreOfferedOnlyInDevModeButRunEitherWay) {
    EXPECT_EQ(MatchNames("steam", false), std::vector<std::string>{});
    EXPECT_EQ(MatchNames("steam", true), (std::vector<std::string>{"steaminfo@0"}));
    NUtilVector<char*> tokens;
    TokenizeConsoleLine("steaminfo", tokens);
    // Running does not look at the developer flag; only completion does. The console may be null
    // here because the name is found and nothing has to be printed.
    EXPECT_TRUE(RunConsoleCommand(map, tokens, nullptr));
    TokenizeConsoleLine("", tokens);
    EXPECT_EQ(sCalls, 1);
}

TEST(ParseResolution, ReadsWidthSeparatorAndHeight) {
    struct Case {
        char const* text;
        bool ok;
        int width;
        int height;
    };
    // One separator is taken right after the width, and spaces before the height are then skipped.
    // So "1280x 720" parses, but in " 1280 x 720" the space is the separator and the height starts
    // at "x". The literal with \xD7 is split in two because the hex escape would otherwise swallow
    // the digits 600.
    Case const cases[] = {
        {"1280x720", true, 1280, 720},
        {" 1280x720", true, 1280, 720},
        {" 1280 720", true, 1280, 720},
        {"1920X1080", true, 1920, 1080},
        {"800\xD7" "600", true, 800, 600},
        {"1280x720 and then anything", true, 1280, 720},  // the rest is not examined
        {"1280x 720", true, 1280, 720},
        {" 1280 x 720", false, 0, 0},  // the space already was the separator
        {"x720", false, 0, 0},
        {"1280x", false, 0, 0},
        {"1280", false, 0, 0},
        {"12a0x720", false, 0, 0},
        {"-1280x720", false, 0, 0},
        {"", false, 0, 0},
        {"99999999999999999999x5", true, 2147483647, 5},  // held to the int range, never overflowing
    };
    for (Case const& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(ParseResolution(c.text, width, height), c.ok) << c.text;
        // The outputs are compared only after success; what a failed parse leaves in them is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        }
    }
    int w = 0;
    int h = 0;
    EXPECT_FALSE(ParseResolution(nullptr, w, h));
}

}  // namespace
