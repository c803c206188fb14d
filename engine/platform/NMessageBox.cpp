#include "NMessageBox.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "NCore.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NWindow.h"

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

// Characters, not bytes: a UTF-8 sequence's continuation bytes start no character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u; }

int CountCharacters(std::string const& text) {
    int count = 0;
    for (char const byte : text) count += StartsCharacter(byte) ? 1 : 0;
    return count;
}

// The byte offset where the character after the first count ones starts (the size when there are fewer).
size_t ByteOffsetOfCharacter(std::string const& text, int count) {
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!StartsCharacter(text[i])) continue;
        if (seen == count) return i;
        ++seen;
    }
    return text.size();
}

// Appends one line of the message (no line break in it), broken into lines of at most columns characters.
void BreakLine(std::string const& line, int columns, std::string& out) {
    std::string current;
    int currentColumns = 0;
    bool started = false;
    size_t start = 0;
    while (start <= line.size()) {
        size_t const space = line.find(' ', start);
        size_t const end = space == std::string::npos ? line.size() : space;
        std::string word = line.substr(start, end - start);
        int wordColumns = CountCharacters(word);
        if (started && currentColumns + 1 + wordColumns <= columns) {
            current += ' ';
            current += word;
            currentColumns += 1 + wordColumns;
        } else {
            if (started) {
                out += current;
                out += '\n';
            }
            // A word longer than a line (a long path, say) is cut where the line is full, or after the last
            // folder separator before that, so that names stay whole.
            while (wordColumns > columns) {
                size_t cut = ByteOffsetOfCharacter(word, columns);
                size_t const separator = word.rfind('/', cut - 1);
                if (separator != std::string::npos && separator > 0) cut = separator + 1;
                out.append(word, 0, cut);
                out += '\n';
                word.erase(0, cut);
                wordColumns = CountCharacters(word);
            }
            current = word;
            currentColumns = wordColumns;
            started = true;
        }
        if (space == std::string::npos) break;
        start = space + 1;
    }
    out += current;
}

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

// SDL's X11 box places itself on the first display of the video that runs, taking that display's data
// for X11's: a video that shows nothing (SDL's dummy or offscreen one, named in SDL_VIDEODRIVER) has none,
// and the box's process crashes before the box appears. There the box comes from a child of the game's
// that stops SDL's video first, so the game's own video stays as it was (such a video holds no connection
// to a windowing system that the child's stop could disturb); false when it could not be shown.
bool ShowBoxWithoutTheVideo(Uint32 flags, char const* title, char const* text) {
    pid_t const child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // SDL forks the box once more: that process ends with this one, which ends with the game.
        gBoxOwner = getpid();
        // The video's starts are counted: stopped as often as it was started (a few times at most).
        for (int i = 0; i < 16 && SDL_WasInit(SDL_INIT_VIDEO) != 0; ++i) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _exit(SDL_ShowSimpleMessageBox(flags, title, text, nullptr) == 0 ? 0 : 1);
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The platform's modal box, whose children end with the game; false when it could not be shown.
bool ShowPlatformBox(char const* message, char const* title, int kind) {
    pthread_once(&gForkHandlerOnce, &InstallForkHandler);
    NString const lines = BreakMessageIntoLines(message, kMessageBoxColumns);
    gBoxOwner = getpid();
    gShowingPlatformBox = true;
    bool const shown = NWindow::VideoShowsNothing() ? ShowBoxWithoutTheVideo(KindFlags(kind), title, lines.text)
                                                : SDL_ShowSimpleMessageBox(KindFlags(kind), title, lines.text, nullptr) == 0;
    gShowingPlatformBox = false;
    return shown;
}

}  // namespace

NString BreakMessageIntoLines(char const* message, int columns) {
    if (message == nullptr) return NString();
    if (columns < 1) columns = 1;
    std::string const text(message);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t const feed = text.find('\n', start);
        BreakLine(text.substr(start, feed == std::string::npos ? std::string::npos : feed - start), columns, out);
        if (feed == std::string::npos) break;
        out += '\n';
        start = feed + 1;
    }
    return NString(out.c_str());
}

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
