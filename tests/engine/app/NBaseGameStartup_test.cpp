// The start-up's own decisions: the command line's switches in the first pass, a renderer that could not
// start, which must be reported as the failure it is and end the run through the normal shutdown, and the
// logging and language that the player's configuration file leaves after pre-initialisation.

#include <SDL.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "BaseGameFixture.h"
#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NHandleTable.h"
#include "NInstanceLock.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "NWindow.h"
#include "support/LoadedLibraries.h"
#include "support/ShownMessageBox.h"
#include "support/TestFiles.h"

namespace {

// An application that records the command-line passes it is handed.
class CommandLineGame : public NBaseGame {
public:
    std::vector<std::string> passes;  // "first: a b" / "second: a b"
    void HandleCommandLine(NUtilVector<char*>& tokens, bool secondPass) override {
        std::string line = secondPass ? "second:" : "first:";
        for (uint32_t i = 0; i < tokens.count; ++i) line += std::string(" ") + tokens[i];
        passes.push_back(line);
        NBaseGame::HandleCommandLine(tokens, secondPass);
    }
};

class BaseGameStartupTest : public BaseGameFixture<CommandLineGame> {
protected:
    BaseGameStartupTest() : BaseGameFixture("vork_startup") {}
    void SetUpGame() override {
        RegisterConfigVars();
        ASSERT_TRUE(config->SetVariableFromText(NHashedString(), "DoLogging", "true"));
    }
    std::string Log() {
        NLogger* const logger = NLogger::GetInstance();
        logger->Close();
        return ReadFileBytes(logger->GetLogFilePath().text);
    }

    ScopedEnvVar headless{"VORK_HEADLESS", "1"};  // warning boxes go to the log
};

TEST_F(BaseGameStartupTest, TheCommandLineIsHandedOverAsSwitchesInBothPasses) {
    game->RunCommandLine("", false);
    game->RunCommandLine(nullptr, true);
    EXPECT_TRUE(game->passes.empty());  // an empty command line calls no handler

    game->RunCommandLine("QuitAfterFrames 120 \"two words\"", false);
    game->RunCommandLine("QuitAfterFrames 7", true);
    EXPECT_EQ(game->passes, (std::vector<std::string>{"first: QuitAfterFrames 120 two words", "second: QuitAfterFrames 7"}));
    EXPECT_EQ(game->quitAfterFrames, 120);  // the engine reads its switches in the first pass only
}

TEST_F(BaseGameStartupTest, AFrameLimitThatIsNotACountIsIgnored) {
    struct Case {
        char const* line;
        int frames;
    };
    Case const cases[] = {
        {"QuitAfterFrames 5", 5},          {"quitafterframes 0", 0},        {"QuitAfterFrames", -1},
        {"QuitAfterFrames -3", -1},        {"QuitAfterFrames 12abc", -1},   {"QuitAfterFrames 99999999999", -1},
        {"QuitAfterFrames x 4", -1},       {"TestLoc QuitAfterFrames 9", 9},
    };
    for (Case const& c : cases) {
        game->quitAfterFrames = -1;
        game->RunCommandLine(c.line, false);
        EXPECT_EQ(game->quitAfterFrames, c.frames) << c.line;
    }
}

TEST_F(BaseGameStartupTest, ATimeLimitThatIsNotANumberOfSecondsIsIgnored) {
    struct Case {
        char const* line;
        float seconds;
    };
    Case const cases[] = {
        {"QuitAfterSeconds 90", 90.0f},    {"quitafterseconds 2.5", 2.5f},  {"QuitAfterSeconds 0", 0.0f},
        {"QuitAfterSeconds", -1.0f},       {"QuitAfterSeconds -1", -1.0f},  {"QuitAfterSeconds 3s", -1.0f},
        {"QuitAfterSeconds nan", -1.0f},   {"QuitAfterSeconds inf", -1.0f}, {"QuitAfterSeconds 1e30", -1.0f},
        {"QuitAfterFrames 4 QuitAfterSeconds 7", 7.0f},
    };
    for (Case const& c : cases) {
        game->quitAfterSeconds = -1.0f;
        game->RunCommandLine(c.line, false);
        EXPECT_FLOAT_EQ(game->quitAfterSeconds, c.seconds) << c.line;
    }
}

// SDL's video stopped, however often earlier tests of this process started it (SDL counts its starts).
void StopSDLVideo() {
    for (int i = 0; i < 16 && SDL_WasInit(SDL_INIT_VIDEO) != 0; ++i) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The log's lines from the first one holding the text on (none when no line holds it).
std::vector<std::string> LinesFrom(std::string const& log, char const* text) {
    std::vector<std::string> lines;
    size_t start = log.find(text);
    if (start == std::string::npos) return lines;
    start = log.rfind('\n', start) == std::string::npos ? 0 : log.rfind('\n', start) + 1;
    while (start < log.size()) {
        size_t const end = std::min(log.find('\n', start), log.size());
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The texts of the message boxes the log holds, in their order.
std::vector<std::string> BoxTexts(std::string const& log) {
    std::vector<std::string> texts;
    for (std::string const& line : LinesFrom(log, "")) {
        if (line.find("Message box (") == std::string::npos) continue;
        size_t const text = line.find("\": ");
        if (text == std::string::npos) continue;
        std::string box = line.substr(text + 3);
        if (!box.empty() && box.back() == '\r') box.pop_back();
        texts.push_back(box);
    }
    return texts;
}

TEST_F(BaseGameStartupTest, ARendererThatCannotStartIsReportedAndEndsTheRun) {
    // No window: the GL context cannot be made.
    ASSERT_EQ(game->MainWindow, nullptr);
    game->initSubSystems();

    EXPECT_FALSE(NRenderer::GetInstance()->initialised);
    EXPECT_TRUE(NCore::IsQuitting());  // the loop ends at its first event pump and the shutdown runs
    EXPECT_TRUE(game->startStopped);
    std::string const log = Log();
    EXPECT_EQ(log.find("Presenting a blank scene"), std::string::npos) << log;
    EXPECT_NE(log.find("The renderer could not start; quitting"), std::string::npos) << log;
    EXPECT_NE(log.find(NRenderer::kWarningNoContext), std::string::npos) << log;  // the warning box names the problem
    EXPECT_NE(log.find("Exiting"), std::string::npos) << log;
    // The start stopped there: no sound device is opened for a game that will not run.
    EXPECT_EQ(log.find("Init audio"), std::string::npos) << log;
    EXPECT_EQ(log.find("DSoundInitWarnings"), std::string::npos) << log;
}

// The whole second stage where the renderer cannot start: after the reason, the stages that remain do
// nothing (no console, save folders, render passes or sounds, and none of their lines in the log).
TEST_F(BaseGameStartupTest, AFailedRendererStartRunsNoLaterStage) {
    StopSDLVideo();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "x11");
    ScopedEnvVar const display("DISPLAY", ":98765");
    game->init();

    EXPECT_TRUE(game->startStopped);
    EXPECT_EQ(NRenderer::GetInstance()->passes.count, 0u);
    std::vector<std::string> const after = LinesFrom(Log(), "The renderer could not start; quitting");
    ASSERT_FALSE(after.empty());
    for (std::string const& line : after) {
        bool const ofTheStop = line.empty() || line.find("The renderer could not start") != std::string::npos || line.find("Message box (") != std::string::npos ||
                               line.find("Exiting") != std::string::npos;
        EXPECT_TRUE(ofTheStop) << "a later stage wrote: " << line;
    }
    delete game->MainWindow;
    game->MainWindow = nullptr;
}

// A user folder whose name is 40 characters of a wide script (Chinese): SDL's box draws each about two and a
// half times as wide as a Latin letter.
std::string FortyWideCharacters() {
    std::string name;
    for (int i = 0; i < 20; ++i) name += "\xE7\x8E\xA9\xE5\xAE\xB6";  // "玩家", a player
    return name;
}

// User folders named in 40 letters of scripts that only some locales' fonts draw as narrow as Latin letters
// (the Japanese and Chinese locales' fonts draw them as wide as ideographs, the C locale's not at all).
std::string FortyLetters(char const* four) {
    std::string name;
    for (int i = 0; i < 10; ++i) name += four;
    return name;
}
std::string FortyCyrillicLetters() { return FortyLetters("\xD0\x9F\xD1\x80\xD0\xBE\xD1\x85"); }  // "Прох"
std::string FortyGreekLetters() { return FortyLetters("\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD"); }     // "Ελέν"

// Refuses the user folder to a second copy: a child of the test holds its lock while the game asks for it.
void StopAStartBesideAnotherCopy(NBaseGame* game, std::string const& folder) {
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(toParent[0]);
        close(toChild[1]);
        char const held = NInstanceLock::Acquire(NString(folder.c_str()), nullptr) == NInstanceLock::kHeld ? 'h' : 'x';
        if (write(toParent[1], &held, 1) != 1) _exit(1);
        char end = 0;
        while (read(toChild[0], &end, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    char held = 0;
    EXPECT_EQ(read(toParent[0], &held, 1), 1);
    EXPECT_EQ(held, 'h') << "the other copy could not take the user folder";
    NString why;
    EXPECT_EQ(NInstanceLock::Acquire(NString(folder.c_str()), &why), NInstanceLock::kRefused);
    EXPECT_NE(strstr(why.text, "Another copy of the game"), nullptr) << why.text;
    game->StopStart(why);
    close(toChild[1]);
    close(toParent[0]);
    waitpid(child, nullptr, 0);
}

// Every box a stopped start or a refused lock shows can be read whole on a 640 by 480 screen (and so on any
// larger one), whatever the script of the user folder's name and whatever locale the player's environment
// names: shown for real on a display of the test's own, with the longest reasons there are (a long user
// folder, ones named in Chinese, Cyrillic, Greek and accented Latin letters, every video driver SDL has
// named), under the C locale, C.UTF-8 and a Japanese locale, each line of the text drawn whole.
TEST_F(BaseGameStartupTest, EveryBoxOfAStoppedStartFitsASixHundredFortyPixelScreenInAnyScript) {
    constexpr int kScreenWidth = 640;
    test_support::ShownMessageBox shown(test_support::ShownMessageBox::kOwnDisplay);
    ASSERT_TRUE(shown.IsValid()) << shown.Why();
    test_support::BoxLocale const japanese = test_support::GeneratedLocale(userDir.Join("locales"), "ja_JP", "UTF-8");
    ASSERT_FALSE(japanese.name.empty()) << "localedef could not generate ja_JP.UTF-8 (Debian's locales package has its sources)";
    std::string const folders[] = {
        userDir.Join("home/a-player-with-a-rather-long-name/.local/share/Halvane/Ferrowyn/"),
        userDir.Join("home/" + FortyWideCharacters() + "/.local/share/Halvane/Ferrowyn/"),
        userDir.Join("home/" + FortyCyrillicLetters() + "/.local/share/Halvane/Ferrowyn/"),
        userDir.Join("home/" + FortyGreekLetters() + "/.local/share/Halvane/Ferrowyn/"),
        userDir.Join("home/J\xC3\xBCrgen M\xC3\xBCller/.local/share/Halvane/Ferrowyn/"),  // "Jürgen Müller", beyond ASCII
    };
    for (std::string const& folder : folders) {
        ASSERT_TRUE(WriteFileBytes(folder + "Logs/placeholder", ""));
        std::string const lock = folder + NInstanceLock::kFileName;
        for (int kind = 0; kind < 3; ++kind) {
            if (kind == 0) ASSERT_EQ(symlink((folder + "elsewhere").c_str(), lock.c_str()), 0);
            if (kind == 1) ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
            if (kind == 2) ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
            NString why;
            ASSERT_EQ(NInstanceLock::Acquire(NString(folder.c_str()), &why), NInstanceLock::kRefused) << kind;
            game->StopStart(why);
            ASSERT_EQ(kind == 1 ? rmdir(lock.c_str()) : unlink(lock.c_str()), 0);
        }
        StopAStartBesideAnotherCopy(game, folder);
    }
    StopSDLVideo();
    for (char const* asked : {"vork-no-such-video", "wayland,KMSDRM"}) {
        ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", asked);
        game->StopStart(FormatString("The renderer could not start: %s", NWindow::WhyNothingIsShown(true).text));
    }
    // The engine's package missing from a data folder with a long path.
    char working[4096];
    ASSERT_NE(getcwd(working, sizeof(working)), nullptr);
    ASSERT_EQ(chdir(folders[0].c_str()), 0);
    game->addStreamSources();
    ASSERT_EQ(chdir(working), 0);

    std::vector<std::string> const texts = BoxTexts(Log());
    EXPECT_EQ(texts.size(), 23u);
    int shownBoxes = 0;
    for (test_support::BoxLocale const& locale : {test_support::UTF8CLocale(), test_support::CLocale(), japanese}) {
        for (std::string const& text : texts) {
            // Every box in C.UTF-8; in the other locales (whose fonts differ for letters beyond ASCII) the
            // longest box of each folder named beyond ASCII, a box taking about a tenth of a second.
            bool const ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80u; });
            if (locale.lang != "C.UTF-8" && (ascii || text.find("\" is a folder,") == std::string::npos)) continue;
            test_support::ShownBox const box = shown.Show(text.c_str(), locale);
            EXPECT_GT(box.width, 0) << "no box came up in " << locale.name << " for: " << text;
            EXPECT_LE(box.width, kScreenWidth) << locale.name << ": " << text;
            EXPECT_EQ(test_support::FaultOfDrawnText(box, text.c_str()), "") << locale.name << ": " << text;
            ++shownBoxes;
        }
    }
    EXPECT_EQ(shownBoxes, 23 + 2 * 4);
}

// Video settings of the player's, each other than its default.
void SetPlayersVideo(NConfigFile* config) {
    ASSERT_TRUE(config->SetVariableFromText(NHashedString("Video"), "Fullscreen", "false"));
    ASSERT_TRUE(config->SetVariableFromText(NHashedString("Video"), "WidthWindowed", "1100"));
    ASSERT_TRUE(config->SetVariableFromText(NHashedString("Video"), "HeightWindowed", "600"));
    ASSERT_TRUE(config->SetVariableFromText(NHashedString("Video"), "FXAA", "3"));
}

void ExpectPlayersVideo(NConfigFile* config) {
    EXPECT_FALSE(config->GetBool("Video", "Fullscreen"));
    EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), 1100);
    EXPECT_EQ(config->GetInt("Video", "HeightWindowed"), 600);
    EXPECT_EQ(config->GetInt("Video", "FXAA"), 3);
}

// Video settings that keep the renderer from starting would keep every later start from it too: the
// start tries once more with the default video settings, and keeps them when the renderer starts.
TEST_F(BaseGameStartupTest, ARendererThatCannotStartWithTheConfiguredVideoTriesTheDefaults) {
    if (getenv("DISPLAY") == nullptr || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display";
    SetPlayersVideo(config);
    ASSERT_EQ(game->MainWindow, nullptr);  // the configured settings get no window: the first attempt fails
    game->initSubSystems();

    EXPECT_TRUE(config->GetBool("Video", "Fullscreen"));
    EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), config->GetVariable("Video", "WidthWindowed")->defaultValue.i);
    EXPECT_EQ(config->GetInt("Video", "FXAA"), 0);
    std::string const log = Log();
    EXPECT_NE(log.find("trying the default video settings"), std::string::npos) << log;
    EXPECT_TRUE(NRenderer::GetInstance()->initialised);
    EXPECT_FALSE(NCore::IsQuitting());
    EXPECT_NE(log.find("The renderer started with the default video settings; they are kept"), std::string::npos) << log;
    // Leaving SDL's video below unloads Mesa's driver with what it keeps for the process's life.
    test_support::KeepLoadedLibraries();
    NRenderer::DestroyInstance();
    delete game->MainWindow;
    game->MainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Defaults that do not start the renderer either are not kept: the player's settings are as they were, and
// the start stops, so that the shutdown writes none of the player's files.
TEST_F(BaseGameStartupTest, DefaultsThatDoNotStartTheRendererEitherLeaveThePlayersSettings) {
    // Video an earlier test left running would give the defaults a window.
    StopSDLVideo();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // SDL's video, which a window starts when it is not running, cannot start: neither attempt gets a window.
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "x11");
    ScopedEnvVar const display("DISPLAY", ":98765");
    SetPlayersVideo(config);
    game->initSubSystems();

    ExpectPlayersVideo(config);
    EXPECT_TRUE(game->startStopped);
    EXPECT_TRUE(NCore::IsQuitting());
    std::string const log = Log();
    EXPECT_NE(log.find("trying the default video settings"), std::string::npos) << log;
    EXPECT_EQ(log.find("they are kept"), std::string::npos) << log;
    EXPECT_NE(log.find("The renderer could not start; quitting"), std::string::npos) << log;
    delete game->MainWindow;
    game->MainWindow = nullptr;
}

// Where nothing can be shown (here SDL's dummy video, as SDL_VIDEODRIVER asks), no video settings would
// help, and the graphics driver is not to blame: the start says what happened and stops, with the player's
// settings as they were.
TEST_F(BaseGameStartupTest, AStartWhereNothingCanBeShownSaysSoAndKeepsThePlayersSettings) {
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "dummy");  // later tests need the real display
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
    ResetLoggedFailureCount();
    SetPlayersVideo(config);
    game->initSubSystems();

    ExpectPlayersVideo(config);
    EXPECT_TRUE(game->startStopped);
    EXPECT_TRUE(NCore::IsQuitting());
    EXPECT_EQ(GetLoggedFailureCount(), 1);
    std::string const log = Log();
    EXPECT_NE(log.find("Error: The renderer could not start: no display could be reached: SDL_VIDEODRIVER asks for SDL's \"dummy\" video, which shows "
                       "nothing; the game cannot start"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("D3DInitWarnings"), std::string::npos) << log;
    EXPECT_EQ(log.find("trying the default video settings"), std::string::npos) << log;
    delete game->MainWindow;
    game->MainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ResetLoggedFailureCount();
}

// A start stopped before the player's files were read: the later stages and the shutdown leave them alone.
TEST_F(BaseGameStartupTest, AStoppedStartRunsNoLaterStageAndWritesNothing) {
    ResetLoggedFailureCount();
    game->StopStart(NString("Testing a stop"));
    EXPECT_TRUE(game->startStopped);
    EXPECT_TRUE(NCore::IsQuitting());
    EXPECT_EQ(GetLoggedFailureCount(), 1);
    game->init();
    game->postinit();
    EXPECT_EQ(game->MainWindow, nullptr);
    EXPECT_EQ(Log().find("init"), std::string::npos);
    ResetLoggedFailureCount();
}

// Without the engine's render path nothing would ever be drawn: the start stops there, naming the file.
TEST_F(BaseGameStartupTest, AMissingEngineRenderPathStopsTheStartNamingTheFile) {
    NStreamMgr::DestroyInstance();  // no stream sources: nothing can be read
    ResetLoggedFailureCount();
    game->CreateRenderPasses();
    EXPECT_TRUE(game->startStopped);
    EXPECT_TRUE(NCore::IsQuitting());
    EXPECT_EQ(GetLoggedFailureCount(), 1);
    std::string const log = Log();
    EXPECT_NE(log.find("\"RenderPath_Engine.ndd\" is missing"), std::string::npos) << log;
    EXPECT_NE(log.find("the game cannot start"), std::string::npos) << log;
    EXPECT_EQ(NRenderer::GetInstance()->passes.count, 0u);  // nothing was built
    ResetLoggedFailureCount();
}

TEST_F(BaseGameStartupTest, WarningBoxesCanBeTurnedOff) {
    ASSERT_TRUE(NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), "ShowInitWarnings", "false"));
    game->initSubSystems();
    EXPECT_TRUE(NCore::IsQuitting());
    std::string const log = Log();
    EXPECT_EQ(log.find("Message box (Warning)"), std::string::npos) << log;
    // The failure is still no success: logged, and an error box of its own.
    EXPECT_EQ(log.find("Presenting a blank scene"), std::string::npos) << log;
    EXPECT_NE(log.find("The renderer could not start; quitting"), std::string::npos) << log;
}

// Pre-initialisation on its own (no display needed: SDL's dummy video), then the shutdown that ends it.
TEST(BaseGamePreinit, LoggingAndTheLanguageAfterPreinitAreTheConfigurationFilesOwn) {
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "dummy");
    ScopedEnvVar const audioDriver("SDL_AUDIODRIVER", "dummy");
    ScopedEnvVar const headless("VORK_HEADLESS", "1");
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);  // the start-up enters the program's folder

    struct Case {
        char const* configFile;
        bool logging;   // after preinit
        bool testMode;  // the localisation test mode
        char const* language;  // the "Language" setting after preinit
        char const* refused = nullptr;  // the language the file names that is refused, with why
        char const* why = nullptr;
    };
    Case const cases[] = {
        {"[Video]\r\nFullscreen: false\r\n", false, false, ""},  // no "DoLogging" line: off, although the default is on
        {"DoLogging: true\r\n", true, false, ""},
        {"Language: XXX\r\n", false, true, "xxx"},  // "xxx" in any case is the test mode
        {"DoLogging: true\r\nLanguage: \r\n", true, false, ""},
        {"Language: ../../x\r\n", false, false, "", "../../x", "a language is a plain name"},  // refused: neither used nor kept
        // No such language: refused in the same way.
        {"Language: %s%n%x\r\n", false, false, "", "%s%n%x", "there is no language of that name; the default language stays"},
        {"Language: Klingon\r\n", false, false, "", "Klingon", "there is no language of that name; the default language stays"},
        {"Language: Deutsch\r\n", false, false, "Deutsch"},  // a language of the list is known as the file is read
    };
    for (Case const& c : cases) {
        ScopedUserDir userDir("vork_preinit");
        ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/VORK Base Game/Config/Config.ini"), c.configFile));
        NCore* const previous = NCore::PeekInstance();
        NBaseGame* const game = new NBaseGame();
        NCore::SetInstance(game);
        game->preinit();

        EXPECT_FALSE(game->configVarsPending) << c.configFile;
        EXPECT_EQ(game->DoLogging(), c.logging) << c.configFile;
        EXPECT_EQ(NLocMgr::GetInstance()->testMode, c.testMode) << c.configFile;
        EXPECT_EQ(NConfigFile::GetInstance()->GetHashedString(NHashedString(), NHashedString("Language")), NHashedString(c.language)) << c.configFile;
        std::string const configPath = userDir.Join("Halvane/VORK Base Game/Config/Config.ini");
        // Reading the file writes nothing: it is the player's until the settings are saved.
        EXPECT_EQ(ReadFileBytes(configPath), c.configFile);
        bool const refused = c.refused != nullptr;
        std::string const refusedName = refused ? c.refused : "";
        NLogger::GetInstance()->Close();
        std::string const log = ReadFileBytes(userDir.Join("Halvane/VORK Base Game/Logs/Log.txt"));
        // Logging is on until the file has been read, whatever the file says.
        size_t const first = log.find("preinit");
        size_t const libConfig = log.find("Lib config:");
        size_t const banner = log.find("VORK Game:  _ZLTM _FINALRELEASE _PLAT_MAC");
        size_t const loading = log.find("Loading config vars from file...");
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_LT(first, libConfig) << log;
        EXPECT_LT(libConfig, banner) << log;
        EXPECT_LT(banner, loading) << log;
        EXPECT_NE(loading, std::string::npos) << log;
        EXPECT_EQ(log.find("Registering console command callbacks...") != std::string::npos, c.logging) << log;
        // A refused language says so, naming the setting and why, whatever "DoLogging" says.
        if (refused) {
            EXPECT_NE(log.find("Warning: Setting Language = \"" + refusedName + "\" is refused: " + c.why), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("Warning: Setting Language"), std::string::npos) << log;
        }

        game->Shutdown();
        EXPECT_EQ(ReadFileBytes(configPath).find(".."), std::string::npos) << "a refused language is not written back";
        if (refused) {
            EXPECT_EQ(ReadFileBytes(configPath).find(refusedName), std::string::npos) << "a refused language is not written back";
        }
        EXPECT_FALSE(game->threadsOutlivedShutdown);
        gHandleTableDestroyed = false;  // later tests in this process use handles again
        delete game;
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
        ASSERT_EQ(chdir(folder), 0);
    }
}

// A user with no rights to the test's files, for a start in a read-only folder where the test runs as root.
constexpr uid_t kNobody = 65534;

// The lock's part of a start, in a child process of its own (the lock and the logger's holding of lines
// are the process's): a line of the start held, the user folder taken, a line after it. Its standard
// error goes to errPath. Returns 0 when the start went on, 1 when it stopped, anything else when the child
// could not do its part.
int TakeUserFolderInChild(std::string const& errPath, bool asNobody, bool withoutUserFolder) {
    pid_t const pid = fork();
    if (pid == 0) {
        int const err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int const null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (err < 0 || null < 0 || dup2(err, STDERR_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(2);
        if (asNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        if (withoutUserFolder) {
            for (char const* name : {"VORK_USER_DIR", "XDG_DATA_HOME", "HOME"}) unsetenv(name);
        }
        NLogger::DestroyInstance();
        NBaseGame* const game = new NBaseGame();
        NCore::SetInstance(game);
        NLogger::HoldFileLines();
        LogLine("a line of the start");
        bool const started = game->TakeUserFolder();
        LogLine("a line after it");
        _exit(started ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A start that does not hold the user folder's lock never writes "Log.txt", whose lines may be those of a
// copy that runs there. Something other than a lock file where it belongs stops the start as a second copy
// would, naming it; a lock file that cannot be made (a read-only or missing user folder) or opened (one of
// another user) leaves the start running without a log file, which it says once on standard error.
TEST(BaseGameUserFolder, AStartThatDoesNotHoldTheLockNeverWritesTheLog) {
    ScopedEnvVar const headless("VORK_HEADLESS", "1");
    std::string const earlierLog = "00001.0000: the log of the copy that runs\r\n";
    enum Setup { kFolderAtLock, kLinkAtLock, kReadOnlyFolder, kLockOfAnotherUser, kNoUserFolder };
    struct Case {
        char const* label;
        Setup setup;
        int exitCode;  // 0 the start went on, 1 it stopped
        std::vector<std::string> reason;  // texts one line of standard error holds
    };
    Case const cases[] = {
        {"a folder at the lock", kFolderAtLock, 1, {"Instance.lock\" is a folder", "the game cannot start"}},
        {"a link at the lock", kLinkAtLock, 1, {"Instance.lock\" is a symbolic link", "the game cannot start"}},
        {"a read-only user folder", kReadOnlyFolder, 0, {"runs without a log file", "Instance.lock\" cannot be made: Permission denied"}},
        {"a lock file of another user", kLockOfAnotherUser, 0, {"runs without a log file", "Instance.lock\" cannot be opened: Permission denied"}},
        {"no user folder", kNoUserFolder, 0, {"runs without a log file", "there is no user folder"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedUserDir userDir("vork_user_folder");
        std::string const product = userDir.Join("Halvane/VORK Base Game/");
        std::string const logPath = product + "Logs/Log.txt";
        ASSERT_TRUE(WriteFileBytes(logPath, earlierLog));
        std::string const lockPath = product + NInstanceLock::kFileName;
        if (c.setup == kFolderAtLock) {
            ASSERT_EQ(mkdir(lockPath.c_str(), 0700), 0);
        }
        if (c.setup == kLinkAtLock) {
            ASSERT_EQ(symlink((product + "elsewhere").c_str(), lockPath.c_str()), 0);
        }
        if (c.setup == kLockOfAnotherUser) {
            // Read-only, and as root another user's: no one who starts may open it to lock it.
            ASSERT_TRUE(WriteFileBytes(lockPath, ""));
            ASSERT_EQ(chmod(lockPath.c_str(), 0444), 0);
        }
        bool const asNobody = c.setup == kReadOnlyFolder || c.setup == kLockOfAnotherUser;
        if (asNobody) {
            // The folder read-only to the one who starts, its log folder and log writable by them.
            for (std::string const& folder : {userDir.Path(), userDir.Join("Halvane")}) ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
            ASSERT_EQ(chmod(product.c_str(), 0555), 0);
            ASSERT_EQ(chmod((product + "Logs").c_str(), 0777), 0);
            ASSERT_EQ(chmod(logPath.c_str(), 0666), 0);
        }
        std::string const errPath = userDir.Join("stderr");
        EXPECT_EQ(TakeUserFolderInChild(errPath, asNobody, c.setup == kNoUserFolder), c.exitCode);
        chmod(product.c_str(), 0755);
        EXPECT_EQ(ReadFileBytes(logPath), earlierLog);
        EXPECT_FALSE(PathExists(product + "elsewhere")) << "the link was followed";
        std::string const err = ReadFileBytes(errPath);
        int holding = 0;
        int withoutLog = 0;
        size_t start = 0;
        while (start < err.size()) {
            size_t const end = std::min(err.find('\n', start), err.size());
            std::string const line = err.substr(start, end - start);
            bool all = true;
            for (std::string const& text : c.reason) all = all && line.find(text) != std::string::npos;
            holding += all ? 1 : 0;
            withoutLog += line.find("without a log file") != std::string::npos ? 1 : 0;
            start = end + 1;
        }
        EXPECT_EQ(holding, 1) << err;
        EXPECT_LE(withoutLog, 1) << "said once: " << err;
    }
}

}  // namespace
