#pragma once

// Small helpers that the application's source files share. Not part of the engine's interface: only
// the NBaseGame source files include this.

#include "NConfigFile.h"
#include "NCore.h"
#include "NHashedString.h"
#include "NLogger.h"
#include "NWindow.h"

namespace NBaseGameInternal {

// The engine's section names; the null section is the default NHashedString.
// Installs what the entity factory and the save-data store ask of the application object (the
// serialisation hooks, the fixed time seed, the frame's game time, the running changelists).
void InstallEntityLayerHooks();
void InstallLogicHooks();  // what the logic core asks of the application: player, world, achievements, dialog audio
// What the dialogs ask of the logic core, the components and the application (NBaseGameDialog.cpp).
void InstallDialogHooks();
// Hands a dialog audio cue to the application object; nothing without one. Both the logic core (a
// conversation's start) and the dialogs (the rest of a conversation) report through it.
void PlayDialogAudio(int cue);

inline NHashedString VideoSection() { return NHashedString("Video"); }
inline NHashedString AudioSection() { return NHashedString("Audio"); }
inline NHashedString InputSection() { return NHashedString("Input"); }
inline NHashedString AccessibilitySection() { return NHashedString("Accessibility"); }

// The configuration store.
inline NConfigFile* Config() { return NConfigFile::GetInstance(); }

// Adds seconds to a clock summed in double beside the float field that callers read, and gives the field's
// new reading. A float sum of a fast machine's frames (5,000 a second) stands still once past an hour,
// where its own step (0.49 ms at 4096 s) is over twice a frame, and gains or loses by as much before that.
// A field that no longer reads as its sum was set by other code (a reset): the sum starts again from it.
inline float AddToSum(double& sum, float shown, double seconds) {
    if (static_cast<float>(sum) != shown) sum = static_cast<double>(shown);
    sum += seconds;
    return static_cast<float>(sum);
}

// Puts the "Language" variable back, without a change notice, to the language the localisation manager
// is using: after a value it refused, so that "Config.ini" never stores a path that leaves its folders.
void KeepLanguageInUse();

// The warning of the last setting that its change notice refused (a language name that would leave its
// folders), kept for the console to show under the command that typed it; taking it clears it.
void NoteRefusedSetting(NString const& warning);
NString TakeRefusedSetting();

// Whether logging is on; false before the core exists.
inline bool Logging() {
    NCore* const core = NCore::GetInstance();
    return core != nullptr && core->DoLogging();
}

// A log line (file and console) when logging is on.
inline void LogIfLogging(char const* text) {
    if (Logging()) LogLine(text);
}

// A line for the log file only, when logging is on.
inline void LogToFileOnly(char const* text) {
    if (Logging()) NLogger::GetInstance()->LogToFile(text);
}

// The smallest window a settings file or the console may ask for: the smallest of the default windowed
// sizes, at which the menus and the game can still be read and played.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;

// Sizes that are divided by or handed to the platform: at least one pixel.
inline int AtLeastOne(int value) { return value > 0 ? value : 1; }

// The platform's window behind a window, or null when there is none.
inline SDL_Window* PlatformWindow(NWindow const* window) { return window != nullptr ? window->GetSDLWindow() : nullptr; }

}  // namespace NBaseGameInternal
