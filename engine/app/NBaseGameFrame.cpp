// The per-frame update: frame statistics, the global hot keys, the developer overlays and the stopwatch.

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NDataFormat.h"
#include "NDefaultAboutMenu.h"
#include "NDefaultAccessibilityMenu.h"
#include "NDefaultAudioMenu.h"
#include "NDefaultBindingMenu.h"
#include "NDefaultBrightnessMenu.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultControlGroupsMenu.h"
#include "NDefaultControlsTopMenu.h"
#include "NDefaultGameOptionsMenu.h"
#include "NDefaultJoysticksMenu.h"
#include "NDefaultLanguageMenu.h"
#include "NDefaultMouseMenu.h"
#include "NDefaultOptionsMenu.h"
#include "NDefaultPauseMenu.h"
#include "NDefaultTextEntryMenu.h"
#include "NDefaultTitleScreenMenu.h"
#include "NDefaultVideoMenu.h"
#include "NFont.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NPath.h"
#include "NRenderer.h"
#include "NStringMgr.h"

using namespace NBaseGameInternal;

namespace {

// A control counts as pressed when it crosses this value.
constexpr float kPressThreshold = 0.5f;

// Built-in overlay formats, used when the string tables' text is not a format of the expected kind.
char const kDefaultStopwatchFormat[] = "Stopwatch: %.3f";
// With the second lap at 14.5 seconds and the first at 10, this gives "Lap 2: 14.500 (+4.500)".
char const kDefaultLapFormat[] = "Lap %d: %.3f (+%.3f)";
// One letter per argument, in the order FormatStopwatchText passes them. A change to those
// arguments must be made here and in the built-in formats as well, because the built-in ones are
// used without a check.
char const kStopwatchConversions[] = "f";   // the time
char const kLapConversions[] = "dff";       // the lap number, its time, the time since the previous lap

// The string-table keys of the overlay texts, in EOverlayLabel order.
char const* const kOverlayLabelKeys[NBaseGame::kOverlayLabelCount] = {"FPS", "Mute", "RM_Rec", "RM_Play", "Stopwatch", "Lap"};

// Flips a bool variable and notifies its callback.
void FlipBool(NHashedString const& section, char const* name) {
    ConfigVariable* const v = Config()->GetVariable(section, NHashedString(name));
    // The value is kept as a number; whatever is not zero counts as true and becomes 0.
    v->value.b = v->value.b != 0 ? 0 : 1;
    // The value is written directly, so the callback has to be called by hand, and after the
    // write, so that it reads the new value.
    ConfigVariable::NotifyChanged(v);
}

// The font's queue with this engine's overlay style: scale 1, no gradient, shadow one pixel right and down.
void QueueOverlay(NFont* font, NString const& text, float y, uint32_t argb) {
    // The colour is unpacked from alpha, red, green and blue, highest byte first, and alpha is
    // passed last: 0x80FF4000 becomes red 255, green 64, blue 0, alpha 128.
    NColor32 const color(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
    // The same colour is given twice, which is what leaves out the gradient. The left edge is
    // fixed, so callers place an overlay by its y alone.
    font->QueueShadowedString(text.text, text.length, color, color, false, NBaseGame::kOverlayMargin, y, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                              1.0f);
}

// Keys of this frame: down now and up in the previous frame. The handler is looked up at every question:
// a menu opened by this frame's input (the control pages) makes a new one and deletes the old.
class KeyState {
public:
    bool Down(int scancode) const { return NInputHandler::GetInstance()->current.keys[scancode] != 0; }
    bool WentDown(int scancode) const {
        NInputHandler const* const input = NInputHandler::GetInstance();
        // True just in the frame the key goes down, so a key held for many frames triggers its
        // action once.
        return input->current.keys[scancode] != 0 && input->previous.keys[scancode] == 0;
    }
    // Modifiers are tested as held and the other key as newly pressed: Alt and then F4 works,
    // while Alt added to an F4 already held does nothing.
    bool Alt() const { return Down(SDL_SCANCODE_LALT) || Down(SDL_SCANCODE_RALT); }
    bool Ctrl() const { return Down(SDL_SCANCODE_LCTRL) || Down(SDL_SCANCODE_RCTRL); }
};

}  // namespace

// ---- Statistics -----------------------------------------------------------------------------------

void NBaseGame::UpdateFrameTimes() {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    // Dividing by zero would put an infinity into the running sum, and subtracting it again later
    // would leave a NaN there for good.
    if (!(rawDelta > 0.0f) || frameTimes == nullptr) return;
    int const n = GetNumFrameTimes();
    if (n < 1) return;
    // Brings the index back into range should the ring's length have changed since the last frame.
    if (frameTimeIndex < 0 || frameTimeIndex >= n) frameTimeIndex = 0;
    // The sum is kept up to date by taking out the oldest entry and adding the newest, so the
    // average needs no loop. The old entry must be subtracted before it is overwritten, or the sum
    // drifts away from the ring.
    frameTimeSum -= frameTimes[frameTimeIndex];
    frameTimes[frameTimeIndex] = 1.0f / rawDelta;
    frameTimeSum += frameTimes[frameTimeIndex];
    frameTimeIndex = (frameTimeIndex + 1) % n;
}

// The same ring as for the frame times, but without a test of the frame's length: a frame that ran
// no steps is a valid sample of 0, and leaving it out would make the average too high.
void NBaseGame::UpdateStepNums() {
    if (stepNums == nullptr) return;
    int const n = GetNumStepNums();
    if (n < 1) return;
    if (stepNumIndex < 0 || stepNumIndex >= n) stepNumIndex = 0;
    stepNumSum -= stepNums[stepNumIndex];
    stepNums[stepNumIndex] = static_cast<float>(stepCount);
    stepNumSum += stepNums[stepNumIndex];
    stepNumIndex = (stepNumIndex + 1) % n;
}

// Averages the rates, not the times: frames of 0.01 and 0.1 seconds count as 100 and 10 and
// average 55, although two frames in 0.11 seconds is about 18 a second. The divisor is the full
// ring length even before the ring has been filled once.
float NBaseGame::GetAverageFPS() const {
    int const n = GetNumFrameTimes();
    return n > 0 ? frameTimeSum / static_cast<float>(n) : 0.0f;
}

float NBaseGame::GetAverageStepsPerFrame() const {
    int const n = GetNumStepNums();
    return n > 0 ? stepNumSum / static_cast<float>(n) : 0.0f;
}

// ---- Preferences and full screen ------------------------------------------------------------------

void NBaseGame::SavePreferences() {
    NString const folder = GetUserDataPath(GetLocalAppDataPathName(), GetConfigFolderName(), true);
    // Joined without a separator, so the folder path has to end in one.
    NString const path = FormatString("%s%s", folder.text, GetPreferencesFileName());
    Config()->SaveToFile(path.text);
}

void NBaseGame::ToggleFullscreen() {
    LogToFileOnly("ToggleFullscreen() called");
    NHashedString const video("Video");
    FlipBool(video, "Fullscreen");
    // Saved before the display is touched, so the file already holds the chosen mode whatever
    // comes of the switch.
    SavePreferences();
    NConfigFile* const config = Config();
    bool const fullscreen = config->GetBool(video, "Fullscreen");
    // Each mode has its own size settings, so going to full screen and back returns to the
    // window's former size. The mode is read after the flip, which makes these the sizes of the
    // mode being entered.
    int const width = config->GetInt(video, fullscreen ? "WidthFullscreen" : "WidthWindowed");
    int const height = config->GetInt(video, fullscreen ? "HeightFullscreen" : "HeightWindowed");
    SetAllVideoOptions(width, height, config->GetBool(video, "VSync"), fullscreen, config->GetInt(video, "FXAA"), config->GetInt(video, "Tate"));
}

// ---- Stopwatch ------------------------------------------------------------------------------------

void NBaseGame::ToggleStopwatch() {
    // Showing and hiding both clear everything: the stopwatch appears stopped at zero, and hiding
    // it discards the time and the laps.
    stopwatchShown = !stopwatchShown;
    stopwatchStopped = true;
    stopwatchTime = 0.0f;
    stopwatchLaps.free();
}

void NBaseGame::StartStopStopwatch() {
    // The time is left alone, so stopping and starting again carries on from where it stood.
    if (stopwatchShown) stopwatchStopped = !stopwatchStopped;
}

void NBaseGame::StopwatchLap() {
    if (!stopwatchShown) return;
    // Laps are strictly increasing, so a second press while the stopwatch stands still adds
    // nothing. The test for an empty list comes first because there is no last lap to compare with
    // then.
    if (stopwatchLaps.count == 0 || stopwatchTime > stopwatchLaps[stopwatchLaps.count - 1]) stopwatchLaps.push(stopwatchTime);
}

void NBaseGame::ResetStopwatch() {
    if (!stopwatchShown) return;
    stopwatchTime = 0.0f;
    // The laps must go together with the time: with an old lap of 30 seconds left in the list,
    // StopwatchLap would refuse new ones until the time had passed 30 again. Whether the stopwatch
    // runs is not changed, so a running one goes on from zero.
    stopwatchLaps.free();
}

// ---- Overlay texts --------------------------------------------------------------------------------

NString NBaseGame::GetOverlayLabel(EOverlayLabel label) {
    if (label < 0 || label >= kOverlayLabelCount) return NString();
    // However the language changed (the language menu, the "Language" setting, the console), the next
    // frame shows its texts: the kept ones are dropped when the language they were made in is gone.
    NLocMgr const* const loc = NLocMgr::GetInstance();
    if (!(overlayLabelLanguage == loc->currentLanguage) || overlayLabelTestMode != loc->testMode) {
        // Clearing the flags is enough; each text is fetched again when it is next asked for.
        for (bool& fetched : overlayLabelFetched) fetched = false;
        overlayLabelLanguage = loc->currentLanguage;
        overlayLabelTestMode = loc->testMode;
    }
    if (!overlayLabelFetched[label]) {
        overlayLabels[label] = NLocMgr::GetInstance()->GetString(NHashedString("General"), NHashedString(), NHashedString(kOverlayLabelKeys[label]));
        overlayLabelFetched[label] = true;
    }
    // Returned as a copy, so the caller's text is not affected when a change of language replaces
    // the kept one.
    return overlayLabels[label];
}

bool NBaseGame::FormatConversionsMatch(char const* format, char const* expected) {
    NString rebuilt;
    // The rebuilt format is thrown away; just the verdict on the conversions is wanted here.
    return format != nullptr && BuildDataFormat(format, static_cast<int>(std::strlen(format)), expected, rebuilt);
}

NString NBaseGame::FormatStopwatchText() {
    // The texts from the tables are used as they are rebuilt: their widths and precisions capped.
    NString const stopwatchText = GetOverlayLabel(kLabelStopwatch);
    NString const lapText = GetOverlayLabel(kLabelLap);
    NString stopwatchFormat;
    NString lapFormat;
    // The two texts are judged separately, so a faulty lap text in one language does not cost it
    // its stopwatch text. The check is needed because formatting with conversions that do not fit
    // the arguments is undefined behaviour.
    if (!BuildDataFormat(stopwatchText.text, stopwatchText.length, kStopwatchConversions, stopwatchFormat)) stopwatchFormat = kDefaultStopwatchFormat;
    if (!BuildDataFormat(lapText.text, lapText.length, kLapConversions, lapFormat)) lapFormat = kDefaultLapFormat;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // Both formats were checked against the arguments they get.
    NString text = FormatString(stopwatchFormat.text, static_cast<double>(stopwatchTime));
    for (uint32_t i = 0; i < stopwatchLaps.count; ++i) {
        // The first lap is measured from zero, so its two times are equal.
        float const previous = i > 0 ? stopwatchLaps[i - 1] : 0.0f;
        text += "\n";
        text += FormatString(lapFormat.text, static_cast<int>(i + 1), static_cast<double>(stopwatchLaps[i]), static_cast<double>(stopwatchLaps[i] - previous));
    }
#pragma GCC diagnostic pop
    return text;
}

// ---- Fonts and menus ------------------------------------------------------------------------------

NFont* NBaseGame::GetDefaultFont() const { return hudFont; }
NFont* NBaseGame::GetDefaultMenuFont() const { return menuFont; }
NFont* NBaseGame::GetDefaultConsoleFont() const { return consoleFont; }
// The dialogs ask for this one through their hook. It is the HUD's font until a game gives its
// in-game text another.
NFont* NBaseGame::GetDefaultInGameFont() const { return hudFont; }
NGameMenu* NBaseGame::GetPauseMenu() { return new NDefaultPauseMenu(); }
NGameMenu* NBaseGame::GetTitleScreenMenu(bool flag) { return new NDefaultTitleScreenMenu(flag); }
NGameMenu* NBaseGame::GetTopLevelControlsMenu() { return new NDefaultControlsTopMenu(); }
NGameMenu* NBaseGame::GetControlGroupsMenu() { return new NDefaultControlGroupsMenu(); }
NGameMenu* NBaseGame::GetJoysticksMenu() { return new NDefaultJoysticksMenu(); }
NGameMenu* NBaseGame::GetMouseControlsMenu() { return new NDefaultMouseMenu(); }

NGameMenu* NBaseGame::GetOptionsMenu() {
    // This menu is filled by a separate Build call, made here so that callers get it ready to open
    // like the others.
    NDefaultOptionsMenu* const menu = new NDefaultOptionsMenu();
    menu->Build();
    return menu;
}

NGameMenu* NBaseGame::GetAboutMenu() { return new NDefaultAboutMenu(); }
NGameMenu* NBaseGame::GetLanguageMenu() { return new NDefaultLanguageMenu(); }
NGameMenu* NBaseGame::GetVideoMenu() { return new NDefaultVideoMenu(); }
NGameMenu* NBaseGame::GetBrightnessMenu() { return new NDefaultBrightnessMenu(); }
NGameMenu* NBaseGame::GetAudioMenu() { return new NDefaultAudioMenu(); }
NGameMenu* NBaseGame::GetGameOptionsMenu() { return new NDefaultGameOptionsMenu(); }
NGameMenu* NBaseGame::GetAccessibilityMenu() { return new NDefaultAccessibilityMenu(); }
NGameMenu* NBaseGame::GetConfirmationMenu(bool withCancel) { return new NDefaultConfirmationMenu(withCancel); }
NGameMenu* NBaseGame::GetControlBindingsMenu(NHashedString group, NHashedString control) { return new NDefaultBindingMenu(group, control); }
NGameMenu* NBaseGame::GetTextEntryMenu(bool flag) { return new NDefaultTextEntryMenu(flag); }

// ---- The update -----------------------------------------------------------------------------------

void NBaseGame::Update() {
    // The statistics come first, so the frame rate shown further down already includes this frame.
    UpdateFrameTimes();
    UpdateStepNums();

    KeyState const keys;
    NControlConfig* const controls = NControlConfig::GetInstance();
    NConfigFile* const config = Config();
    NHashedString const none;

    // Console and pause.
    // Names asked for every frame are made once (building one from text hashes it and searches the table).
    static NHashedString const utilityGroup("Utility");
    static NHashedString const openConsoleControl("OpenConsole");
    static NHashedString const generalGroup("General");
    static NHashedString const pauseControl("Pause");
    // Both presses and the console's state are read before anything is acted on, so the choice
    // below rests on one picture of the frame.
    bool const openConsolePressed = controls->WasControlPressed(utilityGroup, openConsoleControl, kPressThreshold);
    bool const pausePressed = controls->WasControlPressed(generalGroup, pauseControl, kPressThreshold);
    bool const consoleOpen = console.IsOpen();
    bool toggleConsole = false;
    if (openConsolePressed && !consoleKeyBlocked) {
        // The console key comes before the pause control, so a frame with both toggles the console
        // and opens no pause menu.
        toggleConsole = true;
    } else if (pausePressed && consoleOpen) {
        // With the console open, the pause control closes it and does not reach the game or a
        // menu.
        toggleConsole = true;
    } else if (!IsPaused()) {
        if (pausePressed && !pauseMenuSuppressed) {
            NGameMenu* const menu = GetPauseMenu();
            // A game may return null from GetPauseMenu to have no pause menu. UpdateMenuInput is
            // in another branch, so the press that opens the menu is not read by it in the same
            // update.
            if (menu != nullptr) NMenuMgr::GetInstance()->OpenMenu(menu, 0);
        }
    } else if (!consoleOpen) {
        NMenuMgr::GetInstance()->UpdateMenuInput();
    }
    static NHashedString const demoModeName("DemoMode");
    if (toggleConsole && (!config->GetBool(none, demoModeName) || AllowConsoleInDemoMode())) {
        console.Toggle();
    }
    // Cleared whether or not a press came, so a request to suppress the menu covers one update.
    pauseMenuSuppressed = false;

    // Alt+F4 quits in every mode.
    if (keys.WentDown(SDL_SCANCODE_F4) && keys.Alt()) {
        EndGame();
        Exit();
    }

    static NHashedString const devModeName("DevMode");
    bool const devMode = config->GetBool(none, devModeName);
    if (devMode && keys.Ctrl()) {
        if (keys.WentDown(SDL_SCANCODE_M)) {
            FlipBool(NHashedString("Audio"), "Mute");
            OnConfigAudioChanged();
            // Saved at once, so the muting lasts beyond this run.
            SavePreferences();
        }
        if (keys.WentDown(SDL_SCANCODE_F)) {
            FlipBool(none, "ShowFPS");
            SavePreferences();
        }
        if (keys.WentDown(SDL_SCANCODE_R)) {
            NInputRecorder* const recorder = NInputRecorder::GetInstance();
            // Set before the toggle, so a recording that starts now has the right step from its
            // beginning.
            recorder->timeStep = recordingStep;
            recorder->ToggleRecording();
        }
        if (keys.WentDown(SDL_SCANCODE_P)) NInputRecorder::GetInstance()->TogglePlayback();
    }

    if ((keys.WentDown(SDL_SCANCODE_RETURN) || keys.WentDown(SDL_SCANCODE_KP_ENTER)) && keys.Alt()) {
        LogToFileOnly("************************** Alt + Enter **************************");
        ToggleFullscreen();
    }
    if (keys.WentDown(SDL_SCANCODE_LGUI) || keys.WentDown(SDL_SCANCODE_RGUI)) {
        LogToFileOnly("************************** Windows key **************************");
    }
    if (keys.WentDown(SDL_SCANCODE_R) && keys.Alt()) {
        for (NUtilMapIter<NUtilSet<NHashedString>, NHashedString> it(RenderStateValueSets); it.valid(); it.next()) {
            std::printf("%s\r\n", NString(it.node->key).text);
            // The temporary NString lives until the end of the full expression, so its text is
            // still valid while printf reads it.
            for (NUtilSetIter<NHashedString> value(it.node->value); value.valid(); value.next()) std::printf("\t%s\r\n", NString(value.node->key).text);
        }
        // Output sent to a file or pipe is usually held in a buffer, so it is flushed to make the
        // list readable while the game runs.
        std::fflush(stdout);
    }

    // Overlays.
    NFont* const font = GetDefaultFont();
    // Each overlay has a fixed row: frame rate, mute, recorder, stopwatch. Switching one off
    // leaves the others in place, and the stopwatch comes last because its laps grow downwards.
    float const lineHeight = font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f;
    static NHashedString const showFPSName("ShowFPS");
    if (font != nullptr && config->GetBool(none, showFPSName)) {
        int const n = GetNumFrameTimes();
        // The cast cuts off the fraction, so an average of 59.9 shows as 59.
        int const fps = n > 0 ? static_cast<int>(frameTimeSum / static_cast<float>(n)) : 0;
        QueueOverlay(font, FormatString("%s: %d\n", GetOverlayLabel(kLabelFPS).text, fps), kOverlayMargin, kOverlayColor);
    }
    static NHashedString const audioSection("Audio");
    static NHashedString const muteName("Mute");
    if (font != nullptr && config->GetBool(audioSection, muteName)) {
        QueueOverlay(font, GetOverlayLabel(kLabelMute), kOverlayMargin + lineHeight, kOverlayColor);
    }
    if (devMode) {
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        if (font != nullptr && recorder->mode == NInputRecorder::kRecording) {
            QueueOverlay(font, GetOverlayLabel(kLabelRecording), kOverlayMargin + 2.0f * lineHeight, kOverlayColor);
        } else if (font != nullptr && recorder->mode == NInputRecorder::kPlaying) {
            QueueOverlay(font, GetOverlayLabel(kLabelPlayback), kOverlayMargin + 2.0f * lineHeight, kOverlayColor);
        }
        if (keys.Alt()) {
            // The stopwatch keys are handled before the time advances, so a lap holds the time
            // last shown, and a stopwatch started now already counts this frame.
            if (keys.WentDown(SDL_SCANCODE_T)) ToggleStopwatch();
            if (keys.WentDown(SDL_SCANCODE_P)) StartStopStopwatch();
            if (keys.WentDown(SDL_SCANCODE_O)) StopwatchLap();
            if (keys.WentDown(SDL_SCANCODE_R)) ResetStopwatch();
        }
        if (stopwatchShown) {
            // The time advances even without a font to draw it. It stands still while "DevMode" is
            // off, since this whole block is skipped then.
            if (!stopwatchStopped) stopwatchTime = NBaseGameInternal::AddToSum(stopwatchSum, stopwatchTime, frameDelta);
            if (font != nullptr) QueueOverlay(font, FormatStopwatchText(), kOverlayMargin + 3.0f * lineHeight, kStopwatchColor);
        }
    }
    // Asked anew, because the toggle above may have changed the state since consoleOpen was read.
    if (console.IsOpen()) console.Draw();
}
