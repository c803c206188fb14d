// The per-frame update's overlays and stopwatch: texts from the string tables are used as printf formats
// only when their conversions are exactly the expected ones, and every overlay line is queued with its own
// length.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "BaseGameFixture.h"
#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NFont.h"
#include "NGlyphSetMgr.h"
#include "NGameMenu.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NNamedControl.h"
#include "NRenderer.h"
#include "support/TestFiles.h"

namespace {

NHashedString const kNone;

TEST(BaseGameOverlayFormats, ATextIsAFormatOnlyWhenItsConversionsAreExactlyTheExpectedOnes) {
    struct Case {
        char const* format;
        char const* expected;
        bool match;
    };
    Case const cases[] = {
        {"Stopwatch: %.3f", "f", true},
        {"%f", "f", true},
        {"%-8.2f s", "f", true},
        {"100%% done in %g", "f", true},
        {"Lap %d: %.3f (+%.3f)", "dff", true},
        {"Tour %i : %f / %f", "dff", true},
        {"%d", "f", false},           // an int read where a double was passed
        {"%s", "f", false},           // a pointer read from a double: a crash
        {"%n", "f", false},           // a write through an argument that is not there
        {"%f %f", "f", false},        // one argument too many read
        {"no time shown", "f", false},
        {"%*f", "f", false},          // the width taken from the arguments
        {"%.*f", "f", false},
        {"%lf", "f", false},          // length modifiers are not accepted
        {"%1$f", "f", false},         // nor argument positions
        {"time %", "f", false},       // a lone percent sign at the end
        {"Lap %f: %d (+%f)", "dff", false},
        {"Lap %d: %f", "dff", false},
        {"", "f", false},
        {nullptr, "f", false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(NBaseGame::FormatConversionsMatch(c.format, c.expected), c.match) << (c.format != nullptr ? c.format : "(null)");
    }
}

class BaseGameFrameTest : public BaseGameFixture<NBaseGame> {
protected:
    BaseGameFrameTest() : BaseGameFixture("vork_frame") {}
    void SetUpGame() override {
        RegisterConfigVars();
        MakeFrameStatistics();
    }
    void TearDownGame() override { game->UnloadEngineAssets(); }

    // Stands in for the string tables: the text the run fetched for a label.
    void SetLabel(NBaseGame::EOverlayLabel label, char const* text) {
        game->overlayLabels[label] = NString(text);
        game->overlayLabelFetched[label] = true;
    }
};

TEST_F(BaseGameFrameTest, StopwatchTextsFromTheTablesAreUsedOnlyWhenTheyFitTheArguments) {
    game->ToggleStopwatch();
    game->stopwatchTime = 1.5f;
    game->StopwatchLap();
    game->stopwatchTime = 4.0f;
    game->StopwatchLap();
    game->stopwatchTime = 5.25f;

    SetLabel(NBaseGame::kLabelStopwatch, "Chrono %.2f");
    SetLabel(NBaseGame::kLabelLap, "Tour %d : %.1f [%.1f]");
    EXPECT_EQ(std::string(game->FormatStopwatchText().text), "Chrono 5.25\nTour 1 : 1.5 [1.5]\nTour 2 : 4.0 [2.5]");

    // A player-installed table with texts that would read arguments that are not there: the built-in
    // formats are used instead.
    SetLabel(NBaseGame::kLabelStopwatch, "Zeit %s%s%n");
    SetLabel(NBaseGame::kLabelLap, "Runde %f %d %f");
    EXPECT_EQ(std::string(game->FormatStopwatchText().text), "Stopwatch: 5.250\nLap 1: 1.500 (+1.500)\nLap 2: 4.000 (+2.500)");
}

TEST_F(BaseGameFrameTest, StopwatchWidthsAndPrecisionsFromTheTablesAreCapped) {
    // A width of a billion would format a gigabyte every frame.
    game->ToggleStopwatch();
    game->stopwatchTime = 1.5f;
    game->StopwatchLap();
    SetLabel(NBaseGame::kLabelStopwatch, "%999999999.3f");
    SetLabel(NBaseGame::kLabelLap, "%999999999d %.999999999f %f");
    NString const text = game->FormatStopwatchText();
    std::string const expected = std::string(59, ' ') + "1.500\n" + std::string(63, ' ') + "1 1.5000000000000000 1.500000";
    EXPECT_EQ(std::string(text.text, static_cast<size_t>(text.length)), expected);
}

TEST_F(BaseGameFrameTest, WithoutStringTablesTheStopwatchShowsTheBuiltInTexts) {
    // The tables' placeholder for a missing string holds no conversion, so it is not a format.
    game->ToggleStopwatch();
    game->stopwatchTime = 2.0f;
    EXPECT_EQ(std::string(game->FormatStopwatchText().text), "Stopwatch: 2.000");
}

TEST_F(BaseGameFrameTest, EveryOverlayLineIsQueuedWithItsOwnLength) {
    NFont* const font = new NFont();
    game->hudFont = font;
    Set(nullptr, "ShowFPS", "true");
    Set(nullptr, "DevMode", "true");
    Set("Audio", "Mute", "true");
    // Short texts: a fixed length of 40 bytes would read far past each of them.
    SetLabel(NBaseGame::kLabelFPS, "F");
    SetLabel(NBaseGame::kLabelMute, "M");
    SetLabel(NBaseGame::kLabelStopwatch, "S%.1f");
    SetLabel(NBaseGame::kLabelLap, "L%d %.1f %.1f");
    game->ToggleStopwatch();
    game->StartStopStopwatch();
    game->frameDelta = 0.5f;
    game->rawDelta = 0.5f;

    game->Update();

    // Each line is queued twice: the shadow, then the text.
    ASSERT_EQ(font->queue.count, 6u);
    char const* const expected[] = {"F: 0\n", "M", "S0.5"};
    float const lineHeight = static_cast<float>(font->GetLineHeight());
    float const expectedY[] = {8.0f, 8.0f + lineHeight, 8.0f + 3.0f * lineHeight};
    for (int line = 0; line < 3; ++line) {
        for (int copy = 0; copy < 2; ++copy) {
            NFont::QueuedString const& q = font->queue[static_cast<uint32_t>(2 * line + copy)];
            EXPECT_EQ(std::string(q.text), expected[line]);
        }
        NFont::QueuedString const& text = font->queue[static_cast<uint32_t>(2 * line + 1)];
        EXPECT_FLOAT_EQ(text.x, 8.0f);
        EXPECT_FLOAT_EQ(text.y, expectedY[line]);
        uint32_t const argb = line == 2 ? NBaseGame::kStopwatchColor : NBaseGame::kOverlayColor;
        EXPECT_EQ(text.topColor.GetPacked(), NColor32(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)).GetPacked());
    }
    EXPECT_FLOAT_EQ(game->stopwatchTime, 0.5f);
}

TEST_F(BaseGameFrameTest, TheStopwatchRunsOnFrameTimeAndTakesRisingLapsOnly) {
    game->StopwatchLap();  // hidden: nothing
    EXPECT_EQ(game->stopwatchLaps.count, 0u);
    game->ToggleStopwatch();
    EXPECT_TRUE(game->stopwatchShown);
    EXPECT_TRUE(game->stopwatchStopped);
    game->stopwatchTime = 1.0f;
    game->StopwatchLap();
    game->StopwatchLap();  // twice at the same time: one lap
    EXPECT_EQ(game->stopwatchLaps.count, 1u);
    game->StartStopStopwatch();
    EXPECT_FALSE(game->stopwatchStopped);
    game->ResetStopwatch();  // time and laps go, running stays
    EXPECT_FLOAT_EQ(game->stopwatchTime, 0.0f);
    EXPECT_EQ(game->stopwatchLaps.count, 0u);
    EXPECT_FALSE(game->stopwatchStopped);
    game->stopwatchTime = 3.0f;
    game->ToggleStopwatch();  // hidden again: stopped, at 0
    EXPECT_FALSE(game->stopwatchShown);
    EXPECT_TRUE(game->stopwatchStopped);
    EXPECT_FLOAT_EQ(game->stopwatchTime, 0.0f);
}

// A stopwatch that has run over an hour, in frames of 0.2 ms (5,000 a second, a small window with vsync off):
// a second of frames still adds a second to it.
TEST_F(BaseGameFrameTest, AfterAnHourTheStopwatchStillRunsWithFramesOfAFifthOfAMillisecond) {
    Set(nullptr, "DevMode", "true");
    game->ToggleStopwatch();
    game->StartStopStopwatch();
    game->stopwatchTime = 5000.0f;  // where an hour and a half of frames leave it
    game->frameDelta = 0.0002f;
    game->rawDelta = 0.0002f;
    for (int frame = 0; frame < 5000; ++frame) game->Update();
    EXPECT_NEAR(game->stopwatchTime, 5001.0f, 0.001f);
}

TEST_F(BaseGameFrameTest, TheFrameRateLineShowsTheTruncatedMeanOfTheRing) {
    // Frames with a raw delta of 0 leave the ring as it is.
    game->rawDelta = 0.0f;
    game->UpdateFrameTimes();
    EXPECT_FLOAT_EQ(game->frameTimeSum, 0.0f);
    for (int i = 0; i < 20; ++i) {
        game->rawDelta = 1.0f / 30.0f;
        game->UpdateFrameTimes();
    }
    EXPECT_NEAR(game->GetAverageFPS(), 30.0f, 1e-3f);
    EXPECT_EQ(game->frameTimeIndex, 20 % 16);
}

// ---- Hot keys -------------------------------------------------------------------------------------

class BaseGameHotKeyTest : public BaseGameFrameTest {
protected:
    void TearDown() override {
        NCore::SetQuitting(false);
        BaseGameFrameTest::TearDown();
    }
    // The Pause control went down this frame (or, with false, rests).
    void Pause(bool pressed) { Press("General", "Pause", pressed); }
    // A named control went down this frame (or, with false, rests); made on first use.
    void Press(char const* groupName, char const* controlName, bool pressed) {
        NControlConfig* const controls = NControlConfig::GetInstance();
        NHashedString const group(groupName);
        NHashedString const name(controlName);
        if (controls->GetNamedControl(group, name) == nullptr) {
            controls->AddControlGroup(group, false, false, true, false);
            controls->AddNamedControl(group, name, false);
        }
        NNamedControl* const control = controls->GetNamedControl(group, name);
        control->value = pressed ? 1.0f : 0.0f;
        control->previousValue = 0.0f;
    }
    // Keys held this frame; every other key up, and all keys up the frame before.
    void Keys(std::initializer_list<SDL_Scancode> held) {
        NInputHandler* const input = NInputHandler::GetInstance();
        memset(input->current.keys, 0, sizeof(input->current.keys));
        memset(input->previous.keys, 0, sizeof(input->previous.keys));
        for (SDL_Scancode key : held) input->current.keys[key] = 1;
    }
    std::string SavedConfig() { return ReadFileBytes(userDir.Join("Halvane/VORK Base Game/Config/Config.ini")); }
};

TEST_F(BaseGameHotKeyTest, PauseOpensThePauseMenuUnlessGameCodeTookThisFramesPress) {
    game->pauseMenuSuppressed = true;
    Pause(true);
    game->Update();
    EXPECT_TRUE(NMenuMgr::GetInstance()->IsEmpty());
    EXPECT_FALSE(game->pauseMenuSuppressed);  // for this frame only

    Pause(true);
    game->Update();
    EXPECT_FALSE(NMenuMgr::GetInstance()->IsEmpty());
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(BaseGameHotKeyTest, TheConsoleKeyAndPauseFollowTheConsoleRules) {
    struct Case {
        char const* what;
        bool consoleOpen;
        bool keyBlocked;
        bool openConsole;
        bool pause;
        bool demoMode;
        bool expectConsoleOpen;
        bool expectPauseMenu;
    };
    Case const cases[] = {
        {"the console key opens the console", false, false, true, false, false, true, false},
        {"the console key closes it again", true, false, true, false, false, false, false},
        {"Pause closes an open console and opens no pause menu", true, false, false, true, false, false, false},
        {"an open console stays open while no key is pressed", true, false, false, false, false, true, false},
        {"both keys together toggle the console only", false, false, true, true, false, true, false},
        {"a blocked console key does nothing", false, true, true, false, false, false, false},
        {"with the console key blocked, Pause follows the pause rules", false, true, true, true, false, false, true},
        {"an open console ignores its blocked key", true, true, true, false, false, true, false},
        {"demo mode keeps the console closed", false, false, true, false, true, false, false},
    };
    for (Case const& c : cases) {
        Set(nullptr, "DemoMode", c.demoMode ? "true" : "false");
        if (c.consoleOpen) game->console.Toggle();
        ASSERT_EQ(game->console.IsOpen(), c.consoleOpen) << c.what;
        game->consoleKeyBlocked = c.keyBlocked;
        Press("Utility", "OpenConsole", c.openConsole);
        Pause(c.pause);

        game->Update();

        EXPECT_EQ(game->console.IsOpen(), c.expectConsoleOpen) << c.what;
        EXPECT_EQ(!NMenuMgr::GetInstance()->IsEmpty(), c.expectPauseMenu) << c.what;
        if (game->console.IsOpen()) game->console.Toggle();
        NMenuMgr::DestroyInstance();
    }
}

// A menu that counts the frames it was given the navigation (it opens without a fade, so at once).
class CountingMenu : public NGameMenu {
public:
    explicit CountingMenu(int* count) : handled(count) { fadeInTime = 0.0f; }
    void HandleMessage(MenuMessageType* kind, void* data) override {
        if (*kind == kMenuMsgInputBegin) ++*handled;
        NGameMenu::HandleMessage(kind, data);
    }

private:
    int* handled;
};

TEST_F(BaseGameHotKeyTest, AnOpenMenuTakesTheNavigationEveryFrameUnlessTheConsoleIsOpen) {
    int handled = 0;
    NMenuMgr::GetInstance()->OpenMenu(new CountingMenu(&handled), 0);
    NMenuMgr::GetInstance()->Update(0.0f);  // the queued menu reaches the stack
    game->Update();
    game->Update();
    EXPECT_EQ(handled, 2);
    game->console.Toggle();
    game->Update();
    EXPECT_EQ(handled, 2);  // the console has the keys
    game->console.Toggle();
    game->Update();
    EXPECT_EQ(handled, 3);
}

TEST_F(BaseGameHotKeyTest, DeveloperKeysWorkOnlyInDeveloperMode) {
    Keys({SDL_SCANCODE_LCTRL, SDL_SCANCODE_M});
    game->Update();
    EXPECT_FALSE(config->GetBool("Audio", "Mute"));

    Set(nullptr, "DevMode", "true");
    game->Update();
    EXPECT_TRUE(config->GetBool("Audio", "Mute"));
    EXPECT_NE(SavedConfig().find("Mute: true\r\n"), std::string::npos);  // saved at once

    Keys({SDL_SCANCODE_RCTRL, SDL_SCANCODE_F});
    game->Update();
    EXPECT_TRUE(config->GetBool(kNone, "ShowFPS"));
    // Held from the frame before: no new press.
    NInputHandler* const input = NInputHandler::GetInstance();
    memcpy(input->previous.keys, input->current.keys, sizeof(input->current.keys));
    game->Update();
    EXPECT_TRUE(config->GetBool(kNone, "ShowFPS"));
}

TEST_F(BaseGameHotKeyTest, AltF4QuitsAndAltEnterTogglesFullScreenInEveryMode) {
    ASSERT_TRUE(config->GetBool("Video", "Fullscreen"));
    Keys({SDL_SCANCODE_RALT, SDL_SCANCODE_KP_ENTER});
    game->Update();
    EXPECT_FALSE(config->GetBool("Video", "Fullscreen"));
    EXPECT_NE(SavedConfig().find("Fullscreen: false\r\n"), std::string::npos);
    EXPECT_FALSE(NCore::IsQuitting());

    Keys({SDL_SCANCODE_F4});  // F4 alone is no quit
    game->Update();
    EXPECT_FALSE(NCore::IsQuitting());
    Keys({SDL_SCANCODE_LALT, SDL_SCANCODE_F4});
    game->Update();
    EXPECT_TRUE(NCore::IsQuitting());
}

}  // namespace

namespace {

TEST_F(BaseGameFrameTest, TheGlyphSetSettingPointsTheControllerFamiliesAtTheChosenOne) {
    NGlyphSetMgr* const glyphs = NGlyphSetMgr::GetInstance();
    Set("Input", "GlyphSet", "ps");
    for (char const* family : {"xbox", "gen", "ps"}) {
        NHashedString resolved(family);
        glyphs->ResolveFamilyAlias(resolved);
        EXPECT_EQ(resolved, NHashedString("ps")) << family;
    }
    NHashedString ui("ui");
    glyphs->ResolveFamilyAlias(ui);
    EXPECT_EQ(ui, NHashedString("ui"));  // only the controller families follow the setting
    Set("Input", "GlyphSet", "NULL");
    EXPECT_EQ(glyphs->aliases.count, 0u);
    NGlyphSetMgr::DestroyInstance();
}

}  // namespace
