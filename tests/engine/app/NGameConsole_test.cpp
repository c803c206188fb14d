/*
 * Drives the console without an application around it, through a fake host that supplies the
 * command map and texts and records what the console asks for. The fixture hands text to
 * OnTextInput, writes key states into the input handler, and runs Update for each simulated frame.
 * The tests then read the edit line, the output, the remembered lines, the completion matches and
 * the saved file. In both the output and the remembered lines, slot 23 is the newest and older
 * entries move towards slot 0.
 */
#include "NGameConsole.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NClipboard.h"
#include "NInputHandler.h"
#include "NLogger.h"
#include "support/TestFiles.h"

namespace {

// Fills the function slot that AddConsoleCommand needs. It is not run here, because FakeHost
// records the tokens instead of looking the command up.
void Nothing(NUtilVector<char*>&, void*) {}

// The application as the console sees it: a real command map, and a record of what it was asked.
class FakeHost : public NGameConsoleHost {
public:
    ConsoleCommandMap commands;
    std::vector<std::string> ran;      // the lines run, tokens joined by "|"
    // Grows when the console registers for text and shrinks when it unregisters, so its size tells
    // whether the console is listening.
    std::vector<ZLTMTextInput*> receivers;
    std::vector<bool> pauses;
    std::string memoryPath;

    void RunConsoleCommand(NUtilVector<char*>& tokens) override {
        std::string line;
        // The bar makes token borders visible: "set  Video FXAA 2" becomes "set|Video|FXAA|2",
        // which also shows that a double space yields no empty token.
        for (uint32_t i = 0; i < tokens.count; ++i) line += (i > 0 ? "|" : "") + std::string(tokens[i]);
        ran.push_back(line);
    }
    int BuildConsoleCommandMatches(char const* text, NUtilVector<ConsoleCommandMatch>& out) override {
        // The leading :: is needed because the member of the same name hides the free function,
        // and the member does not take these four arguments.
        return ::BuildConsoleCommandMatches(commands, text, false, out);
    }
    void RegisterTextInput(ZLTMTextInput* receiver) override { receivers.push_back(receiver); }
    // Drops the last entry whichever receiver is passed, so each call has to follow a
    // registration; popping an empty vector is undefined.
    void UnregisterTextInput(ZLTMTextInput*) override { receivers.pop_back(); }
    void RequestPause(bool pause) override { pauses.push_back(pause); }
    NString GetConsoleMemoryPath() override { return NString(memoryPath.c_str()); }
    // These texts make up the header that ClearOutput prints: name with version, engine with
    // version, then the notice with the author.
    char const* GetProjectName() const override { return "Quenor"; }
    char const* GetProjectVersion() const override { return "1.00.0000"; }
    char const* GetEngineName() const override { return "ZLTM Game Engine"; }
    char const* GetEngineVersion() const override { return "1.12.0042"; }
    char const* GetLegalNotice() const override { return "(c) 2026"; }
    char const* GetAuthorName() const override { return "Halvane"; }
};

// Outlives the single test, so a test that pastes has to set it first.
std::string sClipboard;
NString ClipboardSource() { return NString(sClipboard.c_str()); }

class GameConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        // The names overlap on purpose for the completion tests: "res" begins reset and resetall
        // and sits inside setres.
        for (char const* name : {"set", "reset", "setres", "unset", "resetall", "unsetall", "show", "quit", "slomo"}) {
            AddConsoleCommand(host.commands, NHashedString(name), &Nothing, NString("usage"), false);
        }
        host.memoryPath = folder.Join("ConsoleMemory.txt");
        console.SetHost(&host);
        SetClipboardTextSource(&ClipboardSource);
    }
    void TearDown() override {
        // Detaches the function from the global clipboard setting, so that code running after this
        // fixture does not read sClipboard.
        SetClipboardTextSource(nullptr);
        NInputHandler::DestroyInstance();
        NLogger::DestroyInstance();
    }
    // One frame in which the keys are down (and were up in the frame before).
    void Press(std::vector<int> const& keys) {
        NInputHandler* const input = NInputHandler::GetInstance();
        // With the previous frame cleared, a key set below counts as newly pressed. Calling this
        // twice with one key therefore gives two presses, with no release frame between them.
        std::memset(input->previous.keys, 0, sizeof(input->previous.keys));
        std::memset(input->current.keys, 0, sizeof(input->current.keys));
        for (int key : keys) input->current.keys[key] = 1;
        console.Update();
        // Released again, so that the Update in a following Type does not see the key still down.
        std::memset(input->current.keys, 0, sizeof(input->current.keys));
    }
    // The braces make a list holding this one key; parentheses would make a list of that many
    // zeros.
    void Press(int key) { Press(std::vector<int>{key}); }
    void Type(char const* text) {
        // The text goes in first and one frame follows, so the checks see the console after a
        // complete Update.
        console.OnTextInput(text);
        console.Update();
    }
    void Run(char const* line) {
        Type(line);
        Press(NGameConsole::kKeyReturn);
    }
    std::vector<std::string> Memory() const {
        std::vector<std::string> lines;
        // Copied into strings, so lines run later cannot alter a list taken earlier.
        for (int i = 0; i < NGameConsole::kLineCount; ++i) lines.push_back(console.GetMemoryLine(i));
        return lines;
    }

    // The order matters at the end of a test: the console is destroyed first, then the host it
    // points to, then the folder that holds the memory file.
    TempFolder folder{"vork_console"};
    FakeHost host;
    NGameConsole console;
};

TEST_F(GameConsoleTest, PrintingScrollsOneLinePerPieceAndTheHeaderScrollsLikeAnyLine) {
    console.ClearOutput();
    EXPECT_STREQ(console.GetOutputLine(20), "Quenor 1.00.0000");
    EXPECT_STREQ(console.GetOutputLine(21), "ZLTM Game Engine 1.12.0042");
    EXPECT_STREQ(console.GetOutputLine(22), "(c) 2026 Halvane");
    EXPECT_STREQ(console.GetOutputLine(23), " ");
    for (int i = 0; i < 20; ++i) EXPECT_STREQ(console.GetOutputLine(i), "");

    // Two pieces scroll the output by two, so the header's first line moves from slot 20 to slot
    // 18.
    console.Print("one\ntwo");
    EXPECT_STREQ(console.GetOutputLine(22), "one");
    EXPECT_STREQ(console.GetOutputLine(23), "two");
    EXPECT_STREQ(console.GetOutputLine(18), "Quenor 1.00.0000");
    console.Print("ends with a break\n");
    EXPECT_STREQ(console.GetOutputLine(22), "ends with a break");
    // The empty piece after the final break is a line of its own, which pushes the text up to slot
    // 22.
    EXPECT_STREQ(console.GetOutputLine(23), "");

    console.ClearOutput();  // "clear": header back, everything else empty
    EXPECT_STREQ(console.GetOutputLine(19), "");
    EXPECT_STREQ(console.GetOutputLine(20), "Quenor 1.00.0000");
    EXPECT_STREQ(console.GetOutputLine(23), " ");
}

TEST_F(GameConsoleTest, ALongPrintedLineIsCutAtACharacterBoundary) {
    std::string line(255, 'a');
    line += "\xC3\xA9";  // a two-byte character that no longer fits in 256 bytes
    line += std::string(50, 'b');
    console.Print(line.c_str());
    // 255 bytes plus the two-byte character make 257, one over the limit, so the cut falls back to
    // 255. The rest is dropped and not carried to another line, which would have taken slot 23.
    EXPECT_EQ(std::string(console.GetOutputLine(23)), std::string(255, 'a'));
    console.Print(std::string(1000, 'c').c_str());
    EXPECT_EQ(std::strlen(console.GetOutputLine(23)), 256u);
    EXPECT_EQ(std::string(console.GetOutputLine(22)), std::string(255, 'a'));  // the line before is intact
}

// The text of the key that opened it never reaches the console: the application keeps it back (see
// NBaseGameTypedText_test.cpp). The first text the console is given is typed.
TEST_F(GameConsoleTest, AnOpenConsoleTakesTheTextItIsGivenAndHoldsOnePause) {
    console.Toggle();
    EXPECT_TRUE(console.IsOpen());
    EXPECT_EQ(host.receivers.size(), 1u);
    Type("ab");
    EXPECT_STREQ(console.GetEditLine(), "ab");
    console.Toggle();
    EXPECT_FALSE(console.IsOpen());
    EXPECT_TRUE(host.receivers.empty());
    // Opening asks for the pause and closing gives it back, once each.
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
    console.Toggle();
    EXPECT_STREQ(console.GetEditLine(), "ab");  // the line survives closing
    Type("c");
    EXPECT_STREQ(console.GetEditLine(), "abc");
}

TEST_F(GameConsoleTest, TheEditLineHoldsAtMostNinetySixBytesOfWholeCharacters) {
    Type(std::string(95, 'x').c_str());
    Type("\xC3\xA9");  // two bytes where one is left: dropped whole
    EXPECT_EQ(console.length, 95);
    Type("yz");
    // Text is accepted character by character: y takes the one byte left and z is dropped, so the
    // line ends at 95 + 1 = 96 bytes.
    EXPECT_EQ(std::string(console.GetEditLine()), std::string(95, 'x') + "y");
    EXPECT_EQ(console.length, 96);
    EXPECT_EQ(console.cursor, 96);

    Press(NGameConsole::kKeyHome);
    // At the start of the line Delete removes the first character, taking the length from 96 to
    // 95, and the cursor stays at 0.
    Press(NGameConsole::kKeyDelete);
    Press(NGameConsole::kKeyBackspace);  // at the start: nothing
    EXPECT_EQ(console.length, 95);
    EXPECT_EQ(console.cursor, 0);
}

TEST_F(GameConsoleTest, ControlBytesAndMultiByteCharactersAreEditedWhole) {
    // The literals are split because a hex escape takes in each hex digit that follows it; joined
    // up, the b and the c would become part of the numbers before them.
    Type("a\r\n\x01" "b\xE2\x82\xAC" "c");  // a, three control bytes, b, the euro sign, c
    EXPECT_STREQ(console.GetEditLine(), "ab\xE2\x82\xAC" "c");
    Press(NGameConsole::kKeyLeft);
    Press(NGameConsole::kKeyLeft);  // before the euro sign
    // The cursor counts bytes. The line is 1 + 1 + 3 + 1 = 6 bytes long, so the first step left
    // goes to 5 and the second passes the whole euro sign to 2.
    EXPECT_EQ(console.cursor, 2);
    Press(NGameConsole::kKeyDelete);
    EXPECT_STREQ(console.GetEditLine(), "abc");
    Press(NGameConsole::kKeyEnd);
    Type("\xE2\x82\xAC");
    Press(NGameConsole::kKeyBackspace);
    EXPECT_STREQ(console.GetEditLine(), "abc");
}

TEST_F(GameConsoleTest, PasteTakesTheFirstNonBlankClipboardLineCutToTheLine) {
    // The first line is blank and is skipped. The second loses its surrounding spaces and is cut
    // from 100 to 96 bytes, and the third is ignored.
    sClipboard = "  \n   " + std::string(100, 'p') + "  \nsecond";
    Press({NGameConsole::kKeyLeftCtrl, NGameConsole::kKeyV});
    EXPECT_EQ(std::string(console.GetEditLine()), std::string(96, 'p'));

    console.ClearOutput();
    console.Print("  padded  ");
    Press({NGameConsole::kKeyRightCtrl, NGameConsole::kKeyC});
    // Lines are trimmed and end in a carriage return and line feed. The 19 empty slots above the
    // header are left out, while the header's own blank line stays as an empty one because text
    // follows it.
    EXPECT_EQ(std::string(console.BuildClipboardText().text), "Quenor 1.00.0000\r\nZLTM Game Engine 1.12.0042\r\n(c) 2026 Halvane\r\n\r\npadded\r\n");
}

TEST_F(GameConsoleTest, ReturnRunsTheLineEchoesItRemembersItAndSavesTheMemory) {
    Run("set  Video FXAA 2");
    EXPECT_EQ(host.ran, (std::vector<std::string>{"set|Video|FXAA|2"}));
    EXPECT_STREQ(console.GetOutputLine(23), "> set  Video FXAA 2");
    EXPECT_STREQ(console.GetEditLine(), "");
    EXPECT_EQ(console.browse, NGameConsole::kNotBrowsing);
    EXPECT_STREQ(console.GetMemoryLine(23), "set  Video FXAA 2");
    // Return saves without being asked to. The line sits in slot 23 but is numbered 00 in the
    // file, since empty slots are not written.
    EXPECT_EQ(ReadFileBytes(host.memoryPath), "MemoryLine00: set  Video FXAA 2\r\n");
    // No temporary file beside the target may be left over once the save is done.
    EXPECT_FALSE(AnyPathStartsWith(host.memoryPath + ".tmp"));

    Press(NGameConsole::kKeyReturn);  // an empty line runs nothing
    EXPECT_EQ(host.ran.size(), 1u);
    Run("   ");  // separators only: echoed, nothing runs
    EXPECT_EQ(host.ran.size(), 1u);
    // The echo is "> " followed by the line as typed, here three spaces, so four spaces follow the
    // sign.
    EXPECT_STREQ(console.GetOutputLine(23), ">    ");
}

TEST_F(GameConsoleTest, TheMemoryKeepsTheLast24DistinctLinesIgnoringCase) {
    Run("show a");
    Run("quit");
    Run("SHOW A");
    std::vector<std::string> memory = Memory();
    // The repeated command replaces its earlier entry, moves to the newest slot and takes the new
    // spelling. Two entries remain, in slots 22 and 23, and slot 21 is empty again.
    EXPECT_EQ(memory[22], "quit");
    EXPECT_EQ(memory[23], "SHOW A");
    EXPECT_EQ(memory[21], "");

    // Twenty-five different lines go into 24 slots, so the oldest of them falls out along with
    // what was there before.
    for (int i = 0; i < 25; ++i) Run(("show " + std::to_string(i)).c_str());
    memory = Memory();
    EXPECT_EQ(memory[0], "show 1");  // "show 0" and the older lines are gone
    EXPECT_EQ(memory[23], "show 24");
}

TEST_F(GameConsoleTest, UpAndDownBrowseTheMemoryAndWrapAround) {
    Run("first");
    Run("second");
    Run("third");
    Press(NGameConsole::kKeyUp);
    EXPECT_STREQ(console.GetEditLine(), "third");
    Press(NGameConsole::kKeyUp);
    EXPECT_STREQ(console.GetEditLine(), "second");
    Press(NGameConsole::kKeyUp);
    EXPECT_STREQ(console.GetEditLine(), "first");
    // Past the oldest line, Up steps over the empty slots and comes round to the newest.
    Press(NGameConsole::kKeyUp);
    EXPECT_STREQ(console.GetEditLine(), "third");
    Press(NGameConsole::kKeyDown);
    EXPECT_STREQ(console.GetEditLine(), "first");

    Press(NGameConsole::kKeyReturn);  // runs the browsed line and stops browsing
    EXPECT_EQ(host.ran.back(), "first");
    Press(NGameConsole::kKeyDown);  // from not browsing: the oldest line
    // Running "first" again moved it to the newest place, so the order is now second, third,
    // first, and the oldest is "second".
    EXPECT_STREQ(console.GetEditLine(), "second");
}

TEST_F(GameConsoleTest, CompletionOffersTheBestMatchAndTabCyclesThroughAll) {
    Type("res");
    ASSERT_EQ(console.matches.count, 3u);
    EXPECT_STREQ(console.matches[0].name.GetString(), "reset");  // begins with the word, shortest
    EXPECT_STREQ(console.matches[1].name.GetString(), "resetall");
    EXPECT_STREQ(console.matches[2].name.GetString(), "setres");  // contains it
    EXPECT_STREQ(console.shownPrefix, "");
    // The prefix and suffix are the parts of the match around the typed text: nothing, then "res",
    // then "et" gives "reset".
    EXPECT_STREQ(console.shownSuffix, "et");

    Press(NGameConsole::kKeyTab);
    EXPECT_STREQ(console.GetEditLine(), "reset");
    // Tab goes on through the matches for the typed "res", although the edit line now reads
    // "reset". Matching that text afresh would lose setres.
    Press(NGameConsole::kKeyTab);
    EXPECT_STREQ(console.GetEditLine(), "resetall");
    Press(NGameConsole::kKeyTab);
    EXPECT_STREQ(console.GetEditLine(), "setres");
    Press(NGameConsole::kKeyTab);
    EXPECT_STREQ(console.GetEditLine(), "reset");  // wraps around

    Type(" ");  // an edit ends the cycle; a separator leaves only the exact name
    ASSERT_EQ(console.matches.count, 1u);
    EXPECT_STREQ(console.matches[0].name.GetString(), "reset");
    Press(NGameConsole::kKeyTab);
    EXPECT_STREQ(console.GetEditLine(), "reset ");
}

TEST_F(GameConsoleTest, CommandsUsedRecentlyRankFirst) {
    Run("setres 640x480");
    Run("resetall Video");
    Type("res");
    ASSERT_EQ(console.matches.count, 3u);
    // Names that begin with the word still come first; among them the one used comes before the shorter one.
    EXPECT_STREQ(console.matches[0].name.GetString(), "resetall");
    EXPECT_STREQ(console.matches[1].name.GetString(), "reset");
    EXPECT_STREQ(console.matches[2].name.GetString(), "setres");

    // The line holds just "res", so three presses empty it before the next word is typed.
    Press(NGameConsole::kKeyBackspace);
    Press(NGameConsole::kKeyBackspace);
    Press(NGameConsole::kKeyBackspace);
    Type("se");
    ASSERT_GE(console.matches.count, 3u);
    // The position of the match counts before recent use: resetall was run later than setres, but
    // "se" begins at offset 2 in it.
    EXPECT_STREQ(console.matches[0].name.GetString(), "setres");  // used, at offset 0
    EXPECT_STREQ(console.matches[1].name.GetString(), "set");
    EXPECT_STREQ(console.shownSuffix, "tres");
}

TEST_F(GameConsoleTest, SavingClosesGapsAndLoadingPutsTheLinesFirst) {
    Run("set ShowFPS true");
    Run("slomo 0.5");
    Run("show DevMode");
    ASSERT_TRUE(console.SaveMemory(host.memoryPath.c_str()));
    EXPECT_EQ(ReadFileBytes(host.memoryPath), "MemoryLine00: set ShowFPS true\r\nMemoryLine01: slomo 0.5\r\nMemoryLine02: show DevMode\r\n");

    // A second console stands for the next run of the program, with the file as its one source of
    // remembered lines.
    NGameConsole restarted;
    restarted.SetHost(&host);
    EXPECT_TRUE(restarted.LoadMemory(host.memoryPath.c_str()));
    EXPECT_STREQ(restarted.GetMemoryLine(0), "set ShowFPS true");
    EXPECT_STREQ(restarted.GetMemoryLine(2), "show DevMode");
    EXPECT_STREQ(restarted.GetMemoryLine(3), "");
    // Press drives the fixture's own console, so the key frame is set up by hand for this one.
    NInputHandler* const input = NInputHandler::GetInstance();
    std::memset(input->previous.keys, 0, sizeof(input->previous.keys));
    std::memset(input->current.keys, 0, sizeof(input->current.keys));
    input->current.keys[NGameConsole::kKeyUp] = 1;
    restarted.Update();
    // The loaded lines fill slots 0 to 2, so the first Up has to step back over the empty slots
    // from 23 down to 3.
    EXPECT_STREQ(restarted.GetEditLine(), "show DevMode");  // the most recent first
}

TEST_F(GameConsoleTest, AMemoryFileFromOutsideIsCheckedBeforeItIsBelieved) {
    std::string const path = folder.Join("Memory.txt");
    struct Case {
        char const* name;
        std::string bytes;
        bool loaded;
        std::string slot0;
        std::string slot23;
    };
    // 95 + 2 + 4 = 101 bytes, with the two-byte character lying across the 96-byte limit, so 95
    // bytes are kept.
    std::string const longValue = std::string(95, 'w') + "\xC3\xA9" + "tail";
    // A zero byte or too large a file makes the load fail, while unknown text is skipped and the
    // load still succeeds. The binary case gives its length, 19, because the string would
    // otherwise end at the zero byte.
    Case const cases[] = {
        {"plain", "MemoryLine00: quit\r\nMemoryLine23: show x\r\n", true, "quit", "show x"},
        {"beyond 23 ignored", "MemoryLine24: nope\nMemoryLine05: yes\n", true, "", ""},
        {"truncated", "MemoryLine00: qu", true, "qu", ""},
        {"too long a value, cut whole", "MemoryLine00: " + longValue + "\r\n", true, std::string(95, 'w'), ""},
        {"binary", std::string("MemoryLine00: a\0b\r\n", 19), false, "", ""},
        {"oversized", std::string(NGameConsole::kMaxMemoryFileBytes + 1, 'm'), false, "", ""},
        {"garbage", "\xFF\xFE[[[::::\r\n=\r\n", true, "", ""},
        // A whole inline-image escape (the marker and its 12 bytes) is dropped as one character.
        {"image escape", "MemoryLine00: a\x7F" "0123456789ABz\r\n", true, "az", ""},
        {"empty", "", true, "", ""},
    };
    for (Case const& c : cases) {
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        // Leaves a line in slot 23 before each load. It has to be gone afterwards even when the
        // load returns false, so a refused file also leaves the memory empty.
        console.RememberLine("stale");
        EXPECT_EQ(console.LoadMemory(path.c_str()), c.loaded) << c.name;
        EXPECT_EQ(std::string(console.GetMemoryLine(0)), c.slot0) << c.name;
        EXPECT_EQ(std::string(console.GetMemoryLine(23)), c.slot23) << c.name;
        EXPECT_STRNE(console.GetMemoryLine(23), "stale") << c.name;
    }
    EXPECT_FALSE(console.LoadMemory(folder.Join("missing.txt").c_str()));
    EXPECT_STREQ(console.GetMemoryLine(23), "");
}

// The argument is the time in seconds since the last edit. Two halves of pi / 8 make a period of
// about 0.785, where the caret is back in the state it had at 0.
TEST(GameConsoleCaret, ShowsRightAfterAnEditAndBlinks) {
    EXPECT_TRUE(NGameConsole::IsCaretShown(0.0f));
    EXPECT_TRUE(NGameConsole::IsCaretShown(0.1f));
    EXPECT_FALSE(NGameConsole::IsCaretShown(0.3f));   // half a period (pi / 8 s) after the edit it is off
    EXPECT_TRUE(NGameConsole::IsCaretShown(0.785f));  // a whole period later it is on again
}

}  // namespace
