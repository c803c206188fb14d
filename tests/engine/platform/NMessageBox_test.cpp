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
        {"\xE7\x8E\xA9\xFF", 2, "\xE7\x8E\xA9\n\xEF\xBF\xBD"},  // a byte that is no UTF-8: its mark takes one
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

namespace {

// Whether a combining mark of the Latin, Greek and Cyrillic letters (U+0300 to U+036F) starts the text.
bool StartsWithAMark(std::string const& text, size_t at) {
    if (at + 1 >= text.size()) return false;
    unsigned char const lead = static_cast<unsigned char>(text[at]);
    unsigned char const next = static_cast<unsigned char>(text[at + 1]);
    return lead == 0xCC || (lead == 0xCD && next <= 0xAF);
}

// The columns text[begin, end) takes, where every character and every combining mark takes one.
int ColumnsOf(std::string const& text, size_t begin, size_t end) {
    int columns = 0;
    for (size_t i = begin; i < end && i < text.size(); ++i) columns += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

// Whether lines, the message broken by BreakMessageIntoLines in lines of columns, hide nothing of its text
// and break the path it names (where the test put it: its quotes are not to be trusted) only after a "/",
// or inside a folder's name longer than a line, never beside a space of it: every line break stands for a
// space between two words of prose (dropped) or for nothing at all, no line is wider than columns, and no
// line starts with a combining mark, apart from its letter. Every character of the texts here takes one
// column. Answers the first fault, empty when there is none.
std::string FaultOfLinesOfAPath(std::string const& message, std::string const& path, int columns, std::string const& lines) {
    size_t const pathBegin = message.find(path);
    if (pathBegin == std::string::npos || path.empty()) return "the message does not name the path";
    size_t const pathEnd = pathBegin + path.size();
    size_t i = 0;
    size_t lineStart = 0;
    for (size_t j = 0; j <= lines.size(); ++j) {
        if (j == lines.size() || lines[j] == '\n') {
            if (ColumnsOf(lines, lineStart, j) > columns) return "the line \"" + lines.substr(lineStart, j - lineStart) + "\" is wider than " + std::to_string(columns);
            lineStart = j + 1;
        }
        if (j == lines.size()) break;
        bool const inPath = i >= pathBegin && i <= pathEnd;
        if (lines[j] == '\n' && StartsWithAMark(lines, j + 1)) return "a line starts with a combining mark after \"" + message.substr(0, i) + "\"";
        if (lines[j] == '\n' && i < message.size() && message[i] == '\n') {
            ++i;
        } else if (lines[j] == '\n') {
            if (inPath && message[i - 1] != '/') {
                // Cut inside a name: one longer than a line, never beside a space of it.
                size_t const nameBegin = message.rfind('/', i - 1) + 1;
                size_t nameEnd = message.find('/', i);
                if (nameEnd > pathEnd) nameEnd = pathEnd;
                bool const longName = nameBegin > pathBegin && ColumnsOf(message, nameBegin, nameEnd) > columns;
                if (!longName || message[i - 1] == ' ' || message[i] == ' ') return "the path is broken after \"" + message.substr(pathBegin, i - pathBegin) + "\"";
            }
            if (!inPath && i < message.size() && message[i] == ' ') ++i;  // a space of the prose
        } else if (i >= message.size() || lines[j] != message[i]) {
            return "the lines differ from the message after \"" + message.substr(0, i) + "\"";
        } else {
            ++i;
        }
    }
    return i == message.size() ? "" : "the lines lose the message's end \"" + message.substr(i) + "\"";
}

}  // namespace

// A path is broken only after a "/": the names of its folders may hold spaces, and a line broken at one
// of them hides the space (the box would show another path than the true one). A single name longer than
// a line is cut where the line is full, with each space of it kept between two characters on its line, and
// quoted prose without a "/" still breaks at its spaces. The path the message names is found where it
// stands: a double quote in a folder's name ("Vinyl 12\" Records") used to end the path for the breaker,
// which broke the rest of the name at its spaces and dropped them. A decomposed letter ("e" and U+0301)
// stays whole at a cut.
TEST(NMessageBox, APathIsBrokenOnlyAfterAFolderSeparatorAndKeepsItsSpaces) {
    std::string const spaced = "/home/Jane Doe/Saved Games and Settings/Halvane Ferrowyn Collection/Quenor the Game of the Year Edition/"
                               "Folder of the Player with a Long Name/Local Data and Caches/Recordings of Every Run/"
                               "Settings Kept Between the Runs of the Game/Quenor Instance.lock";
    ASSERT_GE(spaced.size(), 250u);
    std::string const lockMessage = "The lock file \"" + spaced + "\" is a folder, not a file, so whether another copy of the game runs with the "
                                    "user folder cannot be told (remove it when none runs); the game cannot start.";
    std::string const spacedFolder = spaced.substr(0, spaced.rfind('/') + 1);
    std::string const copyMessage = "Another copy of the game (process 48213) is running with the user folder \"" + spacedFolder + "\"; the game cannot start.";
    for (std::string const& message : {lockMessage, copyMessage}) {
        for (int columns : {60, 45}) {  // each name fits a line
            for (char const* named : {static_cast<char const*>(nullptr), spacedFolder.c_str()}) {  // a quoted path is one, named or not
                std::string const lines = BreakMessageIntoLines(message.c_str(), columns, named).text;
                EXPECT_EQ(FaultOfLinesOfAPath(message, message == lockMessage ? spaced : spacedFolder, columns, lines), "") << lines;
            }
        }
    }
    // A double quote in a folder's name, and decomposed letters ("e" and U+0301) in a name longer than a
    // line, at a cut for some of the widths.
    std::string const quoted = "/home/Jane Doe/Vinyl 12\" Records and the Old Miller Cafe\xCC\x81 Sessions Re\xCC\x81sume\xCC\x81"
                               " Se\xCC\x81""ance Ide\xCC\x81""e Soire\xCC\x81""e Ne\xCC\x81""e/";
    std::string const quotedLock = quoted + "Instance.lock";
    std::string const quotedMessages[] = {
        "The lock file \"" + quotedLock + "\" is a folder, not a file, so whether another copy of the game runs with the user folder cannot be "
        "told (remove it when none runs); the game cannot start.",
        "Another copy of the game (process 48213) is running with the user folder \"" + quoted + "\"; the game cannot start.",
    };
    for (std::string const& message : quotedMessages) {
        for (int columns = 30; columns <= 60; ++columns) {
            SCOPED_TRACE(std::to_string(columns) + " columns");
            std::string const lines = BreakMessageIntoLines(message.c_str(), columns, quoted.c_str()).text;
            EXPECT_EQ(FaultOfLinesOfAPath(message, message.find(quotedLock) != std::string::npos ? quotedLock : quoted, columns, lines), "") << lines;
        }
    }

    std::string const longName = "A Folder Whose Name Alone Is Longer Than Any Line of the Box Can Be";
    struct Case {
        std::string message;
        int columns;
        std::string lines;
        char const* path;  // the path the message names, if any
    } const cases[] = {
        {lockMessage, 60,
         "The lock file \"/home/Jane Doe/Saved Games and Settings/\n"
         "Halvane Ferrowyn Collection/\n"
         "Quenor the Game of the Year Edition/\n"
         "Folder of the Player with a Long Name/Local Data and Caches/\n"
         "Recordings of Every Run/\n"
         "Settings Kept Between the Runs of the Game/\n"
         "Quenor Instance.lock\" is a folder, not a file, so whether\n"
         "another copy of the game runs with the user folder cannot be\n"
         "told (remove it when none runs); the game cannot start.",
         nullptr},
        {"In \"/x/" + longName + "/y\".", 30, "In \"/x/\nA Folder Whose Name Alone Is L\nonger Than Any Line of the Bo\nx Can Be/y\".", nullptr},
        {"a \"b c/ d\"", 6, "a\n\"b c/\n d\"", nullptr},  // a name's first space starts its line
        {"She said \"go on and on\" and left.", 12, "She said \"go\non and on\"\nand left.", nullptr},  // quoted prose
        {"In \"/a/12\" LPs/b c/\" and \"/x y/\".", 9, "In \"/a/\n12\" LPs/\nb c/\" and\n\"/x y/\".", "/a/12\" LPs/"},
        {"At \"/Cafe\xCC\x81xyz/\" now.", 6, "At\n\"/Caf\ne\xCC\x81xy\nz/\"\nnow.", "/Cafe\xCC\x81xyz/"},  // "é" whole at a cut
    };
    for (Case const& c : cases) {
        EXPECT_EQ(BreakMessageIntoLines(c.message.c_str(), c.columns, c.path).text, c.lines) << "\"" << c.message << "\" in " << c.columns;
    }
}

// SDL's box shows only UTF-8, and drops any other byte without a trace: a user folder named in ISO 8859-1
// ("J\xfcrgen M\xfcller") was shown as "Jrgen Mller" under every locale, another path than the true one. The
// box's text has a mark (U+FFFD) for each byte that is not UTF-8, a mark never cut; the console and the log
// keep the bytes as they are.
TEST_F(NMessageBoxTest, TheBoxShowsAMarkForEachByteThatIsNotUTF8AndTheLogKeepsTheBytes) {
    std::string const mark = "\xEF\xBF\xBD";
    std::string const folderMessage = "The user folder \"/home/J\xfcrgen M\xfcller/\" cannot be written; the game cannot start.";
    struct Case {
        std::string message;
        int columns;
        std::string shown;
    } const cases[] = {
        {folderMessage, 200, "The user folder \"/home/J" + mark + "rgen M" + mark + "ller/\" cannot be written; the game cannot start."},
        {folderMessage, 60, "The user folder \"/home/J" + mark + "rgen M" + mark + "ller/\" cannot be written;\nthe game cannot start."},
        {"/J\xfc\xfc\xfc\xfc\xfc", 3, "/J" + mark + "\n" + mark + mark + mark + "\n" + mark},  // a mark takes one column
        {"\xC3\xBC\xE2\x80\x94\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", 200, "\xC3\xBC\xE2\x80\x94\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},  // UTF-8 as it is
        {"\xC0\xAF|\xE0\x80\xAF", 200, mark + mark + "|" + mark + mark + mark},  // overlong forms of "/"
        {"\xED\xA0\x80", 200, mark + mark + mark},  // a surrogate
        {"\xF4\x90\x80\x80|\xF8\x88\x80\x80\x80", 200, mark + mark + mark + mark + "|" + mark + mark + mark + mark + mark},  // past U+10FFFF
        {"a\xE2\x82|\xE2\x82" "b|\x80\xBF|\xFF\xFE", 200, "a" + mark + mark + "|" + mark + mark + "b|" + mark + mark + "|" + mark + mark},  // cut short, alone
    };
    for (Case const& c : cases) {
        EXPECT_EQ(BreakMessageIntoLines(c.message.c_str(), c.columns).text, c.shown) << "\"" << c.message << "\" in " << c.columns;
    }
    // A named path is found with its marks.
    EXPECT_EQ(BreakMessageIntoLines("In \"/J\xfc/a b/\".", 7, "/J\xfc/a b/").text, "In\n\"/J" + mark + "/\na b/\".");

    ScopedEnvVar const headless("VORK_HEADLESS", "1");
    testing::internal::CaptureStdout();
    ShowMessageBox(folderMessage.c_str(), "Quenor", kMessageBoxError, "/home/J\xfcrgen M\xfcller/");
    std::string const console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find(folderMessage), std::string::npos) << console;
    std::string const log = ReadLog();
    EXPECT_NE(log.find(folderMessage), std::string::npos) << log;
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

// SDL's X11 box takes its fonts from the locale the environment names. The C locale's draw only ASCII (a
// line stopped at its first other character, "ü" included, a Chinese folder's lines blank), and a Japanese
// locale's draw Cyrillic and Greek letters as wide as ideographs (a box wider than the screen). Whatever the
// environment names, every line of the box is drawn whole and about as wide as its characters, the box
// within 640 pixels.
TEST(NMessageBox, EveryLineOfTheBoxIsDrawnWholeWhateverLocaleTheEnvironmentNames) {
    test_support::ShownMessageBox shown(test_support::ShownMessageBox::kOwnDisplay);
    ASSERT_TRUE(shown.IsValid()) << shown.Why();
    TempFolder locales("vork_box_locales");
    test_support::BoxLocale const japanese = test_support::GeneratedLocale(locales.Path(), "ja_JP", "UTF-8");
    ASSERT_FALSE(japanese.name.empty()) << "localedef could not generate ja_JP.UTF-8 (Debian's locales package has its sources)";

    std::string cyrillic;  // forty letters
    std::string greek;     // forty letters
    std::string chinese;   // "玩家" ten times
    for (int i = 0; i < 10; ++i) {
        cyrillic += "\xD0\x9F\xD1\x80\xD0\xBE\xD1\x85";  // "Прох"
        greek += "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD";      // "Ελέν"
        chinese += "\xE7\x8E\xA9\xE5\xAE\xB6";
    }
    std::string const message = "The user folder \"/home/J\xC3\xBCrgen M\xC3\xBCller/" + cyrillic + "/" + greek + "/" + chinese +
                                "/Saved Games/\" cannot be written; the game cannot start.";
    for (test_support::BoxLocale const& locale : {test_support::CLocale(), test_support::UTF8CLocale(), japanese}) {
        test_support::ShownBox const box = shown.Show(message.c_str(), locale);
        ASSERT_GT(box.width, 0) << "no box came up in " << locale.name;
        EXPECT_LE(box.width, 640) << locale.name;
        EXPECT_EQ(test_support::FaultOfDrawnText(box, message.c_str()), "") << locale.name;
    }
}
