/*
 * Runs console lines against a game object with its variables and commands registered, then checks
 * the printed text together with the effect on the configuration store, its file and the engine
 * singletons. A line goes through Run, which starts from a blank screen and returns what was
 * printed below the echo. Several tables are sequences: a row relies on the values left by the
 * rows before it, so their order matters. The language tests build on the same fixture and add a
 * small set of string files. Files are read back from the private user folder to see what a
 * command really stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "BaseGameFixture.h"
#include "NAtomicFile.h"
#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NAudioOfflineRenderer.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NDefaultTextEntryMenu.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NPath.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "support/TestFiles.h"

namespace {

// The null name selects the unnamed section, where settings such as ShowFPS and DevMode live.
NHashedString const kNone;
NHashedString const kVideo("Video");

// An application that records the quit path instead of taking it.
class CommandGame : public NBaseGame {
public:
    // One list for both calls, so that their order can be checked as well as their number.
    std::vector<std::string> calls;
    void EndGame() override { calls.push_back("EndGame"); }
    void Exit() override { calls.push_back("Exit"); }
};

class ConsoleCommandsTest : public BaseGameFixture<CommandGame> {
protected:
    ConsoleCommandsTest() : BaseGameFixture("vork_commands") {}
    void SetUpGame() override {
        // The variables must exist before a command can find them. Their callbacks have already
        // run when this returns, so later changes are reported at once.
        RegisterConfigVars();
        game->RegisterConsoleCommands();
        game->console.ClearOutput();
    }
    // Runs the line and returns what it printed after its echo, one entry per output line.
    std::vector<std::string> Run(char const* line) {
        game->console.ClearOutput();
        // Pushes older text off the screen. As many blank lines as the screen holds are printed,
        // so new output enters below them and the last line read is the newest.
        for (int i = 0; i < NGameConsole::kLineCount; ++i) game->console.Print("");  // a blank screen to count from
        game->ExecuteConsoleLine(line);
        std::vector<std::string> printed;
        bool echoed = false;
        for (int i = 0; i < NGameConsole::kLineCount; ++i) {
            std::string const text = game->console.GetOutputLine(i);
            // The line is stored before the echo is tested for, which keeps the echo itself out of
            // the result. A command that printed enough to scroll its echo away would return
            // nothing here and fail the check after the loop.
            if (echoed) printed.push_back(text);
            if (text == std::string("> ") + line) echoed = true;
        }
        EXPECT_TRUE(echoed) << line;
        return printed;
    }
    // Reads the preferences file as raw bytes, so line ends are part of what the tests compare.
    // The tests take an empty result to mean that no file was written.
    std::string ConfigFile() {
        NString const dir = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), false);
        return ReadFileBytes(std::string(dir.text) + game->GetPreferencesFileName());
    }
    // Called before a line is run, so that a file found afterwards can only come from that line.
    void RemoveConfigFile() {
        NString const dir = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), false);
        std::remove((std::string(dir.text) + game->GetPreferencesFileName()).c_str());
    }
    typedef std::vector<std::string> Lines;
};

TEST_F(ConsoleCommandsTest, SixtyEightNamesAreServedByFortyFiveHandlers) {
    // A set of function addresses counts a handler once however many names share it, which is how
    // 68 names come down to 45.
    std::set<ConsoleCommandHandler> handlers;
    int names = 0;
    for (NUtilMapIter<ConsoleCommandData, NHashedString> it(game->consoleCommands); it.valid(); it.next()) {
        ++names;
        handlers.insert(it.node->value.handler);
    }
    EXPECT_EQ(names, 68);
    EXPECT_EQ(handlers.size(), 45u);

    struct Row {
        char const* name;
        char const* usage;
        bool devOnly;
    };
    Row const rows[] = {
        {"set", "[section] variable value", false}, {"reset", "[section] variable", false}, {"resetall", "section", false},
        {"setres", "width x height", false},        {"slomo", "rate", false},               {"open", "[subfolder]", false},
        {"clipboard", "copy|paste", false},         {"language", "[path]", false},          {"tembrel", "create|redeem", true},
        {"mirel", "create|redeem", false},          {"exportcsv", "", true},                {"debugname", "[name]", true},
        {"quit", "", false},                        {"steaminfo", "", true},                {"unlockachievement", "name", true},
        {"crash", "", false},                       {"hardcrash", "", false},
    };
    for (Row const& row : rows) {
        auto const* entry = game->consoleCommands.find(NHashedString(row.name));
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_STREQ(entry->value.usage.GetString(), row.usage) << row.name;
        EXPECT_EQ(entry->value.devOnly, row.devOnly) << row.name;
    }
    // Two names for one command must share the handler, not merely behave alike.
    EXPECT_EQ(game->consoleCommands.find(NHashedString("exit"))->value.handler, game->consoleCommands.find(NHashedString("close"))->value.handler);

    // "mirel" is the events command that completion offers outside developer mode.
    NUtilVector<ConsoleCommandMatch> matches;
    // The return value is the length of the typed word, 3 for "rel", and not the number of
    // matches; that is read from the vector.
    EXPECT_EQ(game->BuildConsoleCommandMatches("rel", matches), 3);
    ASSERT_EQ(matches.count, 1u);
    EXPECT_STREQ(matches[0].name.GetString(), "mirel");
    // With developer mode on, "tembrel" joins "mirel", since both contain "rel".
    config->SetVariableFromText(kNone, "DevMode", "true");
    game->BuildConsoleCommandMatches("rel", matches);
    EXPECT_EQ(matches.count, 2u);
}

TEST_F(ConsoleCommandsTest, ConfigurationCommandsChangeTheStoreAndAlwaysWriteTheFile) {
    struct Case {
        char const* line;
        Lines printed;
    };
    // The rows build on each other: the "show" rows print the values that the first two rows set.
    // A star marks a value that differs from its default, and the default is then printed after
    // it. Words beyond the value, such as "ignored", have no effect.
    Case const cases[] = {
        {"set ShowFPS true", {}},
        {"SET Video FXAA 2 ignored", {}},
        {"set NoSuchThing 1", {"variable \"NoSuchThing\" not found"}},
        {"set Video NoSuchThing 1", {"variable \"[Video].NoSuchThing\" not found"}},
        {"set NoSection FXAA 1", {"variable \"[NoSection].FXAA\" not found"}},
        {"set ShowFPS", {"\"set\" command requires optional section name and variable name and value"}},
        {"unset", {"\"unset\" command requires variable name"}},
        {"Reset Nope", {"variable \"Nope\" not found"}},
        {"reset Video Nope", {"variable \"[Video].Nope\" not found"}},
        {"unsetall", {"\"unsetall\" command requires section name"}},
        {"show", {"\"show\" command requires variable name"}},
        {"show ShowFPS", {"    ShowFPS: true* (default: false)"}},
        {"show Video FXAA", {"    FXAA: 2* (default: 0)"}},
        {"show Video Nope", {"variable \"[Video].Nope\" not found"}},
    };
    for (Case const& c : cases) {
        RemoveConfigFile();
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
        // The "show" lines only read; the other rows write the file even when they fail or lack an
        // argument.
        bool const writes = std::strncmp(c.line, "show", 4) != 0;
        EXPECT_EQ(!ConfigFile().empty(), writes) << c.line;
    }
    EXPECT_TRUE(config->GetBool(kNone, "ShowFPS"));
    EXPECT_EQ(config->GetInt(kVideo, "FXAA"), 2);
    // The last row removed the file and was a "show", so no file exists now. This failing command
    // writes it again, and the checks below need that.
    EXPECT_EQ(Run("set NoSuchThing 1"), Lines{"variable \"NoSuchThing\" not found"});
    EXPECT_NE(ConfigFile().find("ShowFPS: true\r\n"), std::string::npos);
    EXPECT_NE(ConfigFile().find("FXAA: 2\r\n"), std::string::npos);
    // Mistyped names leave nothing behind in the file.
    EXPECT_EQ(ConfigFile().find("NoSuchThing"), std::string::npos);
    EXPECT_EQ(ConfigFile().find("NoSection"), std::string::npos);

    EXPECT_EQ(Run("reset ShowFPS"), Lines{});
    EXPECT_FALSE(config->GetBool(kNone, "ShowFPS"));
    // Moves VSync off its default, so that "resetall" has two settings of the section to restore
    // and not just FXAA.
    EXPECT_EQ(Run("set Video VSync false"), Lines{});
    EXPECT_EQ(Run("resetall Video"), Lines{});
    EXPECT_EQ(config->GetInt(kVideo, "FXAA"), 0);
    EXPECT_TRUE(config->GetBool(kVideo, "VSync"));
    EXPECT_NE(ConfigFile().find("FXAA: 0\r\n"), std::string::npos);
    EXPECT_EQ(Run("set Video FXAA 3"), Lines{});
    EXPECT_EQ(Run("set Video FXAA default"), Lines{});  // "default" restores the default
    EXPECT_EQ(config->GetInt(kVideo, "FXAA"), 0);
}

// A value typed at the console is read as a value of Config.ini is: a number outside the setting's range is
// held to its nearest end with the file's warning, and a text that is no value of the type (a word, NaN,
// infinity, a number too large for a float) changes nothing. Either way nothing out of range is used or
// written to the file.
TEST_F(ConsoleCommandsTest, TypedValuesGoThroughTheRangesAndReadingOfTheConfigurationFile) {
    struct Case {
        char const* line;
        Lines printed;
        char const* inFile;  // the line the file holds afterwards
    };
    // Rows run in order and the file must keep the last accepted value: after -1e30 is held to -1,
    // the refused texts that follow still show -1.000000. Being out of range and being unreadable
    // differ: 99 becomes 4, while 2.5 and 99999999999 are refused, not rounded or held. In a
    // colour each component is held on its own, but one bad component refuses the whole list.
    Case const cases[] = {
        {"set Video Brightness 1e30", {"Video.Brightness = 1e+30 is outside -1 to 1; using 1"}, "Brightness: 1.000000\r\n"},
        {"set Video Brightness -0.5", {}, "Brightness: -0.500000\r\n"},
        {"set Video Brightness -1e30", {"Video.Brightness = -1e+30 is outside -1 to 1; using -1"}, "Brightness: -1.000000\r\n"},
        {"set Video Brightness nan", {"Video.Brightness = \"nan\" is not a number; it is not changed"}, "Brightness: -1.000000\r\n"},
        {"set Video Brightness inf", {"Video.Brightness = \"inf\" is not a number; it is not changed"}, "Brightness: -1.000000\r\n"},
        {"set Video Brightness 1e39", {"Video.Brightness = \"1e39\" is not a number; it is not changed"}, "Brightness: -1.000000\r\n"},
        {"set Video Brightness bright", {"Video.Brightness = \"bright\" is not a number; it is not changed"}, "Brightness: -1.000000\r\n"},
        {"set Video Brightness default", {}, "Brightness: 0.000000\r\n"},
        {"set Video FXAA 99", {"Video.FXAA = 99 is outside 0 to 4; using 4"}, "FXAA: 4\r\n"},
        {"set Video FXAA 2.5", {"Video.FXAA = \"2.5\" is not a whole number; it is not changed"}, "FXAA: 4\r\n"},
        {"set Video FXAA 99999999999", {"Video.FXAA = \"99999999999\" is not a whole number; it is not changed"}, "FXAA: 4\r\n"},
        {"set Video BackgroundColor 1e38,0,0,1", {"Video.BackgroundColor = 1e+38, 0, 0, 1 is outside 0 to 1; using 1, 0, 0, 1"},
         "BackgroundColor: 1.000000, 0.000000, 0.000000, 1.000000\r\n"},
        {"set Video BackgroundColor 0.5,nan,0,1", {"Video.BackgroundColor = \"0.5,nan,0,1\" is not a list of up to four numbers; it is not changed"},
         "BackgroundColor: 1.000000, 0.000000, 0.000000, 1.000000\r\n"},
        {"set MinGameFPS 1e30", {"MinGameFPS = 1e+30 is outside 0 to 1000; using 1000"}, "MinGameFPS: 1000.000000\r\n"},
        {"set DevMode 17", {"DevMode = \"17\" is not a yes or no word (true, false, yes, no, on, off, 1, 0); it is not changed"}, "DevMode: false\r\n"},
        {"set DevMode on", {}, "DevMode: true\r\n"},
        // A window too small to show anything is held to the smallest usable one.
        {"set Video WidthWindowed 0", {"Video.WidthWindowed = 0 is outside 320 to 16384; using 320"}, "WidthWindowed: 320\r\n"},
        {"set Video HeightWindowed -5", {"Video.HeightWindowed = -5 is outside 240 to 16384; using 240"}, "HeightWindowed: 240\r\n"},
        {"set Video HeightWindowed 1", {"Video.HeightWindowed = 1 is outside 240 to 16384; using 240"}, "HeightWindowed: 240\r\n"},
        {"set Video WidthFullscreen 100", {"Video.WidthFullscreen = 100 is outside 320 to 16384; using 320"}, "WidthFullscreen: 320\r\n"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
        EXPECT_NE(ConfigFile().find(c.inFile), std::string::npos) << c.line << " left the file with\n" << ConfigFile();
    }
    EXPECT_EQ(config->GetFloat(kVideo, "Brightness"), 0.0f);
    EXPECT_EQ(config->GetInt(kVideo, "FXAA"), 4);
    // The file writes plain decimals, so an exponent would mean that a huge value had got through.
    EXPECT_EQ(ConfigFile().find("e+"), std::string::npos) << "no value out of all reason is written";
    EXPECT_EQ(ConfigFile().find("nan"), std::string::npos);

    // A size given to "setres" is held to the window-size range the same way.
    Run("set Video Fullscreen false");
    // Width and height are held separately, each with its own warning, width first: 99999 becomes
    // 16384 and 0 becomes 240. Fullscreen was turned off above so that the windowed pair is the
    // one set.
    EXPECT_EQ(Run("setres 99999x0"), (Lines{"Video.WidthWindowed = 99999 is outside 320 to 16384; using 16384",
                                            "Video.HeightWindowed = 0 is outside 240 to 16384; using 240"}));
    EXPECT_EQ(config->GetInt(kVideo, "WidthWindowed"), 16384);
    EXPECT_EQ(config->GetInt(kVideo, "HeightWindowed"), 240);
    // "resetall" of a section there is none of says so, and makes none.
    EXPECT_EQ(Run("resetall Nowhere"), Lines{"config section \"Nowhere\" not found"});
    EXPECT_EQ(ConfigFile().find("Nowhere"), std::string::npos);
}

TEST_F(ConsoleCommandsTest, ListingsPrintTheSectionsVariablesAndDeltas) {
    // Gives the listing one known difference from the defaults to find.
    Run("set ShowFPS true");
    Lines const deltas = Run("listconfigdeltas");
    ASSERT_GE(deltas.size(), 2u);
    EXPECT_EQ(deltas[0], "Config deltas are:");
    // A variable of the unnamed section is listed under the text NULL, which stands where a
    // section name would.
    EXPECT_NE(std::find(deltas.begin(), deltas.end(), std::string("NULL.ShowFPS: true* (default: false)")), deltas.end());

    Lines const sections = Run("listconfigsections");
    ASSERT_GE(sections.size(), 2u);
    EXPECT_EQ(sections[0], "Config sections are:");
    EXPECT_NE(std::find(sections.begin(), sections.end(), std::string("    Video")), sections.end());

    Lines const video = Run("listconfig Video");
    ASSERT_GE(video.size(), 2u);
    EXPECT_EQ(video[0], "Variables in config section [Video] are:");
    // This setting is at its default, so neither a star nor a default follows the value.
    EXPECT_EQ(video.back(), "    BackgroundColor: 0.000000,0.000000,0.000000,1.000000");

    Lines const unnamed = Run("listconfig");  // no section given: the unnamed one, by the null name's text
    ASSERT_GE(unnamed.size(), 2u);
    EXPECT_EQ(unnamed[0], "Variables in config section [NULL] are:");
    EXPECT_NE(std::find(unnamed.begin(), unnamed.end(), std::string("    ShowFPS: true* (default: false)")), unnamed.end());

    // A missing section still gets its heading, with nothing under it.
    EXPECT_EQ(Run("listconfig Nowhere"), Lines{"Variables in config section [Nowhere] are:"});
    EXPECT_EQ(Run("listconfigsections"), sections);  // listing a missing section did not create it
}

TEST_F(ConsoleCommandsTest, SetresParsesItsArgumentsAndSavesTheResolution) {
    // Windowed mode makes the command set WidthWindowed and HeightWindowed, the pair checked
    // below.
    Run("set Video Fullscreen false");
    struct Case {
        char const* line;
        Lines printed;
        int width;
        int height;
    };
    // A refused line must leave the size alone, so the last three rows still expect the 800 by 600
    // of the second row. In "1280 x 720" the lone "x" is a token of its own; the line is refused,
    // and the message quotes only its first token.
    Case const cases[] = {
        {"setres 1280x720", {}, 1280, 720},
        {"setres 800 600", {}, 800, 600},
        {"setres 1280 x 720", {"resolution \"1280\" not parsed. syntax is \"1280x720\""}, 800, 600},
        {"setres wide", {"resolution \"wide\" not parsed. syntax is \"1280x720\""}, 800, 600},
        {"setres", {"\"setres\" command requires dimensions of the form \"1280x720\""}, 800, 600},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
        EXPECT_EQ(config->GetInt(kVideo, "WidthWindowed"), c.width) << c.line;
        EXPECT_EQ(config->GetInt(kVideo, "HeightWindowed"), c.height) << c.line;
    }
    EXPECT_NE(ConfigFile().find("WidthWindowed: 800\r\n"), std::string::npos);
}

TEST_F(ConsoleCommandsTest, SlomoHoldsTheTimeScaleBetweenZeroAndTen) {
    struct Case {
        char const* line;
        float scale;
    };
    // Finite rates are held to the range from 0 to 10. NaN and words both end as 0, and infinity
    // as 10.
    Case const cases[] = {{"slomo 50", 10.0f}, {"slomo -1", 0.0f}, {"slomo 0.5", 0.5f}, {"slomo nan", 0.0f}, {"slomo inf", 10.0f}, {"slomo words", 0.0f}};
    for (Case const& c : cases) {
        // Put back to 1 before each line, which none of the rows expects, so a command that did
        // nothing would fail.
        game->globalTimeScale = 1.0f;
        EXPECT_EQ(Run(c.line), Lines{}) << c.line;
        EXPECT_EQ(game->globalTimeScale, c.scale) << c.line;
    }
    game->globalTimeScale = 1.0f;
    EXPECT_EQ(Run("slomo"), Lines{"\"slomo\" command requires value"});
    EXPECT_EQ(game->globalTimeScale, 1.0f);
    EXPECT_EQ(Run("hitch"), Lines{"\"hitch\" command requires variable duration"});
    EXPECT_EQ(Run("hitch -5"), Lines{});  // no stall, no message
}

TEST_F(ConsoleCommandsTest, MessagesOfTheSmallCommands) {
    struct Case {
        char const* line;
        Lines printed;
    };
    NString const dataPath = GetUserDataPath(game->GetLocalAppDataPathName(), "", false);
    char version[NBaseGame::kVersionStringBytes];
    // The expected text is taken from the game itself, so the "version" row holds whatever the
    // version is.
    game->GetVersionString(version, sizeof(version));
    // Must be set before the rows run, because "showname" prints it.
    game->clientName = "buildhost";
    // "tembrel" is marked for developer mode yet runs here without it, as the mark affects only
    // completion. The crash commands check the mode themselves and print a message, quoting the
    // name as it was typed.
    Case const cases[] = {
        {"frobnicate", {"command \"frobnicate\" unrecognized"}},
        {"clipboard", {"\"clipboard\" command requires action [copy|paste] and optional value if copying"}},
        {"clipboard shred", {"\"clipboard\" action must be \"copy\" or \"paste\""}},
        {"unlockachievement", {"\"unlockachievement\" command requires achievement name"}},
        {"steaminfo", {"Steam is not running.", "Steam AppID is 0.", "Overlay is inactive."}},
        {"displayachievements", {}},
        {"console", {}},
        {"dumprenderinfo", {}},
        {"path", {std::string("Game data path: ") + dataPath.text}},
        {"PATHS", {std::string("Game data path: ") + dataPath.text}},
        {"version", {version}},
        {"showfixedtimeseed", {"Fixed time seed: 0x00000000"}},
        {"showname", {"PC name is buildhost."}},
        {"tembrel create", {"Error: VORK Base Game does not specify a Mirel ID."}},
        {"mirel", {"Error: VORK Base Game does not specify a Mirel ID."}},
        {"crash", {"\"crash\" command is available in developer mode only"}},
        {"HardCrash", {"\"HardCrash\" command is available in developer mode only"}},
    };
    for (Case const& c : cases) EXPECT_EQ(Run(c.line), c.printed) << c.line;

    Lines const named = Run("debugname tester");
    ASSERT_EQ(named.size(), 1u);
    // The hash is computed here with the same function and shown as eight hexadecimal digits.
    EXPECT_EQ(named[0], std::string("Set debug PC name to \"tester\" with hash ") + FormatString("0x%08x", HashPJW("tester")).text + ".");
    EXPECT_EQ(Run("showname"), Lines{"PC name is tester."});
    // Without an argument the debug name is dropped, and the client name set above shows again.
    Run("debugname");
    EXPECT_EQ(Run("showname"), Lines{"PC name is buildhost."});

    EXPECT_EQ(Run("quit"), Lines{});
    // The overrides record the calls, so the test goes on after "quit"; the game has to be ended
    // before the exit.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"EndGame", "Exit"}));
}

TEST_F(ConsoleCommandsTest, DiagnosticReportsPrintTheirFixedForms) {
    Lines const sizes = Run("platformtests");
    ASSERT_EQ(sizes.size(), 12u);
    EXPECT_EQ(sizes[0], "sizeof(int): 4");
    // Holds where long and pointers take 8 bytes, as on 64-bit Linux and macOS; on 64-bit Windows
    // long has 4.
    EXPECT_EQ(sizes[2], "sizeof(long): 8");
    EXPECT_EQ(sizes[10], "sizeof(void*): 8");
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test for lines whose remainder varies.
    EXPECT_EQ(sizes[11].rfind("Game data path: ", 0), 0u);

    Lines const tests = Run("videotests");
    ASSERT_EQ(tests.size(), 21u);
    EXPECT_EQ(tests[0], "Repeat each test on every OS from XP SP2 to Windows 7:");
    EXPECT_EQ(tests[20], "    C. From windowed fullscreen.");

    Lines const video = Run("videostats");
    ASSERT_EQ(video.size(), 12u);
    EXPECT_EQ(video[0], "Cached desktop dimensions are 1920x1080.");
    // No test step has opened a window, so its size is still zero, while the desktop size comes
    // from the fixture.
    EXPECT_EQ(video[2], "Current window client dimensions are 0x0.");
    EXPECT_EQ(video[6], "Fullscreen is enabled.");
    EXPECT_EQ(video[10], "Tate is 0 degrees clockwise.");
    EXPECT_EQ(video[11], "Window is not maximized.");

    Lines const audio = Run("audiothread");
    ASSERT_EQ(audio.size(), 18u);
    EXPECT_EQ(audio[0], "Audio thread health:");
    EXPECT_EQ(audio[14], "    Frames: 0");
    EXPECT_EQ(audio[16], "    Dropouts per frame: 0.00%");  // no frames yet: no division by zero
    EXPECT_EQ(audio[17], "Thread appears to be in good health");
    for (std::string const& line : audio) EXPECT_EQ(line.find("nan"), std::string::npos) << line;

    Lines const strings = Run("stringcount");
    ASSERT_EQ(strings.size(), 6u);
    EXPECT_EQ(strings[0].rfind("The hashed string table contains ", 0), 0u);
    EXPECT_EQ(strings[5].rfind("Standard deviation: ", 0), 0u);

    Lines const threads = Run("thread");
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0].rfind("Current thread is: ", 0), 0u);

    // The command only raises a request on the renderer, so the flag is what changes here.
    EXPECT_FALSE(NRenderer::GetInstance()->dumpRequested);
    Run("outputrendertargets");
    EXPECT_TRUE(NRenderer::GetInstance()->dumpRequested);
}

TEST_F(ConsoleCommandsTest, TheAudioThreadReportReadsTheMusicThreadsStatistics) {
    // The multi-synth refilled by music-thread passes on a driven clock: the report shows its refills.
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NAudioInterface* const synth = audio->LoadSound(nullptr, "MultiSynth", NHashedString(), true);
    ASSERT_NE(synth, nullptr);
    synth->Play(true);
    NAudioOfflineRenderer renderer;
    // Steps the audio by hand up to a fixed position, so the statistics do not depend on the
    // timing of a real thread.
    renderer.StepUntil(44100);
    Lines const report = Run("audiothread");
    ASSERT_EQ(report.size(), 18u);
    EXPECT_EQ(report[1].rfind("    Avg. bytes written: ", 0), 0u);
    // Only a figure other than zero is required, because the exact averages are not part of what
    // is promised.
    EXPECT_NE(report[1], "    Avg. bytes written: 0.00KB");
    EXPECT_NE(report[6], "    Avg. stream duration written: 0.00ms");
    for (std::string const& line : report) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
}

TEST_F(ConsoleCommandsTest, UITestOpensTheTextEntryMenuHoldingTestMenu) {
    for (char const* line : {"uitest", "TestUI"}) {
        // Drops the request left by the previous name, so that each name must add exactly one of
        // its own.
        NMenuMgr::DestroyInstance();
        EXPECT_EQ(Run(line), Lines{}) << line;
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        ASSERT_EQ(menus->requests.count, 1u) << line;
        // The request holds a general menu pointer; the cast yields null unless the command really
        // made a text entry menu.
        auto const* entry = dynamic_cast<NDefaultTextEntryMenu const*>(menus->requests[0].menu);
        ASSERT_NE(entry, nullptr) << line;
        EXPECT_FALSE(entry->flag);
        EXPECT_STREQ(entry->messageLabel->text.text, "Test Menu");
    }
}

TEST_F(ConsoleCommandsTest, LanguageSwitchesTheFolderAndTheMaskedTestMode) {
    NLocMgr* const loc = NLocMgr::GetInstance();
    Run("language xxx");
    EXPECT_TRUE(loc->testMode);
    // Test mode is not a language with a folder, so the current language is empty while the
    // setting still reads "xxx".
    EXPECT_EQ(loc->currentLanguage.length, 0);
    EXPECT_EQ(config->GetHashedString(kNone, "Language"), NHashedString("xxx"));
    // Without an argument the command goes back to the default language and leaves test mode.
    Run("setlanguage");
    EXPECT_FALSE(loc->testMode);
    EXPECT_EQ(config->GetHashedString(kNone, "Language"), NHashedString(""));
    EXPECT_EQ(ConfigFile().find("Language: xxx"), std::string::npos);  // the file is not written
}

// A default "Startup" file of four keys and a user language "Piglatin" that translates three of them.
class LocCommandsTest : public ConsoleCommandsTest {
protected:
    TempFolder data{"vork_loc_commands"};
    // The base steps come first, since the commands and the Language variable must exist. The
    // files are written before the managers are pointed at them. The value of C holds a comma and
    // quotes, which the table export has to escape.
    void SetUpGame() override {
        ConsoleCommandsTest::SetUpGame();
        ASSERT_TRUE(WriteFileBytes(data.Join("Startup.txt"), "Autoglottonym: English\r\nA: a\r\nB: b\r\nC: Say, \"c\"\r\n"));
        NStreamMgr::GetInstance()->AddFolder(data.Path().c_str());
        NString const folder = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetLocalizationFolderName(), true);
        userLoc = folder.text;
        ASSERT_TRUE(WriteFileBytes(userLoc + "Piglatin/Startup.txt", "Autoglottonym: Igpay Atinlay\r\nA: away\r\nB: bay\r\n"));
        NLocMgr* const loc = NLocMgr::GetInstance();
        loc->AddStringFile("Startup.txt");
        loc->SetDefaultPath(true);
    }
    // The shared tear-down does not destroy the stream manager, so it is done here; otherwise the
    // temporary folder added above would stay registered for later tests.
    void TearDownGame() override { NStreamMgr::DestroyInstance(); }
    std::string userLoc;
};

TEST_F(LocCommandsTest, LanguageSwitchesAndLocStatsReportsTheNameAndCompletion) {
    EXPECT_EQ(Run("locstats"), (Lines{"Current language: English", "Percent of localization of known strings: 0.00%"}));
    Run("language Piglatin");
    EXPECT_EQ(config->GetHashedString(kNone, "Language"), NHashedString("Piglatin"));
    // Three of the four known strings, the language's own name, A and B, have a translation and C
    // has none: 3 / 4 gives 75.00%.
    EXPECT_EQ(Run("locstats"), (Lines{"Current language: Igpay Atinlay", "Percent of localization of known strings: 75.00%"}));
    Run("language xxx");
    // In test mode letters are masked one for one, so the seven letters of "English" show as seven
    // X.
    EXPECT_EQ(Run("locstats"), (Lines{"Current language: XXXXXXX", "Percent of localization of known strings: 0.00%"}));
    Run("language");
    EXPECT_EQ(Run("locstats")[0], "Current language: English");
}

TEST_F(LocCommandsTest, TheLanguageSettingSwitchesTheLanguageWhenItChanges) {
    // The "set" command names only the variable; the switch of language follows from its change
    // callback.
    Run("set Language Piglatin");
    EXPECT_STREQ(NLocMgr::GetInstance()->currentLanguage.text, "Piglatin");
    EXPECT_EQ(Run("locstats")[0], "Current language: Igpay Atinlay");
    Run("set Language XXX");
    EXPECT_TRUE(NLocMgr::GetInstance()->testMode);
    EXPECT_EQ(NLocMgr::GetInstance()->localizedFiles.count, 0u);
    // Going back to the default must also end test mode, not only change the stored name.
    Run("unset Language");
    EXPECT_FALSE(NLocMgr::GetInstance()->testMode);
    EXPECT_EQ(Run("locstats")[0], "Current language: English");
}

TEST_F(LocCommandsTest, LanguageNamesThatLeaveTheFolderAreRefusedAndNotStored) {
    // Puts a readable Startup.txt where the language name ".." would lead. The refusal must
    // therefore come from the name itself and not from a missing file.
    ASSERT_TRUE(WriteFileBytes(userLoc + "../Startup.txt", "Autoglottonym: Escaped\r\n"));
    for (char const* line : {"language ..", "setlanguage ../", "language Piglatin/..", "language ..\\x"}) {
        Lines const printed = Run(line);
        ASSERT_EQ(printed.size(), 1u) << line;
        EXPECT_NE(printed[0].find("is not a language name"), std::string::npos) << printed[0];
        EXPECT_EQ(config->GetHashedString(kNone, "Language"), NHashedString("")) << line;
        // Checked after each refusal, so a switch that was made and only reported as refused would
        // show here.
        EXPECT_EQ(Run("locstats")[0], "Current language: English") << line;
    }
}

TEST_F(LocCommandsTest, ARefusedLanguageSettingFallsBackToTheLanguageInUseAndIsNotWritten) {
    NLocMgr* const loc = NLocMgr::GetInstance();
    struct Step {
        char const* line;
        char const* kept;  // the setting afterwards
        // The steps form a sequence, and "kept" is the setting that the last accepted step left:
        // after "xxx" is accepted, a refused name falls back to "xxx", not to Piglatin. There are
        // two reasons to refuse, a name with path parts and a plain name that has no language,
        // each with its own message. The percent signs must come out exactly as typed, so a name
        // may not be used as a format string.
        char const* said;  // what the console shows under the command
    } const steps[] = {
        {"set Language ../../x", "", "Setting Language = \"../../x\" is refused: a language is a plain name without \"/\", \"\\\" or \"..\"; the default language stays"},
        {"set Language Piglatin", "Piglatin", nullptr},
        {"set Language Piglatin/..", "Piglatin", "Setting Language = \"Piglatin/..\" is refused: a language is a plain name without \"/\", \"\\\" or \"..\"; \"Piglatin\" stays"},
        {"set Language ..\\x", "Piglatin", "Setting Language = \"..\\x\" is refused: a language is a plain name without \"/\", \"\\\" or \"..\"; \"Piglatin\" stays"},
        {"set Language xxx", "xxx", nullptr},
        {"set Language ../x", "xxx", "Setting Language = \"../x\" is refused: a language is a plain name without \"/\", \"\\\" or \"..\"; \"xxx\" stays"},
        // A plain name that is no language: the language in use stays and is what is written, typed either way.
        {"set Language Piglatin", "Piglatin", nullptr},
        {"set Language %s%n%x", "Piglatin", "Setting Language = \"%s%n%x\" is refused: there is no language of that name; \"Piglatin\" stays"},
        {"language Klingon", "Piglatin", "Setting Language = \"Klingon\" is refused: there is no language of that name; \"Piglatin\" stays"},
        {"setlanguage %s%n%x", "Piglatin", "Setting Language = \"%s%n%x\" is refused: there is no language of that name; \"Piglatin\" stays"},
    };
    for (Step const& step : steps) {
        // A null "said" means that the accepted command prints nothing at all.
        EXPECT_EQ(Run(step.line), step.said != nullptr ? Lines{step.said} : Lines{}) << step.line;
        EXPECT_EQ(config->GetHashedString(kNone, "Language"), NHashedString(step.kept)) << step.line;
        // For "xxx" the current language is empty, as test mode has no folder, although the
        // setting keeps the name.
        EXPECT_STREQ(loc->currentLanguage.text, std::strcmp(step.kept, "xxx") == 0 ? "" : step.kept) << step.line;
        EXPECT_EQ(ConfigFile().find(".."), std::string::npos) << step.line;
        EXPECT_EQ(ConfigFile().find("%s%n%x"), std::string::npos) << step.line;
        EXPECT_EQ(ConfigFile().find("Klingon"), std::string::npos) << step.line;
    }
    EXPECT_FALSE(loc->testMode);
    EXPECT_EQ(Run("locstats")[0], "Current language: Igpay Atinlay");
}

TEST_F(LocCommandsTest, ExportCSVWritesTheTableIntoTheEnglishFolderOrSaysItFailed) {
    Run("set DevMode true");
    std::string const target = userLoc + "English/table.csv";
    EXPECT_EQ(Run("exportcsv"), Lines{"String table exported to " + target});
    // Rows are numbered from 1. The value of C is wrapped in quotes with its inner quotes doubled,
    // because a bare comma would split the field. The last column is empty as no translation is
    // loaded.
    EXPECT_EQ(ReadFileBytes(target), "Entry,English,Translated\r\n1,English,\r\n2,\"Say, \"\"c\"\"\",\r\n3,a,\r\n4,b,\r\n");
    // Makes the "rename" step fail and lets the others pass. The table is written to a .tmp file
    // first and then renamed, so this stops it at the last step.
    SetAtomicFileFaultHook([](char const* step) { return std::string(step) != "rename"; });
    EXPECT_EQ(Run("exportcsv"), Lines{"exportcsv: the string table could not be written to " + target});
    // The hook is global, so it is removed before other code writes files.
    SetAtomicFileFaultHook(nullptr);
    // A failed export must also take its temporary file away.
    EXPECT_FALSE(PathExists(target + ".tmp"));
}

TEST_F(ConsoleCommandsTest, FilesAreWrittenUnderTheUserFolderOnly) {
    TempFolder data("vork_strings");
    ASSERT_TRUE(WriteFileBytes(data.Join("Strings/General.txt"), "[Menu]\r\nOK=OK\r\n"));
    NStreamMgr::GetInstance()->AddFolder(data.Path().c_str());
    NLocMgr::GetInstance()->AddStringFile("Strings/General.txt");
    NLocMgr::GetInstance()->AddStringFile("Strings/Missing.txt");  // not held by any source: skipped

    NString const loc = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetLocalizationFolderName(), false);
    // Only the file name is kept: Strings/General.txt is dumped as English/General.txt.
    std::string const target = std::string(loc.text) + "English/General.txt";
    Lines const dumped = Run("dumpstrings");
    EXPECT_EQ(dumped, Lines{"String table \"Strings/General\" dumped to " + target});
    EXPECT_EQ(ReadFileBytes(target), "[Menu]\r\nOK=OK\r\n");
    // This fixture does not destroy the stream manager, so the test takes its own folder out. The
    // name ends in a slash here, though it was added without one.
    NStreamMgr::GetInstance()->RemoveFolder((data.Path() + "/").c_str());

    NString const configFolder = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), false);
    Run("exportdevicetranslations");
    EXPECT_TRUE(PathExists(std::string(configFolder.text) + NInputTranslator::kExportFileName));
    EXPECT_FALSE(PathExists(NInputTranslator::kExportFileName));  // never into the working folder

    Run("exportcsv");
    // A relative path means the working folder, where the table must not appear.
    EXPECT_FALSE(PathExists("table.csv"));
}

TEST_F(ConsoleCommandsTest, EveryLineRunIsRememberedInTheUserConfigFolder) {
    // Remembering a line and executing it are separate calls, made here as a pair for each line.
    game->console.RememberLine("set ShowFPS true");
    game->ExecuteConsoleLine("set ShowFPS true");
    game->console.RememberLine("nonsense");
    game->ExecuteConsoleLine("nonsense");
    NString const path = game->GetConsoleMemoryPath();
    // Lines are numbered from 00 with the oldest first, and a line that names no command is kept
    // as well.
    EXPECT_EQ(ReadFileBytes(path.text), "MemoryLine00: set ShowFPS true\r\nMemoryLine01: nonsense\r\n");
}

using ConsoleCommandsDeathTest = ConsoleCommandsTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is what the alias
// is for; a fork is best made before other tests start threads.
TEST_F(ConsoleCommandsDeathTest, CrashStopsTheProcessInDeveloperModeAfterSayingSoInTheLog) {
    // "fast": the child is a fork of this test, so it writes into this test's user folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Without developer mode the command would only print its message and the process would live
    // on.
    Run("set DevMode true");
    // The path is fetched before the fork, as nothing the child sets in memory comes back to this
    // process.
    std::string const logPath = NLogger::GetInstance()->GetLogFilePath().text;
    EXPECT_DEATH(game->ExecuteConsoleLine("softcrash"), "");
    // The parent reads the file after the child has died, so the message must have reached the
    // disk before the process stopped.
    EXPECT_NE(ReadFileBytes(logPath).find("Console command \"softcrash\": stopping the process on purpose"), std::string::npos);
}

}  // namespace
