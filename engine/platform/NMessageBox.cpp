#include "NMessageBox.h"

#include <SDL.h>

#include <cstdlib>

#include "NCore.h"
#include "NLogger.h"
#include "NStringMgr.h"

namespace {

bool IsSet(char const* name) {
    char const* const value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

char const* KindName(int kind) {
    switch (kind) {
    case kMessageBoxError: return "Error";
    case kMessageBoxWarning: return "Warning";
    case kMessageBoxInformation: return "Information";
    default: return "Message";
    }
}

Uint32 KindFlags(int kind) {
    switch (kind) {
    case kMessageBoxError: return SDL_MESSAGEBOX_ERROR;
    case kMessageBoxWarning: return SDL_MESSAGEBOX_WARNING;
    case kMessageBoxInformation: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
    }
}

// The console always gets the message (it stands in for a box nobody sees); the log file when the
// application logs.
void LogMessage(char const* message, char const* title, int kind) {
    NString const line = FormatString("Message box (%s) \"%s\": %s", KindName(kind), title, message);
    NLogger* const logger = NLogger::GetInstance();
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) logger->LogToFile(line.text);
    logger->LogToConsole(line.text);
}

NMessageBoxPresenter gPresenter = nullptr;

}  // namespace

void SetMessageBoxPresenter(NMessageBoxPresenter presenter) { gPresenter = presenter; }

bool CanShowModalMessageBox() {
    if (IsSet("CI") || IsSet("VORK_HEADLESS")) return false;
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void ShowMessageBox(char const* message, char const* title, int kind) {
    if (message == nullptr || title == nullptr) return;
    if (!CanShowModalMessageBox()) {
        LogMessage(message, title, kind);
        return;
    }
    if (gPresenter != nullptr && gPresenter(message, title, kind)) {
        LogMessage(message, title, kind);  // the box inside the program goes with the run; the log keeps it
        return;
    }
    if (SDL_ShowSimpleMessageBox(KindFlags(kind), title, message, nullptr) != 0) {
        // The box could not be shown: keep the message rather than lose it.
        LogMessage(message, title, kind);
    }
}
