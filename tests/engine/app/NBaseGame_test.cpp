/*
 * Checks that the engine's config variables, once registered, drive the game object and the
 * managers behind it. A test typically registers the variables, changes one as text through the
 * config, and then reads the field, render pass, sound group or stored value that its callback
 * should have altered. The state is shared: callbacks write to the fixture's game and to the
 * config, audio, input, recorder and renderer singletons, so order matters within a test.
 * Callbacks queued during registration run when deferral ends, and a pass or group created later
 * is reached by the next change. The remaining tests cover the choice of default window size, the
 * config file's exact text and how the stored application is looked up.
 */
#include "NBaseGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "BaseGameFixture.h"
#include "NAudioMgr.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NPath.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderer.h"
#include "NSoundGroup.h"
#include "NWindow.h"
#include "support/TestFiles.h"

namespace {

// An application that records what the engine hands to its hooks.
class RecordingGame : public NBaseGame {
public:
    // Counts how often the video state is applied, which is how a test can tell one application
    // from several that end in the same size.
    int screenResChanges = 0;
    // Starts at -1, a value no field of view takes, so a test can tell that the hook has not run
    // yet.
    float fovSeen = -1.0f;
    void OnSetScreenRes() override {
        // Counts first and then forwards to the base, so the engine's own handling still takes
        // place and the sizes checked in the tests are the real ones.
        ++screenResChanges;
        NBaseGame::OnSetScreenRes();
    }
    void OnCameraFOVChanged(float fov) override { fovSeen = fov; }
};

// The key of the null section, where variables such as FOV and DoLogging live. It is compared with
// section names and passed to the config getters in place of a name.
NHashedString const kNone;

class BaseGameTest : public BaseGameFixture<RecordingGame> {
protected:
    BaseGameTest() : BaseGameFixture("vork_basegame") {}
    // Builds the path from the names the game itself reports, so the tests read and write the file
    // a real run would use. The directory text and the file name are joined as they are, with no
    // separator added here.
    std::string ConfigPath() {
        NString const dir = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), true);
        return std::string(dir.text) + game->GetPreferencesFileName();
    }
};

// The candidates run from 1024x768 through 800x600 and 640x480 to 320x240, and both sides must be
// strictly smaller than the desktop's. The last one is the answer when none fits.
TEST(BaseGameWindowSize, TheDefaultWindowedSizeIsTheFirstThatFitsInsideTheDesktop) {
    struct Case {
        int desktopWidth, desktopHeight, width, height;
    };
    // The 1025x700 row shows that one fitting side is not enough: 1024 is below 1025, but 768 is
    // not below 700, so 800x600 is chosen. A desktop of -1 by -1 admits nothing and ends at
    // 320x240.
    Case const cases[] = {
        {1920, 1080, 1024, 768}, {1024, 768, 800, 600},  // 1024 is not smaller than 1024
        {800, 600, 640, 480},    {640, 480, 320, 240},   {320, 240, 320, 240},  // the last whether it fits or not
        {1025, 700, 800, 600},   {-1, -1, 320, 240},
    };
    for (Case const& c : cases) {
        int w = 0;
        int h = 0;
        NBaseGame::ChooseDefaultWindowedSize(c.desktopWidth, c.desktopHeight, w, h);
        EXPECT_EQ(w, c.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(h, c.height) << c.desktopWidth << "x" << c.desktopHeight;
    }
}

// Walks the config's sections and variables side by side with a table of expected rows, so a
// variable that is added, dropped, moved or given another callback fails here. Adding a variable
// to the engine means adding its row at the same position and raising the counts.
TEST_F(BaseGameTest, RegistersTheFiftyEngineVariablesWithTheirSectionsTypesDefaultsCallbacksAndRanges) {
    RegisterConfigVars();
    struct Row {
        char const* section;  // null: the null section
        char const* name;
        int type;
        // Not compared for hashed strings, whose default must be the empty hashed string, nor for
        // the vector, which is checked on its own at the end of the test.
        double value;         // int, float or bool defaults
        ConfigVariableCallback callback;
        float step, minimum, maximum;  // all 0: no range
    };
    // The four window sizes depend on the desktop: the full-screen pair is the desktop size
    // itself, 1920x1080, and the windowed pair is the first candidate that fits inside it,
    // 1024x768.
    Row const rows[] = {
        {nullptr, "Language", kConfigTypeHashedString, 0, &NBaseGame::OnConfigLanguageChanged, 0, 0, 0},
        {nullptr, "QuickStart", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {nullptr, "StartInConsole", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {nullptr, "ShowInitWarnings", kConfigTypeBool, 1, nullptr, 0, 0, 0},
        {nullptr, "FixedEngineFPS", kConfigTypeFloat, 0, &NBaseGame::OnConfigFPSChanged, 1, 0, 1000},
        {nullptr, "FixedGameFPS", kConfigTypeFloat, 0, &NBaseGame::OnConfigFPSChanged, 1, 0, 1000},
        {nullptr, "MinGameFPS", kConfigTypeFloat, 10, &NBaseGame::OnConfigFPSChanged, 1, 0, 1000},
        {nullptr, "RecGameFPS", kConfigTypeFloat, 60, &NBaseGame::OnConfigFPSChanged, 1, 0, 1000},
        {nullptr, "FOV", kConfigTypeFloat, 75, &NBaseGame::OnConfigFOVChanged, 1, 1, 170},
        {nullptr, "ShowFPS", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {nullptr, "DemoMode", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {nullptr, "DemoModeHLD", kConfigTypeInt, 2, nullptr, 1, 0, 3},
        {nullptr, "DeadlockCheckTime", kConfigTypeFloat, 10, nullptr, 1, 0, 600},
        {nullptr, "DevMode", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {nullptr, "DoLogging", kConfigTypeBool, 1, &NBaseGame::IgnoreConfigChange, 0, 0, 0},
        {nullptr, "OpaqueDialogBoxes", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {nullptr, "HighPerfMode", kConfigTypeBool, 0, &NBaseGame::OnConfigHighPerfModeChanged, 0, 0, 0},
        {"Video", "WidthWindowed", kConfigTypeInt, 1024, nullptr, 1, 320, 16384},
        {"Video", "HeightWindowed", kConfigTypeInt, 768, nullptr, 1, 240, 16384},
        {"Video", "WidthFullscreen", kConfigTypeInt, 1920, nullptr, 1, 320, 16384},
        {"Video", "HeightFullscreen", kConfigTypeInt, 1080, nullptr, 1, 240, 16384},
        {"Video", "Fullscreen", kConfigTypeBool, 1, &NBaseGame::OnConfigVideoModeChanged, 0, 0, 0},
        {"Video", "FXAA", kConfigTypeInt, 0, &NBaseGame::OnConfigVideoModeChanged, 1, 0, 4},
        {"Video", "VSync", kConfigTypeBool, 1, &NBaseGame::OnConfigVideoModeChanged, 0, 0, 0},
        {"Video", "DelayPresentation", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {"Video", "Brightness", kConfigTypeFloat, 0, &NBaseGame::OnConfigBrightnessChanged, 0.05f, -1, 1},
        {"Video", "Tate", kConfigTypeInt, 0, &NBaseGame::OnConfigTateChanged, 1, 0, 3},
        {"Video", "FixedAspectRatio", kConfigTypeFloat, 0, &NBaseGame::OnConfigFixedAspectRatioChanged, 0.01f, 0, 8},
        {"Video", "PixelSize", kConfigTypeFloat, 1, &NBaseGame::OnConfigPixelSizeChanged, 1, 1, 64},
        {"Video", "BackgroundColor", kConfigTypeVec4, 0, &NBaseGame::OnConfigBackgroundColorChanged, 0.05f, 0, 1},
        {"Audio", "Volume", kConfigTypeFloat, 0.7, &NBaseGame::OnConfigAudioChanged, 0.05f, 0, 1},
        {"Audio", "MusicVolume", kConfigTypeFloat, 0.3, &NBaseGame::OnConfigAudioChanged, 0.05f, 0, 1},
        {"Audio", "SoundVolume", kConfigTypeFloat, 0.7, &NBaseGame::OnConfigAudioChanged, 0.05f, 0, 1},
        {"Audio", "Mute", kConfigTypeBool, 0, &NBaseGame::OnConfigAudioChanged, 0, 0, 0},
        {"Audio", "StreamLength", kConfigTypeFloat, 0.5, nullptr, 0.05f, 0.05f, 4},
        {"Audio", "StreamUpdatePercent", kConfigTypeFloat, 0.25, nullptr, 0.05f, 0.05f, 1},
        {"Audio", "StreamWriteDelay", kConfigTypeFloat, 0.05, &NBaseGame::OnConfigAudioChanged, 0.01f, 0, 1},
        {"Audio", "MuteWhenUnfocused", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {"Audio", "MultiSynthExclusiveChannels", kConfigTypeBool, 0, &NBaseGame::OnConfigAudioChanged, 0, 0, 0},
        {"Input", "MouseScalar", kConfigTypeFloat, 0, &NBaseGame::OnConfigMouseScalarChanged, 0.25f, -5, 5},
        {"Input", "LockCursor", kConfigTypeBool, 0, &NBaseGame::OnConfigLockCursorChanged, 0, 0, 0},
        {"Input", "Controller", kConfigTypeHashedString, 0, nullptr, 0, 0, 0},
        {"Input", "UsePreferredController", kConfigTypeBool, 1, nullptr, 0, 0, 0},
        {"Input", "GlyphSet", kConfigTypeHashedString, 0, &NBaseGame::OnConfigGlyphSetChanged, 0, 0, 0},
        {"Input", "ShowDeviceGUIDs", kConfigTypeBool, 0, nullptr, 0, 0, 0},
        {"Accessibility", "ColorBlindType", kConfigTypeInt, 0, &NBaseGame::OnConfigColorBlindTypeChanged, 0, 0, 0},
        {"Accessibility", "ColorBlindCorrection", kConfigTypeFloat, 0, nullptr, 0.05f, 0, 1},
        {"Accessibility", "ColorBlindSimulation", kConfigTypeFloat, 0, nullptr, 0.05f, 0, 1},
        {"Accessibility", "ScreenShake", kConfigTypeFloat, 1, nullptr, 0.05f, 0, 1},
        {"Accessibility", "Flashing", kConfigTypeFloat, 1, nullptr, 0.05f, 0, 1},
    };
    // Ties the table's length to the literal 50 used as a bound below, so the loop cannot index
    // past the table.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 50u);

    // Sections in creation order, variables in registration order and nothing else.
    char const* const sections[] = {nullptr, "Video", "Audio", "Input", "Accessibility"};
    ASSERT_EQ(config->GetSectionCount(), 5);
    // Runs on across sections instead of restarting, because the table lists the variables of all
    // five sections in one sequence.
    int row = 0;
    for (int s = 0; s < 5; ++s) {
        NHashedString const section = sections[s] != nullptr ? NHashedString(sections[s]) : kNone;
        EXPECT_EQ(config->GetSectionName(s), section);
        for (int i = 0; i < config->GetVariableCount(section); ++i, ++row) {
            // Stops before reading past the table if the config holds more variables than
            // expected; the check after the loops catches the opposite case, too few.
            ASSERT_LT(row, 50);
            Row const& r = rows[row];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(r.section == nullptr ? kNone : NHashedString(r.section), section);
            EXPECT_EQ(config->GetVariableName(section, i), NHashedString(r.name));
            ConfigVariable const& v = config->GetSection(section)->variables[static_cast<uint32_t>(i)];
            EXPECT_EQ(v.type, r.type);
            EXPECT_EQ(v.callback, r.callback);
            // Each type keeps its default in its own member, so the member read has to match the
            // type. Bools are compared as bytes, 0 or 1.
            switch (r.type) {
                case kConfigTypeInt: EXPECT_EQ(v.defaultValue.i, static_cast<int>(r.value)); break;
                case kConfigTypeFloat: EXPECT_FLOAT_EQ(v.defaultValue.f, static_cast<float>(r.value)); break;
                case kConfigTypeBool: EXPECT_EQ(v.defaultValue.b, static_cast<uint8_t>(r.value)); break;
                case kConfigTypeHashedString: EXPECT_EQ(v.defaultValue.h, gEmptyHashedString.value); break;
                default: break;
            }
            // A step of 0 in the table means that no range was registered. ColorBlindType is an
            // int without one, since its callback wraps the value instead of limiting it.
            bool const ranged = r.step != 0.0f;
            EXPECT_EQ(v.ranged, ranged);
            // Step and limits are held as floats whatever the variable's type: FXAA is an int, yet
            // its 1, 0 and 4 are read through the float member.
            EXPECT_FLOAT_EQ(v.step.f, r.step);
            EXPECT_FLOAT_EQ(v.minimum.f, r.minimum);
            EXPECT_FLOAT_EQ(v.maximum.f, r.maximum);
        }
    }
    EXPECT_EQ(row, 50);
    // The vector does not fit the table's single number, so its four parts are checked here; the
    // alpha is 1 while the colour parts are 0.
    EXPECT_EQ(config->GetVec4("Video", "BackgroundColor"), NVec4(0, 0, 0, 1));
}

// A game chooses its own defaults by overriding the getters.
class LoudGame : public NBaseGame {
public:
    float GetDefaultMainVolume() const override { return 1.0f; }
    float GetDefaultCameraFOV() const override { return 60.0f; }
    NColor GetDefaultBackgroundColor() const override { return NColor(0.5f, 0.25f, 0.0f, 1.0f); }
};

// Registers the variables through a second game object to show that the defaults come from its
// overridden getters and its own desktop size, not from constants.
TEST_F(BaseGameTest, DefaultsComeFromTheGettersAtRegistration) {
    LoudGame loud;
    NCore::SetInstance(&loud);
    // The desktop size has to be in place before registration, because the size defaults are
    // worked out there. 800 is not smaller than 800, so the windowed width drops to 640, while the
    // full-screen width is 800 itself.
    loud.DesktopWidth = 800;
    loud.DesktopHeight = 600;
    // Registration is bracketed by deferral so that no callback runs while some variables do not
    // exist yet; switching it off again runs the queued ones while loud is the stored application.
    config->SetDeferCallbacks(true);
    loud.registerConfigVars();
    config->SetDeferCallbacks(false);
    EXPECT_FLOAT_EQ(config->GetDefaultFloat("Audio", "Volume"), 1.0f);
    EXPECT_FLOAT_EQ(config->GetDefaultFloat(kNone, "FOV"), 60.0f);
    EXPECT_EQ(config->GetDefaultVec4("Video", "BackgroundColor"), NVec4(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(config->GetDefaultInt("Video", "WidthWindowed"), 640);
    EXPECT_EQ(config->GetDefaultInt("Video", "WidthFullscreen"), 800);
    // Makes the fixture's game the stored application again before loud goes out of scope.
    NCore::SetInstance(game);
}

// Covers a whole round trip: defaults written on a first start, an edit by hand, a second start
// that loads the edit, and a save that must give back the same bytes.
TEST_F(BaseGameTest, FirstRunConfigFileIsWrittenExactlyAndReadBack) {
    RegisterConfigVars();
    std::string const path = ConfigPath();
    // Nothing has been saved at this point, so the file read below has to come from the load
    // itself, which writes the registered defaults when it finds no file.
    config->LoadFromFile(path.c_str());
    // Variables appear in registration order with CRLF line ends, and floats carry six decimals.
    // The null section comes first without a header; the others are each preceded by a blank line.
    // Changing a name, a default or the order changes this text.
    std::string const expected =
        "Language: \r\n"
        "QuickStart: false\r\n"
        "StartInConsole: false\r\n"
        "ShowInitWarnings: true\r\n"
        "FixedEngineFPS: 0.000000\r\n"
        "FixedGameFPS: 0.000000\r\n"
        "MinGameFPS: 10.000000\r\n"
        "RecGameFPS: 60.000000\r\n"
        "FOV: 75.000000\r\n"
        "ShowFPS: false\r\n"
        "DemoMode: false\r\n"
        "DemoModeHLD: 2\r\n"
        "DeadlockCheckTime: 10.000000\r\n"
        "DevMode: false\r\n"
        "DoLogging: true\r\n"
        "OpaqueDialogBoxes: false\r\n"
        "HighPerfMode: false\r\n"
        "\r\n[Video]\r\n"
        "WidthWindowed: 1024\r\n"
        "HeightWindowed: 768\r\n"
        "WidthFullscreen: 1920\r\n"
        "HeightFullscreen: 1080\r\n"
        "Fullscreen: true\r\n"
        "FXAA: 0\r\n"
        "VSync: true\r\n"
        "DelayPresentation: false\r\n"
        "Brightness: 0.000000\r\n"
        "Tate: 0\r\n"
        "FixedAspectRatio: 0.000000\r\n"
        "PixelSize: 1.000000\r\n"
        "BackgroundColor: 0.000000, 0.000000, 0.000000, 1.000000\r\n"
        "\r\n[Audio]\r\n"
        "Volume: 0.700000\r\n"
        "MusicVolume: 0.300000\r\n"
        "SoundVolume: 0.700000\r\n"
        "Mute: false\r\n"
        "StreamLength: 0.500000\r\n"
        "StreamUpdatePercent: 0.250000\r\n"
        "StreamWriteDelay: 0.050000\r\n"
        "MuteWhenUnfocused: false\r\n"
        "MultiSynthExclusiveChannels: false\r\n"
        "\r\n[Input]\r\n"
        "MouseScalar: 0.000000\r\n"
        "LockCursor: false\r\n"
        "Controller: \r\n"
        "UsePreferredController: true\r\n"
        "GlyphSet: \r\n"
        "ShowDeviceGUIDs: false\r\n"
        "\r\n[Accessibility]\r\n"
        "ColorBlindType: 0\r\n"
        "ColorBlindCorrection: 0.000000\r\n"
        "ColorBlindSimulation: 0.000000\r\n"
        "ScreenShake: 1.000000\r\n"
        "Flashing: 1.000000\r\n";
    ASSERT_EQ(ReadFileBytes(path), expected);

    // The player edits the file; the next start reads it back and applies it.
    std::string edited = expected;
    edited.replace(edited.find("Fullscreen: true"), 16, "Fullscreen: false");
    // The search takes the first match, which is the main Volume line. SoundVolume holds the same
    // text but comes later, and MusicVolume has another value, so neither is touched.
    edited.replace(edited.find("Volume: 0.700000"), 16, "Volume: 0.400000");
    edited.replace(edited.find("GlyphSet: "), 10, "GlyphSet: ps");
    WriteFileBytes(path, edited);
    // Dropping the singleton stands in for a restart: the new config knows no variables or values
    // until they are registered and loaded again. The old pointer is dead after this, so config
    // has to be fetched anew.
    NConfigFile::DestroyInstance();
    config = NConfigFile::GetInstance();
    RegisterConfigVars();
    config->LoadFromFile(path.c_str());
    EXPECT_EQ(config->loadProblems.count, 0u);
    EXPECT_FALSE(config->GetBool("Video", "Fullscreen"));
    EXPECT_FLOAT_EQ(config->GetFloat("Audio", "Volume"), 0.4f);
    EXPECT_EQ(config->GetHashedString("Input", "GlyphSet"), NHashedString("ps"));
    EXPECT_EQ(game->GameWidth, 1024);  // the callbacks applied the loaded values
    EXPECT_FLOAT_EQ(NAudioMgr::GetInstance()->masterVolume, 0.4f);
    ASSERT_TRUE(config->SaveToFile(path.c_str()));
    // Loading and saving loses nothing: 0.4 goes out as 0.400000 again, and the edited entries
    // keep their places.
    EXPECT_EQ(ReadFileBytes(path), edited);
}

// Looks at the queue between registration and the end of deferral, then checks what running it
// does to the game and the managers.
TEST_F(BaseGameTest, CallbacksWaitForTheEndOfRegistrationAndThenRunOnceInRegistrationOrder) {
    config->SetDeferCallbacks(true);
    game->registerConfigVars();
    // One entry for each variable that has a callback, in registration order, with repeats kept:
    // the four rate variables queue the same function four times. Variables without a callback,
    // such as QuickStart, add nothing.
    ConfigVariableCallback const expected[] = {
        &NBaseGame::OnConfigLanguageChanged,    &NBaseGame::OnConfigFPSChanged,          &NBaseGame::OnConfigFPSChanged,
        &NBaseGame::OnConfigFPSChanged,         &NBaseGame::OnConfigFPSChanged,          &NBaseGame::OnConfigFOVChanged,
        &NBaseGame::IgnoreConfigChange,         &NBaseGame::OnConfigHighPerfModeChanged, &NBaseGame::OnConfigVideoModeChanged,
        &NBaseGame::OnConfigVideoModeChanged,   &NBaseGame::OnConfigVideoModeChanged,    &NBaseGame::OnConfigBrightnessChanged,
        &NBaseGame::OnConfigTateChanged,        &NBaseGame::OnConfigFixedAspectRatioChanged, &NBaseGame::OnConfigPixelSizeChanged,
        &NBaseGame::OnConfigBackgroundColorChanged, &NBaseGame::OnConfigAudioChanged,    &NBaseGame::OnConfigAudioChanged,
        &NBaseGame::OnConfigAudioChanged,       &NBaseGame::OnConfigAudioChanged,        &NBaseGame::OnConfigAudioChanged,
        &NBaseGame::OnConfigAudioChanged,       &NBaseGame::OnConfigMouseScalarChanged,  &NBaseGame::OnConfigLockCursorChanged,
        &NBaseGame::OnConfigGlyphSetChanged,    &NBaseGame::OnConfigColorBlindTypeChanged,
    };
    // Must stop the test on a mismatch, because the loop below indexes expected by the queue's
    // count.
    ASSERT_EQ(config->deferredCallbacks.count, sizeof(expected) / sizeof(expected[0]));
    for (uint32_t i = 0; i < config->deferredCallbacks.count; ++i) EXPECT_EQ(config->deferredCallbacks[i], expected[i]) << i;
    EXPECT_EQ(game->recordingStep, 0.0f);  // nothing applied yet
    EXPECT_EQ(game->screenResChanges, 0);

    config->SetDeferCallbacks(false);
    // The steps are the inverses of the default rates: RecGameFPS 60 gives 1/60 and MinGameFPS 10
    // gives a longest frame of 0.1 seconds. The recorder is idle, so it takes the recording step
    // as well.
    EXPECT_FLOAT_EQ(game->recordingStep, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(game->maxFrameDelta, 0.1f);
    EXPECT_FLOAT_EQ(NInputRecorder::GetInstance()->timeStep, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(NAudioMgr::GetInstance()->masterVolume, 0.7f);
    EXPECT_FLOAT_EQ(NAudioMgr::GetInstance()->musicVolume, 0.3f);
    // The default MouseScalar of 0 stands for an unchanged sensitivity of 1.
    EXPECT_FLOAT_EQ(NInputHandler::GetInstance()->mouseSensitivity, 1.0f);
    // Eight callbacks lead to the video state; re-entry does nothing, so it is applied once.
    EXPECT_EQ(game->screenResChanges, 1);
    // Fullscreen is on by default, so the game takes the full-screen size and not the windowed
    // 1024x768.
    EXPECT_EQ(game->GameWidth, 1920);
    EXPECT_EQ(game->GameHeight, 1080);
    EXPECT_EQ(config->deferredCallbacks.count, 0u);
    EXPECT_FALSE(config->deferCallbacks);
}

TEST_F(BaseGameTest, LoggingFollowsTheVariableOnceRegistrationIsOver) {
    EXPECT_TRUE(game->DoLogging());
    game->SetDoLogging(false);  // ignored while the variables are pending
    RegisterConfigVars();
    EXPECT_TRUE(game->DoLogging());
    // Once registered, the setter writes through to the config variable, and a change made in the
    // config is seen by DoLogging() in turn, although the variable's callback is
    // IgnoreConfigChange. The text "on" counts as true.
    game->SetDoLogging(false);
    EXPECT_FALSE(game->DoLogging());
    EXPECT_FALSE(config->GetBool(kNone, "DoLogging"));
    Set(nullptr, "DoLogging", "on");
    EXPECT_TRUE(game->DoLogging());
}

// A rate above 0 becomes its inverse, so 120 gives 1/120 of a second. For 0 or less there is no
// division and the step is 0, which means off.
TEST_F(BaseGameTest, FrameRatesBecomeStepsAndRatesOfZeroOrLessSwitchThemOff) {
    RegisterConfigVars();
    Set(nullptr, "FixedGameFPS", "60");
    EXPECT_FLOAT_EQ(game->fixedGameStep, 1.0f / 60.0f);
    Set(nullptr, "FixedGameFPS", "0");
    EXPECT_EQ(game->fixedGameStep, 0.0f);
    Set(nullptr, "FixedEngineFPS", "-5");
    EXPECT_EQ(game->fixedEngineFrameTime, 0.0f);
    Set(nullptr, "FixedEngineFPS", "120");
    EXPECT_FLOAT_EQ(game->fixedEngineFrameTime, 1.0f / 120.0f);
    Set(nullptr, "MinGameFPS", "0");
    EXPECT_EQ(game->maxFrameDelta, 0.0f);
    Set(nullptr, "RecGameFPS", "30");
    EXPECT_FLOAT_EQ(game->recordingStep, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(NInputRecorder::GetInstance()->timeStep, 1.0f / 30.0f);
    Set(nullptr, "RecGameFPS", "0");  // switched off: the recorder keeps its step
    EXPECT_EQ(game->recordingStep, 0.0f);
    EXPECT_FLOAT_EQ(NInputRecorder::GetInstance()->timeStep, 1.0f / 30.0f);
}

// A recording in the making or in play keeps its step whichever rate setting changes; an idle recorder
// takes the recording rate's step for the next recording.
TEST_F(BaseGameTest, ARecordingBeingMadeOrPlayedKeepsItsStepWhenTheRatesChange) {
    RegisterConfigVars();
    struct Case {
        char const* what;
        int32_t mode;
        char const* variable;
        char const* value;
        float expected;
    };
    // The 1/50 rows expect the step to survive. The last row shows that the four rates share one
    // callback: changing FixedGameFPS also hands the idle recorder the recording step, so its 1/50
    // becomes 1/60 from the RecGameFPS of 60.
    Case const cases[] = {
        {"playing, the recording rate changed", NInputRecorder::kPlaying, "RecGameFPS", "30", 1.0f / 50.0f},
        {"playing, the engine rate changed", NInputRecorder::kPlaying, "FixedEngineFPS", "144", 1.0f / 50.0f},
        {"playing, the slowest rate changed", NInputRecorder::kPlaying, "MinGameFPS", "20", 1.0f / 50.0f},
        {"recording, the recording rate changed", NInputRecorder::kRecording, "RecGameFPS", "30", 1.0f / 50.0f},
        {"idle, the recording rate changed", NInputRecorder::kIdle, "RecGameFPS", "30", 1.0f / 30.0f},
        {"idle, the game rate changed", NInputRecorder::kIdle, "FixedGameFPS", "90", 1.0f / 60.0f},
    };
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    for (Case const& c : cases) {
        // Undoes the 30 a previous case may have left. It has to come before timeStep is set,
        // because the recorder is idle here and this change would overwrite the 1/50 with 1/60.
        Set(nullptr, "RecGameFPS", "60");
        // 1/50 matches none of the steps the settings in the table produce, so an unwanted
        // overwrite shows up.
        recorder->timeStep = 1.0f / 50.0f;  // the step a loaded recording holds
        recorder->mode = c.mode;
        Set(nullptr, c.variable, c.value);
        EXPECT_FLOAT_EQ(recorder->timeStep, c.expected) << c.what;
        // Returns the shared recorder to idle, so the next case starts from the same state and its
        // reset of RecGameFPS behaves alike.
        recorder->mode = NInputRecorder::kIdle;
    }
}

TEST_F(BaseGameTest, TheFieldOfViewReachesTheCameraWhenThereIsOne) {
    RegisterConfigVars();
    Set(nullptr, "FOV", "90");  // no camera: nothing happens
    EXPECT_EQ(game->fovSeen, -1.0f);
    NCamera camera(75.0f, 4.0f / 3.0f, 0.01f, 1000.0f);
    // The game keeps a bare pointer to this local camera, so it has to be cleared before the test
    // returns.
    game->MainCamera = &camera;
    Set(nullptr, "FOV", "60");
    // The variable is in degrees and the camera answers in radians: 60 degrees is 1.0472.
    EXPECT_NEAR(camera.GetFOV(), 1.0472f, 0.0001f);
    // Exact equality holds because the hook is handed the camera's own value in radians, not the
    // degrees from the config.
    EXPECT_EQ(game->fovSeen, camera.GetFOV());
    game->MainCamera = nullptr;
}

// The callback finds its passes by name in the renderer. They are created after registration here,
// so the change made below is the first to reach them.
TEST_F(BaseGameTest, HighPerformanceModeSkipsThePreHUDPassAndDrawsToTheScreen) {
    RegisterConfigVars();
    NRenderer* const renderer = NRenderer::GetInstance();
    NHashedString preHUD("__VORK_PreHUD_Pass");
    NHashedString actual("__VORK_Actual_RT_Setter");
    NRenderPass_Subpasses* const pass = renderer->CreateRenderPass<NRenderPass_Subpasses>(preHUD);
    NRenderPass_SetTarget* const setter = renderer->CreateRenderPass<NRenderPass_SetTarget>(actual);
    // The address only has to be non-null so that the reset to nullptr can be seen. It does not
    // point to a real render target and must not be dereferenced, so nothing may be rendered in
    // this test.
    setter->target = reinterpret_cast<NRenderTarget*>(&setter->anchored);  // any target but the screen
    Set(nullptr, "HighPerfMode", "true");
    EXPECT_FALSE(pass->visible);
    EXPECT_EQ(setter->target, nullptr);
    Set(nullptr, "HighPerfMode", "false");
    EXPECT_TRUE(pass->visible);
}

TEST_F(BaseGameTest, VideoVariablesReapplyTheVideoState) {
    RegisterConfigVars();
    Set("Video", "Fullscreen", "false");
    EXPECT_EQ(game->GameWidth, 1024);
    EXPECT_EQ(game->GameHeight, 768);
    EXPECT_EQ(game->WindowWidth, 1024);
    // FXAA is held to 0 through 4 and the corrected number is stored back in the config: 9 becomes
    // 4 and -2 becomes 0. Tate treats bad values differently and falls back to 0.
    Set("Video", "FXAA", "9");
    EXPECT_EQ(config->GetInt("Video", "FXAA"), 4);
    Set("Video", "FXAA", "-2");
    EXPECT_EQ(config->GetInt("Video", "FXAA"), 0);
    // Asking for the desktop size while windowed means full screen, and stores the full-screen size.
    game->SetAllVideoOptions(1920, 1080, true, false, 0, 0);
    EXPECT_TRUE(config->GetBool("Video", "Fullscreen"));
    // The windowed size keeps its 1024, so the switch to full screen does not lose the size to
    // return to.
    EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), 1024);
    EXPECT_EQ(config->GetInt("Video", "WidthFullscreen"), 1920);
    // Full screen was on just before, yet a size other than the desktop's is stored as the
    // windowed size and becomes the game size. The third argument is VSync, which is why that
    // variable turns false.
    game->SetAllVideoOptions(1280, 720, false, false, 1, 0);
    EXPECT_FALSE(config->GetBool("Video", "VSync"));
    EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), 1280);
    EXPECT_EQ(game->GameWidth, 1280);
}

TEST_F(BaseGameTest, TateOutsideZeroToThreeBecomesZeroAndOddTateRotatesTheGameImage) {
    RegisterConfigVars();
    Set("Video", "Fullscreen", "false");
    // Goes to 0 rather than to the nearest limit of 3, so the image stays unrotated at 1024x768.
    Set("Video", "Tate", "5");
    EXPECT_EQ(config->GetInt("Video", "Tate"), 0);
    EXPECT_EQ(game->GameWidth, 1024);
    EXPECT_EQ(game->GameHeight, 768);
    // An odd value turns the image by a quarter, which swaps the sides: 1024x768 becomes 768x1024.
    Set("Video", "Tate", "3");
    EXPECT_EQ(config->GetInt("Video", "Tate"), 3);
    EXPECT_EQ(game->GameWidth, 768);
    EXPECT_EQ(game->GameHeight, 1024);
    Set("Video", "Tate", "-1");
    EXPECT_EQ(config->GetInt("Video", "Tate"), 0);
}

TEST_F(BaseGameTest, PixelSizeIsAtLeastOneAndDividesTheGameSize) {
    RegisterConfigVars();
    // Raised to 1 in the config as well as in use, so the game size never exceeds the screen size:
    // 1920 stays 1920.
    Set("Video", "PixelSize", "0.25");
    EXPECT_FLOAT_EQ(config->GetFloat("Video", "PixelSize"), 1.0f);
    EXPECT_EQ(game->GameWidth, 1920);
    Set("Video", "PixelSize", "2.5");
    EXPECT_FLOAT_EQ(config->GetFloat("Video", "PixelSize"), 2.5f);
    // 1920 / 2.5 is 768 and 1080 / 2.5 is 432.
    EXPECT_EQ(game->GameWidth, 768);
    EXPECT_EQ(game->GameHeight, 432);
}

TEST_F(BaseGameTest, TheLayoutFrameIsCentredInTheGameImage) {
    RegisterConfigVars();
    game->SetAllVideoOptions(1280, 720, true, false, 0, 0);
    EXPECT_NEAR(game->GameAspect, 1.7778f, 0.0001f);
    // A 4:3 frame as high as the 720 lines is 960 pixels wide. That leaves 320 of 1280, a border
    // share of 0.25, and half of it on each side gives the offset of -160 pixels.
    EXPECT_FLOAT_EQ(game->LayoutBorderX, 0.25f);
    EXPECT_FLOAT_EQ(game->LayoutOffsetX, -160.0f);
    // The frame is 768 layout units high, so one pixel of 720 covers 768 / 720 = 1.0667 units;
    // 1024 / 960 gives the same across.
    EXPECT_NEAR(game->PixelToLayoutX, 1.0667f, 0.0001f);
    EXPECT_NEAR(game->PixelToLayoutY, 1.0667f, 0.0001f);
    Set("Video", "PixelSize", "2");
    game->SetAllVideoOptions(1280, 720, true, false, 0, 1);
    // Pixel size 2 makes 640x360 of 1280x720, and the last argument, Tate 1, swaps it to 360x640.
    // The 4:3 frame is now limited by the width and is 270 high, leaving 370 of 640: a share of
    // 0.578125 and an offset of -185.
    EXPECT_EQ(game->GameWidth, 360);
    EXPECT_EQ(game->GameHeight, 640);
    EXPECT_FLOAT_EQ(game->LayoutBorderY, 0.578125f);
    EXPECT_FLOAT_EQ(game->LayoutOffsetY, -185.0f);
}

TEST_F(BaseGameTest, AFixedAspectRatioLetterboxesTheFinalPass) {
    RegisterConfigVars();
    NHashedString name("__VORK_Final_Pass_Viewport");
    NRenderPass_SetViewport* const pass = NRenderer::GetInstance()->CreateRenderPass<NRenderPass_SetViewport>(name);
    Set("Video", "FixedAspectRatio", "1.3333333");
    // The viewport is given in fractions of the window. A 4:3 image 1080 high is 1440 wide, 0.75
    // of 1920, and the remaining quarter is split evenly, so it starts at 0.125.
    EXPECT_NEAR(pass->viewport.X, 0.125f, 0.0001f);
    EXPECT_EQ(pass->viewport.Y, 0.0f);
    EXPECT_NEAR(pass->viewport.W, 0.75f, 0.0001f);
    EXPECT_EQ(pass->viewport.H, 1.0f);
    Set("Video", "Tate", "1");
    // With an odd Tate the ratio is inverted to 3:4: 1080 * 0.75 is 810, which is 0.421875 of
    // 1920, and half of the remainder is 0.2890625.
    EXPECT_NEAR(pass->viewport.X, 0.2890625f, 0.0001f);
    // A window without area leaves the viewport as it was rather than dividing by zero.
    game->WindowHeight = 0;
    game->UpdateFinalPassViewport();
    EXPECT_NEAR(pass->viewport.X, 0.2890625f, 0.0001f);
}

// The factor is 2 to the power of minus Brightness, so it falls as brightness rises: 0.5 gives
// 0.7071, -1 gives 2, 1 gives 0.5, and 0 would leave it at 1.
TEST_F(BaseGameTest, BrightnessBecomesTheFinalPassFactor) {
    RegisterConfigVars();
    Set("Video", "Brightness", "0.5");
    EXPECT_NEAR(game->brightnessFactor, 0.7071f, 0.0001f);
    Set("Video", "Brightness", "-1");
    EXPECT_FLOAT_EQ(game->brightnessFactor, 2.0f);
    Set("Video", "Brightness", "1");
    EXPECT_FLOAT_EQ(game->brightnessFactor, 0.5f);
}

TEST_F(BaseGameTest, TheBackgroundColourBecomesTheFinalClearColour) {
    RegisterConfigVars();
    Set("Video", "BackgroundColor", "1, 0, 0, 1");  // no clear pass yet: nothing to reach
    NHashedString name("__VORK_Final_Pass_Clear");
    NRenderPass_Clear* const pass = NRenderer::GetInstance()->CreateRenderPass<NRenderPass_Clear>(name);
    Set("Video", "BackgroundColor", "1, 0.5, 0, 1");
    // Parts are scaled by 255 and cut off, not rounded: 0.5 * 255 is 127.5 and becomes 127.
    EXPECT_EQ(pass->color, NColor32(255, 127, 0, 255));
}

TEST_F(BaseGameTest, AudioVariablesReachTheAudioManagerAndItsGroups) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    // The groups are created before registration, so the callbacks that run at its end already
    // find them by name and set the default volumes checked first.
    NSoundGroup* const sfx = audio->CreateSoundGroup("__VORK_AudioGroup_SFX");
    NSoundGroup* const bgm = audio->CreateSoundGroup("__VORK_AudioGroup_BGM");
    RegisterConfigVars();
    EXPECT_FLOAT_EQ(sfx->volume, 0.7f);
    EXPECT_FLOAT_EQ(bgm->volume, 0.3f);
    Set("Audio", "Mute", "on");
    // Muting sets the manager's volume to 0 but leaves the Volume variable alone, which is how
    // unmuting gets back to 0.7.
    EXPECT_EQ(audio->masterVolume, 0.0f);
    Set("Audio", "Mute", "off");
    EXPECT_FLOAT_EQ(audio->masterVolume, 0.7f);
    // The maximum registered for MusicVolume is 1, but neither the config nor the callback limits
    // the value here.
    Set("Audio", "MusicVolume", "3");  // used as given
    EXPECT_FLOAT_EQ(bgm->volume, 3.0f);
    EXPECT_FLOAT_EQ(audio->musicVolume, 3.0f);
    Set("Audio", "SoundVolume", "0.2");
    EXPECT_FLOAT_EQ(sfx->volume, 0.2f);
    EXPECT_FLOAT_EQ(audio->soundVolume, 0.2f);
    Set("Audio", "StreamWriteDelay", "0.1");
    EXPECT_FLOAT_EQ(audio->streamWriteDelay, 0.1f);
    Set("Audio", "MultiSynthExclusiveChannels", "yes");
    EXPECT_TRUE(audio->multiSynthExclusiveChannels);
}

// From 0 upwards the sensitivity is 1 + scalar, so 2 gives 3. Below 0 it is 1 / (1 - scalar), so
// -1 gives 1/2 and -5 gives 1/6. It therefore stays positive and mirrors around 1.
TEST_F(BaseGameTest, TheMouseScalarMapsToTheMouseSensitivity) {
    RegisterConfigVars();
    struct Case {
        char const* text;
        float sensitivity;
    };
    Case const cases[] = {{"-1", 0.5f}, {"0", 1.0f}, {"2", 3.0f}, {"5", 6.0f}, {"-5", 1.0f / 6.0f}};
    for (Case const& c : cases) {
        Set("Input", "MouseScalar", c.text);
        EXPECT_FLOAT_EQ(NInputHandler::GetInstance()->mouseSensitivity, c.sensitivity) << c.text;
    }
}

// The stored value is reduced modulo 5 with a result that is never negative: -6 becomes 4, since
// -6 + 10 is 4. The two int limits check that the wrap does not overflow; -2147483648 leaves -3,
// which becomes 2.
TEST_F(BaseGameTest, TheColourBlindTypeWrapsIntoZeroToFour) {
    RegisterConfigVars();
    struct Case {
        char const* text;
        int wrapped;
    };
    Case const cases[] = {{"12", 2}, {"7", 2}, {"-1", 4}, {"-6", 4}, {"3", 3}, {"-2147483648", 2}, {"2147483647", 2}};
    for (Case const& c : cases) {
        Set("Accessibility", "ColorBlindType", c.text);
        EXPECT_EQ(config->GetInt("Accessibility", "ColorBlindType"), c.wrapped) << c.text;
    }
}

// The grab the window asks for (a window without input focus, as in a headless run, holds the request).
bool Grabbed(NWindow const& window) { return (SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_MOUSE_GRABBED) != 0; }

TEST_F(BaseGameTest, LockCursorGrabsTheMouseWhileTheWindowIsUpAndReleasesIt) {
    RegisterConfigVars();
    Set("Input", "LockCursor", "true");  // no window yet: nothing to grab
    Set("Input", "LockCursor", "false");
    // SDL reads this variable when the video subsystem starts, so it has to be set before the call
    // below.
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "dummy");  // later tests need the real display
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
    {
        // The inner block ends the window's life before the video subsystem it belongs to is shut
        // down.
        NWindow window(SDL_CreateWindow("grab", 0, 0, 320, 240, SDL_WINDOW_HIDDEN));
        ASSERT_NE(window.GetSDLWindow(), nullptr);
        game->MainWindow = &window;
        game->cursorShown = true;  // a shown cursor alone asks for no grab
        Set("Input", "LockCursor", "true");
        EXPECT_FALSE(Grabbed(window));  // the window is not up yet
        // Setting the field runs no callback, so LockCursor is switched off and on again below to
        // have the lock applied with the window up.
        game->mainWindowUp = true;
        Set("Input", "LockCursor", "false");
        Set("Input", "LockCursor", "true");
        EXPECT_TRUE(Grabbed(window));
        Set("Input", "LockCursor", "false");
        EXPECT_FALSE(Grabbed(window));
        // The game's pointer refers to the local window and has to be cleared before the block
        // destroys it.
        game->MainWindow = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// GetInstance() has three outcomes: the stored application, nullptr when the stored core is not an
// NBaseGame, and a newly created and stored one when nothing is stored.
TEST_F(BaseGameTest, TheAccessorAnswersTheStoredApplicationOnly) {
    EXPECT_EQ(NBaseGame::GetInstance(), game);
    NCore plain;
    NCore::SetInstance(&plain);
    EXPECT_EQ(NBaseGame::GetInstance(), nullptr);  // a plain core is no application
    NCore::SetInstance(nullptr);
    NBaseGame* const created = NBaseGame::GetInstance();
    ASSERT_NE(created, nullptr);
    // PeekInstance() reads the stored pointer without creating anything, so it can also show below
    // that nothing is stored.
    EXPECT_EQ(NCore::PeekInstance(), created);
    // The test owns the object created on demand. Its destruction also clears the stored pointer,
    // so no stale application is left behind.
    delete created;
    EXPECT_EQ(NCore::PeekInstance(), nullptr);
    NCore::SetInstance(game);
}

}  // namespace
