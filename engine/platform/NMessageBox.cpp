#include "NMessageBox.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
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

// SDL shows its box on X11 from a child process it forks, and waits for it. A game killed meanwhile would
// leave that child up, the box on the screen and every descriptor of the game's open in it, for as long
// as nobody answers the box. So a child forked while the platform's box is being shown is told to end
// with the game (on Linux; elsewhere the box is shown in the process itself).
std::atomic<bool> gShowingPlatformBox{false};
std::atomic<pid_t> gBoxOwner{0};

void EndWithTheGame() {
    if (!gShowingPlatformBox.load()) return;
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The game may have ended between the fork and the line above, which then never fires.
    if (getppid() != gBoxOwner.load()) _exit(1);
#endif
}

pthread_once_t gForkHandlerOnce = PTHREAD_ONCE_INIT;

void InstallForkHandler() { pthread_atfork(nullptr, nullptr, &EndWithTheGame); }

// The platform's modal box, whose children end with the game; false when it could not be shown.
bool ShowPlatformBox(char const* message, char const* title, int kind) {
    pthread_once(&gForkHandlerOnce, &InstallForkHandler);
    gBoxOwner = getpid();
    gShowingPlatformBox = true;
    bool const shown = SDL_ShowSimpleMessageBox(KindFlags(kind), title, message, nullptr) == 0;
    gShowingPlatformBox = false;
    return shown;
}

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
    if (!ShowPlatformBox(message, title, kind)) {
        // The box could not be shown: keep the message rather than lose it.
        LogMessage(message, title, kind);
    }
}
