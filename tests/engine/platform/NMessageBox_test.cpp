#include "NMessageBox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "NCore.h"
#include "NLogger.h"
#include "support/ShownMessageBox.h"
#include "support/TestFiles.h"

namespace {

// A core that logs, so the log file gets the lines too.
class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

class NMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        NLogger::DestroyInstance();
        previousCore = NCore::PeekInstance();
        NCore::SetInstance(&core);
    }
    void TearDown() override {
        NCore::SetInstance(previousCore);
        NLogger::DestroyInstance();
    }

    std::string ReadLog() { return ReadFileBytes(NLogger::GetInstance()->GetLogFilePath().text); }

    ScopedUserDir userDir{"vork_messagebox"};
    LoggingCore core;
    NCore* previousCore = nullptr;
};

}  // namespace

TEST_F(NMessageBoxTest, HeadlessRunsWriteTheMessageToTheLogAndReturn) {
    ScopedEnvVar const headless("VORK_HEADLESS", "1");
    ScopedEnvVar const display("DISPLAY", ":0");  // a display alone does not make a person sit at it
    testing::internal::CaptureStdout();
    ShowMessageBox("Possible deadlock waiting for threads to shut down.", "Quenor", kMessageBoxWarning);
    std::string const console = testing::internal::GetCapturedStdout();

    EXPECT_NE(console.find("Message box (Warning) \"Quenor\": Possible deadlock waiting for threads to shut down.\r\n"), std::string::npos) << console;
    std::string const log = ReadLog();
    EXPECT_NE(log.find("Message box (Warning) \"Quenor\": Possible deadlock waiting for threads to shut down.\r\n"), std::string::npos) << log;
}

TEST_F(NMessageBoxTest, KindNamesTheMessageAndNullTextsShowNothing) {
    ScopedEnvVar const ci("CI", "true");
    struct Case { int kind; char const* name; };
    Case const cases[] = {{kMessageBoxError, "Error"}, {kMessageBoxWarning, "Warning"}, {kMessageBoxInformation, "Information"}, {0, "Message"}, {7, "Message"}};
    for (Case const& c : cases) {
        testing::internal::CaptureStdout();
        ShowMessageBox("text", "title", c.kind);
        std::string const console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find(std::string("Message box (") + c.name + ") \"title\": text"), std::string::npos) << console;
    }

    testing::internal::CaptureStdout();
    ShowMessageBox(nullptr, "title", kMessageBoxError);
    ShowMessageBox("text", nullptr, kMessageBoxError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(NMessageBox, AModalBoxNeedsADisplayAndNoAutomatedRun) {
    struct Case { char const* display; char const* wayland; char const* ci; char const* headless; bool modal; };
    Case const cases[] = {
        {":0", nullptr, nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, nullptr, true},
        {nullptr, nullptr, nullptr, nullptr, false},
        {"", "", nullptr, nullptr, false},
        {":0", nullptr, "true", nullptr, false},
        {":0", "wayland-0", nullptr, "1", false},
        {":0", nullptr, "", "", true},  // empty values count as unset
    };
    for (Case const& c : cases) {
        ScopedEnvVar const display("DISPLAY", c.display);
        ScopedEnvVar const wayland("WAYLAND_DISPLAY", c.wayland);
        ScopedEnvVar const ci("CI", c.ci);
        ScopedEnvVar const headless("VORK_HEADLESS", c.headless);
        EXPECT_EQ(CanShowModalMessageBox(), c.modal) << "DISPLAY=" << (c.display ? c.display : "(unset)") << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)")
                                                     << " CI=" << (c.ci ? c.ci : "(unset)") << " VORK_HEADLESS=" << (c.headless ? c.headless : "(unset)");
    }
}

// SDL's box is as wide as its longest line: a message is broken into lines of a screen's width, at spaces,
// a word cut only where it alone is longer than a line, and a UTF-8 character never cut.
TEST(NMessageBox, AMessageIsBrokenIntoLinesOfAtMostTheColumns) {
    struct Case {
        char const* message;
        int columns;
        char const* lines;
    } const cases[] = {
        {"fits on one line", 60, "fits on one line"},
        {"", 8, ""},
        {"aaa bbb ccc", 7, "aaa bbb\nccc"},
        {"aaa bbb ccc", 6, "aaa\nbbb\nccc"},
        {"one two\nthree four five", 10, "one two\nthree four\nfive"},  // its own line breaks stay
        {"\n\nx\n", 4, "\n\nx\n"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},  // a word longer than a line is cut where the line is full
        {"ab /home/someone/x;", 8, "ab\n/home/\nsomeone/\nx;"},  // a path after a folder separator
        {"/abcdefghij/k", 5, "/abcd\nefghi\nj/k"},  // ...that leaves the line not empty
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\n\xC3\xA9"},  // "ééééé": characters, not bytes
        {"a\xE2\x80\x94" "b c", 3, "a\xE2\x80\x94" "b\nc"},
        {"two  spaces", 20, "two  spaces"},
        {"abc", 0, "a\nb\nc"},  // no line narrower than a character
    };
    for (Case const& c : cases) {
        EXPECT_STREQ(BreakMessageIntoLines(c.message, c.columns).text, c.lines) << "\"" << c.message << "\" in " << c.columns;
    }
    EXPECT_STREQ(BreakMessageIntoLines(nullptr, 10).text, "");
}

// SDL's X11 box draws a character of a wide script (Chinese, Japanese, Korean, fullwidth forms, the symbols
// only their character sets hold) about twice as wide as a Latin letter: such a character takes two columns.
// A long path starts on the line before it where a piece of it fits, and no line is left with only the
// punctuation that closed a cut word.
TEST(NMessageBox, AMessageIsBrokenByTheWidthItTakesAtSensiblePlaces) {
    std::string forty;  // "玩家" twenty times: forty Chinese characters
    for (int i = 0; i < 20; ++i) forty += "\xE7\x8E\xA9\xE5\xAE\xB6";
    std::string const thirty = forty.substr(0, 90);
    std::string const ten = forty.substr(90);
    std::string const wideFolderLock = "The lock file \"/home/" + forty + "/Halvane/Ferrowyn/Instance.lock\" is a folder, not a file, so whether another "
                                       "copy of the game runs with the user folder cannot be told (remove it when none runs); the game cannot start.";
    std::string const wideFolderLockLines = "The lock file \"/home/\n" + thirty + "\n" + ten +
                                            "/Halvane/Ferrowyn/Instance.lock\" is a\n"
                                            "folder, not a file, so whether another copy of the game runs\n"
                                            "with the user folder cannot be told (remove it when none\n"
                                            "runs); the game cannot start.";
    std::string const wideWords = "Another copy runs with \"" + forty + "\"; the game cannot start.";
    std::string const wideWordsLines = "Another copy runs with\n\"" + forty.substr(0, 87) + "\n" + forty.substr(87) + "\"; the game cannot start.";
    struct Case {
        std::string message;
        int columns;
        std::string lines;
    } const cases[] = {
        {forty, 60, thirty + "\n" + ten},  // a wide script: half as many characters to a line
        {"ab\xE4\xB8\x80\xE4\xBA\x8C cd", 5, "ab\xE4\xB8\x80\n\xE4\xBA\x8C cd"},  // "ab一二 cd": mixed
        {"\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", 3, "\xE4\xB8\x80\n\xE4\xB8\x80\n\xE4\xB8\x80"},  // "一一一": never a half
        {"\xE4\xB8\x80", 1, "\xE4\xB8\x80"},  // a character wider than a line goes on it alone
        {"\xEF\xBC\xA1\xEF\xBC\xA1\xEF\xBC\xA1", 4, "\xEF\xBC\xA1\xEF\xBC\xA1\n\xEF\xBC\xA1"},  // "ＡＡＡ": fullwidth
        {"\xE2\x86\x92\xE2\x86\x92\xE2\x86\x92", 4, "\xE2\x86\x92\xE2\x86\x92\n\xE2\x86\x92"},  // "→→→": only CJK fonts have it
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 4, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\n\xF0\x9F\x98\x80"},  // "😀😀😀"
        {"\xC3\xA9\xC3\xA9\xD0\x96\xE2\x80\x94", 4, "\xC3\xA9\xC3\xA9\xD0\x96\xE2\x80\x94"},  // "ééЖ—": Latin fonts, narrow
        {"\xE7\x8E\xA9\xFF", 2, "\xE7\x8E\xA9\n\xFF"},  // a byte that is no UTF-8 takes one
        {"see /aaa/bbb/ccc", 10, "see /aaa/\nbbb/ccc"},  // a long path starts on the line with room
        {"see /aaa/bbb/ccc", 5, "see\n/aaa/\nbbb/\nccc"},
        {"abcdefg\";", 7, "abcdef\ng\";"},  // no line of only the closing punctuation
        {"\"/ab/cd/\";", 8, "\"/ab/\ncd/\";"},
        {"x \"/abcdef/g", 6, "x\n\"/abcd\nef/g"},  // nor a line ending in a piece of only punctuation
        {wideFolderLock, 60, wideFolderLockLines},
        {wideWords, 60, wideWordsLines},
        {"The lock file \"/home/a-player-with-a-rather-long-name/.local/share/Halvane/Ferrowyn/Instance.lock\" is a folder, not a file, so whether "
         "another copy of the game runs with the user folder cannot be told (remove it when none runs); the game cannot start.",
         60,
         "The lock file \"/home/a-player-with-a-rather-long-name/\n"
         ".local/share/Halvane/Ferrowyn/Instance.lock\" is a folder,\n"
         "not a file, so whether another copy of the game runs with\n"
         "the user folder cannot be told (remove it when none runs);\n"
         "the game cannot start."},
        {"Another copy of the game (process 48213) is running with the user folder \"/home/a-player-with-a-rather-long-name/.local/share/"
         "Halvane/Ferrowyn/\"; the game cannot start.",
         60,
         "Another copy of the game (process 48213) is running with the\n"
         "user folder \"/home/a-player-with-a-rather-long-name/.local/\n"
         "share/Halvane/Ferrowyn/\"; the game cannot start."},
        {"Another copy of the game (process 7) is running with the user folder \"/home/a-player-with-a-rather-long-name/.local/share/"
         "Halvane/Ferrowyn/\"; the game cannot start.",
         60,
         "Another copy of the game (process 7) is running with the\n"
         "user folder \"/home/a-player-with-a-rather-long-name/.local/\n"
         "share/Halvane/Ferrowyn/\"; the game cannot start."},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(BreakMessageIntoLines(c.message.c_str(), c.columns).text, c.lines) << "\"" << c.message << "\" in " << c.columns;
    }
}

// With SDL's dummy video running (SDL_VIDEODRIVER asks for it) a person at the display is still shown the
// box: SDL's own box process took that video's display for an X11 one and crashed before the box appeared.
TEST(NMessageBox, TheBoxIsShownWhileSDLsVideoShowsNothing) {
    test_support::ShownMessageBox shown;
    ASSERT_TRUE(shown.IsValid()) << shown.Why();
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_GT(shown.Width("The renderer could not start."), 0) << "no box came up";
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");  // the game's own video is as it was
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
