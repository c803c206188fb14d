/*
 * Checks how clipboard text is read, cut down to a code and written, first against a replaceable
 * text source and then through SDL's own clipboard. The fixture routes reads to a global string,
 * so a test fills that string and then calls the function it examines. The tests without the
 * fixture use the platform path and depend on SDL's video state: one starts video on the dummy
 * driver and stops it again, the other needs it stopped.
 */
#include "NClipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

#include <cstdlib>
#include <string>

namespace {

std::string gClipboard;

// The size is passed along, so a zero byte inside the string reaches the code under test instead
// of ending the text.
NString FixedClipboard() { return NString::FromBytes(gClipboard.data(), static_cast<int>(gClipboard.size())); }

// Copies by length, not up to the terminator, so results holding a zero byte compare whole.
std::string ToStd(NString const& s) { return std::string(s.text, static_cast<size_t>(s.length)); }

class NClipboardCodeTest : public ::testing::Test {
protected:
    void SetUp() override { SetClipboardTextSource(FixedClipboard); }
    void TearDown() override {
        // Null takes the fixed source out again, so the tests without this fixture reach the
        // platform's clipboard.
        SetClipboardTextSource(nullptr);
        gClipboard.clear();
    }
};

}  // namespace

// Blanks at both ends are trimmed before the length is judged: the second case holds 2 + 29 + 2 =
// 33 bytes and still gives its 29. The hyphens must stand at offsets 5, 11, 17 and 23.
TEST_F(NClipboardCodeTest, AcceptsOnlyTwentyNineBytesWithTheFourHyphens) {
    struct Case { std::string clipboard; std::string code; };
    Case const cases[] = {
        {"ABCDE-FGHIJ-KLMNO-PQRST-UVWXY", "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY"},
        {"  ABCDE-FGHIJ-KLMNO-PQRST-UVWXY\r\n", "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY"},
        {"\n\tABCDE-FGHIJ-KLMNO-PQRST-    X\t", "ABCDE-FGHIJ-KLMNO-PQRST-    X"},
        {"ABCDE-FGHIJ-KLMNO-PQRST-     ", ""},  // the trailing blanks are trimmed away: 24 bytes left
        {"a b c-d e f-g h i-j k l-m n o", "a b c-d e f-g h i-j k l-m n o"},  // group characters may be anything
        {"-----------------------------", "-----------------------------"},
        {"ABCDE-FGHIJ-KLMNO-PQRST-UVWX", ""},     // 28
        {"ABCDE-FGHIJ-KLMNO-PQRST-UVWXYZ", ""},   // 30
        {"ABCDEXFGHIJ-KLMNO-PQRST-UVWXY", ""},    // letter at 5
        {"ABCDE-FGHIJXKLMNO-PQRST-UVWXY", ""},    // letter at 11
        {"ABCDE-FGHIJ-KLMNOXPQRST-UVWXY", ""},    // letter at 17
        {"ABCDE-FGHIJ-KLMNO-PQRSTXUVWXY", ""},    // letter at 23
        {"ABCD-EFGHIJ-KLMNO-PQRST-UVWXY", ""},    // hyphen one place early
        {"", ""},
        {"   \r\n ", ""},
        {std::string("ABCDE-FGHIJ-KL\0NO-PQRST-UVWXY", 29), std::string("ABCDE-FGHIJ-KL\0NO-PQRST-UVWXY", 29)},
        {std::string(100000, '-'), ""},
    };
    for (Case const& c : cases) {
        gClipboard = c.clipboard;
        NString const code = GetClipboardCode(nullptr);
        EXPECT_EQ(ToStd(code), c.code) << "clipboard \"" << c.clipboard.substr(0, 40) << "\"";
        // Holds for refused text as well: the empty result still has a terminator to read.
        EXPECT_EQ(code.text[code.length], '\0');
    }
}

TEST_F(NClipboardCodeTest, TextComesFromTheInstalledSource) {
    gClipboard = "hello";
    EXPECT_EQ(ToStd(GetClipboardText(nullptr)), "hello");
}

TEST(NClipboard, RoundTripsThroughThePlatformClipboard) {
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "dummy");  // later tests need the real display
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video cannot start: " << SDL_GetError();
    EXPECT_TRUE(SetClipboardText(nullptr, NString("  VWXYZ-12345-ABCDE-67890-QRSTU \n")));
    EXPECT_EQ(ToStd(GetClipboardText(nullptr)), "  VWXYZ-12345-ABCDE-67890-QRSTU \n");
    EXPECT_EQ(ToStd(GetClipboardCode(nullptr)), "VWXYZ-12345-ABCDE-67890-QRSTU");
    EXPECT_TRUE(SetClipboardText(nullptr, NString("not a code")));
    EXPECT_EQ(ToStd(GetClipboardCode(nullptr)), "");
    EXPECT_TRUE(SetClipboardText(nullptr, NString()));
    EXPECT_EQ(ToStd(GetClipboardText(nullptr)), "");
    // Balances the SDL_InitSubSystem above; with video left running, the next test would skip
    // itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(NClipboard, WithoutVideoTheClipboardIsEmpty) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video is running in this process";
    EXPECT_EQ(ToStd(GetClipboardText(nullptr)), "");
    EXPECT_EQ(ToStd(GetClipboardCode(nullptr)), "");
    EXPECT_FALSE(SetClipboardText(nullptr, NString("x")));
}
