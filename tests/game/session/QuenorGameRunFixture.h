#pragma once
// The whole game started under the virtual display, with its own user folder, for the tests that meet it
// as a player would: the start-up stages, passes of the loop, the exit a closed window makes.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NCore.h"
#include "NHandleTable.h"
#include "NGameMenu.h"
#include "NInputHandler.h"
#include "NMenuMgr.h"
#include "NPackFile.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "QuenorGame.h"
#include "QuenorTitleScreenMenu.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"
#include "support/LoopBudget.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

// The game's start-up stages, then passes of its loop until the test has what it needs, then the exit a
// closed window makes; the previous core and working folder are put back.
class QuenorGameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
        ASSERT_TRUE(userDir.IsValid());
        ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    }

    // An empty text when the display holds a window of that size whole, else why not: a window larger than the
    // display is not shown whole, so its picture would not be the player's.
    static std::string WindowLargerThanTheDisplay(int width, int height) {
        SDL_Rect display{};
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (SDL_GetDisplayBounds(0, &display) != 0 || (display.w >= width && display.h >= height)) return std::string();
        return "the display (" + std::to_string(display.w) + " by " + std::to_string(display.h) + ") is smaller than the window";
    }

    // made: the game object to start (a test's subclass that watches it), else a plain QuenorGame.
    void Start(std::string const& config, QuenorGame* made = nullptr) {
        ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/Config/Config.ini"), config));
        previous = NCore::PeekInstance();
        game = made != nullptr ? made : new QuenorGame();
        NCore::SetInstance(game);
        ASSERT_EQ(QuenorGame::GetInstance(), game);
        game->preinit();
        game->init();
        game->postinit();
        ASSERT_TRUE(NRenderer::GetInstance()->initialised);
        test_support::KeepLoadedLibraries();
    }

    // Start in a window of that size, whose last frame stays on the back buffer, with the settings before the
    // window's; then the picture as play shows it on the window: the game's screen groups, the final pass open.
    void StartInWindow(int width, int height, std::string const& settings, QuenorGame* made) {
        ASSERT_NO_FATAL_FAILURE(Start(settings + "\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " + std::to_string(width) + "\r\nHeightWindowed: " +
                                          std::to_string(height) + "\r\nDelayPresentation: true\r\n",
                                      made));
        ASSERT_EQ(game->GameWidth, width);
        ASSERT_EQ(game->GameHeight, height);
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
    }

    void Stop() {
        if (game == nullptr) return;
        game->Exit();
        pumpedAfterExit = game->PumpEvents();
        game->Shutdown();
        threadsOutlived = game->threadsOutlivedShutdown;
    }

    // Passes of the loop until done answers true or a budget of limit passes is spent (at least that many
    // passes and that many sixtieths of a second of the program's clock: see LoopBudget.h); whether it did.
    template <typename Condition>
    bool RunUntil(Condition done, int limit = 3000) {
        return test_support::RunPassesUntil(*game, done, limit, 1);
    }
    // Passes of the loop until at least that many fixed steps of game time have run, whatever the
    // machine's speed: a fast one runs no step in most passes, a slow one several in one. A paused frame's
    // step of no length moves no game time and is not counted. The wait ends unfinished once a budget of
    // kStepBudgetFactor passes a step and kStepBudgetSpare over is spent, reckoned as RunUntil's limit is
    // (passes and the program's clock, see LoopBudget.h), so a game that stays paused or a clock that
    // stands still ends it too. Whether they all ran.
    bool RunSteps(int steps) {
        test_support::LoopBudget budget(*game, kStepBudgetFactor * steps + kStepBudgetSpare);
        int run = 0;
        while (run < steps && budget.Left()) {
            game->RunPass();
            if (game->stepLength > 0.0f) run += game->stepCount;
            SDL_Delay(1);
            budget.Count();
        }
        return run >= steps;
    }
    // One frame of the loop stepped by hand: events, input, one fixed step, and the loop's clocks moved on
    // with it, as the flashes and animations read them.
    void StepFrame() {
        game->PumpEvents();
        NInputHandler::GetInstance()->Update(game->stepLength);
        game->simulationTime += game->stepLength;
        game->FixedUpdate();
        game->interpolatedTime = game->simulationTime;
    }
    // A key pressed in one pass of the loop and released in a later one: the press and the release each
    // last until a pass that runs a fixed step, as the game's steps (which run at 60 a second, not once a
    // pass) must meet them.
    void Tap(SDL_Scancode key) {
        ASSERT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        RunPassWithAStep();
        ASSERT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        RunPassWithAStep();
    }
    // The arrow key tapped until the top menu's selected entry is the one of that id; whether it is.
    bool SelectByKeys(SDL_Scancode key, char const* id) {
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        for (int i = 0; i < 8 && menus->GetTopMenu() != nullptr && menus->GetTopMenu()->GetSelectedId() != NHashedString(id); ++i) Tap(key);
        return menus->GetTopMenu() != nullptr && menus->GetTopMenu()->GetSelectedId() == NHashedString(id);
    }
    // The menu manager at rest: its fades played out and nothing queued to open.
    // The share of the room view's pixels (below the HUD band) that are neither near black nor near the
    // world's clear colour, read back after a few passes: over a half when the room is drawn.
    double RoomViewDrawnShare() {
        for (int i = 0; i < 3; ++i) game->RunPass();
        NRenderer* const renderer = NRenderer::GetInstance();
        int const width = renderer->backBufferWidth, height = renderer->backBufferHeight;
        std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(width, height);
        NColor32 const back = game->world.backgroundColor;
        int drawn = 0, all = 0;
        for (int y = height * 32 / 240; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t const c = frame[static_cast<size_t>(y * width + x)];
                int const r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                bool const dark = r + g + b < 36;
                bool const clear = std::abs(r - back.r) + std::abs(g - back.g) + std::abs(b - back.b) < 36;
                drawn += !dark && !clear ? 1 : 0;
                ++all;
            }
        return all > 0 ? static_cast<double>(drawn) / all : 0.0;
    }
    static bool MenusAtRest() { return NMenuMgr::GetInstance()->IsIdle() && NMenuMgr::GetInstance()->requests.count == 0; }
    // From play by the keys: Escape, and the pause menu's Title, whose question before the title is open.
    void OpenThePauseMenusQuestion() {
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(RunUntil(&MenusAtRest, 600));
        ASSERT_TRUE(SelectByKeys(SDL_SCANCODE_DOWN, "Title")) << "the pause menu offers the title";
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil(&MenusAtRest, 600));
    }
    // From play back to the title by the keys: Escape, the pause menu's Title, Yes to its question, until the
    // title has settled.
    void BackToTheTitleByThePauseMenu() {
        ASSERT_NO_FATAL_FAILURE(OpenThePauseMenusQuestion());
        ASSERT_TRUE(SelectByKeys(SDL_SCANCODE_LEFT, "Yes")) << "the question before the title";
        Tap(SDL_SCANCODE_RETURN);
        auto const title = [] { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); };
        ASSERT_TRUE(RunUntil([&] { return title() != nullptr && title()->IsSettled() && MenusAtRest(); })) << "Yes leads to the title";
    }
    // Text typed at the keyboard: SDL's text event, as a key that types a character sends after its press.
    static void PushText(char const* text) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // The console key (which types its own character too, as a keyboard does), the line, Enter, and Escape
    // to close the console, or the console key again (while the start-up's splashes run they hold the
    // game's keys, Escape among them, and only the console key closes it).
    void TypeAtTheConsole(char const* line, SDL_Scancode close = SDL_SCANCODE_ESCAPE) {
        ASSERT_FALSE(game->console.IsOpen());
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, true)) << SDL_GetError();
        ASSERT_NO_FATAL_FAILURE(PushText("`"));
        game->PumpEvents();  // text comes through SDL's queue, which the loop's passes here do not empty
        game->RunPass();
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, false)) << SDL_GetError();
        game->RunPass();
        ASSERT_TRUE(game->console.IsOpen()) << "the console key opens the console";
        // What the line still holds from before (the console keeps it while closed) is rubbed out first.
        for (int left = static_cast<int>(std::strlen(game->console.GetEditLine())); left > 0; --left) Tap(SDL_SCANCODE_BACKSPACE);
        ASSERT_STREQ(game->console.GetEditLine(), "");
        ASSERT_NO_FATAL_FAILURE(PushText(line));
        game->PumpEvents();
        game->RunPass();
        ASSERT_STREQ(game->console.GetEditLine(), line);
        Tap(SDL_SCANCODE_RETURN);
        if (close == SDL_SCANCODE_GRAVE) {
            ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, true)) << SDL_GetError();
            ASSERT_NO_FATAL_FAILURE(PushText("`"));
            game->PumpEvents();
            game->RunPass();
            ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, false)) << SDL_GetError();
            game->RunPass();
        } else {
            Tap(close);
        }
        ASSERT_FALSE(game->console.IsOpen());
    }
    // The console's newest line, or the one that many lines before it.
    std::string ConsoleLine(int fromNewest = 0) { return game->console.GetOutputLine(23 - fromNewest); }
    // Passes of the loop until one runs a fixed step (a few at most).
    void RunPassWithAStep() {
        for (int pass = 0; pass < 20; ++pass) {
            game->RunPass();
            if (game->stepCount > 0) return;
            SDL_Delay(1);
        }
    }

    void TearDown() override {
        Stop();
        delete game;
        game = nullptr;
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
        gHandleTableDestroyed = false;  // the shutdown marked the table gone; later tests in this process use handles
        EXPECT_EQ(chdir(folder), 0);
    }

    static std::string PackageName(int source) {
        NStreamMgr::StreamSource const* const s = NStreamMgr::GetInstance()->GetSource(source);
        if (s == nullptr || !s->IsPackage()) return std::string();
        std::string const path = s->package->path;
        return path.substr(path.find_last_of('/') + 1);
    }

    // RunSteps' budget: four times the steps' own time, as a loaded machine's clamped frames give the game
    // less time than the clock, and five seconds more for the hitches of the passes that load a room.
    static constexpr int kStepBudgetFactor = 4;
    static constexpr int kStepBudgetSpare = 300;

    ScopedUserDir userDir{"quenor_run"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
    ScopedEnvVar audio{"SDL_AUDIODRIVER", "dummy"};
    QuenorGame* game = nullptr;
    NCore* previous = nullptr;
    bool pumpedAfterExit = true;
    bool threadsOutlived = true;
    char folder[4096] = {0};
};
