#include "NWindow.h"

#include <SDL.h>

#include "NLogger.h"
#include "NStringMgr.h"

static_assert(NWindow::kMainWindowFlags == (SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE), "main window flags");
static_assert(NWindow::kSplashWindowFlags == (SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS), "splash window flags");

NWindow::NWindow(SDL_Window* w) : window(w) {}

NWindow::~NWindow() {
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
}

NWindow* NWindow::CreateMainWindow(NWindowDesc const& desc) { return Create(desc, kMainWindowFlags); }

NWindow* NWindow::CreateSplashWindow(NWindowDesc const& desc) { return Create(desc, kSplashWindowFlags); }

namespace {

// SDL's videos that show nothing: its offscreen one, and its dummy one (with or without evdev input).
bool ShowsNothing(char const* driver, size_t length) {
    for (char const* nothing : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strlen(nothing) == length && SDL_strncasecmp(nothing, driver, length) == 0) return true;
    }
    return false;
}

bool SDLHasDriver(char const* driver, size_t length) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        char const* const name = SDL_GetVideoDriver(i);
        if (name != nullptr && SDL_strlen(name) == length && SDL_strncasecmp(name, driver, length) == 0) return true;
    }
    return false;
}

// What SDL_VIDEODRIVER asks for: SDL takes a comma-separated list and tries its names in turn.
char const* AskedDrivers() {
    char const* const asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && asked[0] != '\0' ? asked : nullptr;
}

// Calls visit(name, length) for each name of the list until it answers true; whether one did.
template <typename Visit>
bool AnyAsked(char const* asked, Visit visit) {
    for (char const* name = asked; name != nullptr;) {
        char const* const comma = SDL_strchr(name, ',');
        size_t const length = comma != nullptr ? static_cast<size_t>(comma - name) : SDL_strlen(name);
        if (length > 0 && visit(name, length)) return true;
        name = comma != nullptr ? comma + 1 : nullptr;
    }
    return false;
}

// Whether SDL_VIDEODRIVER asks for this video. A list that also names a video that shows windows (say
// "x11,offscreen") asks for that one: one that shows nothing is only what SDL falls back to.
bool AskedFor(char const* driver) {
    char const* const asked = AskedDrivers();
    if (asked == nullptr) return false;
    size_t const driverLength = SDL_strlen(driver);
    bool const named = AnyAsked(asked, [&](char const* name, size_t length) { return length == driverLength && SDL_strncasecmp(name, driver, length) == 0; });
    if (!named || !ShowsNothing(driver, driverLength)) return named;
    return !AnyAsked(asked, [](char const* name, size_t length) { return SDLHasDriver(name, length) && !ShowsNothing(name, length); });
}

// Where no display can be reached, SDL falls back to a video driver that shows nothing (its offscreen one),
// and a window made there is seen by no one: the game would run to its end unseen and report success. Such
// a driver makes no window unless it was asked for by name.
bool VideoShowsNothingUnasked() {
    char const* const driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && ShowsNothing(driver, SDL_strlen(driver)) && !AskedFor(driver);
}

// The displays the environment names, for the player.
NString DisplaysNamed() {
    char const* const x11 = SDL_getenv("DISPLAY");
    char const* const wayland = SDL_getenv("WAYLAND_DISPLAY");
    bool const hasX11 = x11 != nullptr && x11[0] != '\0';
    bool const hasWayland = wayland != nullptr && wayland[0] != '\0';
    if (hasX11 && hasWayland) return FormatString("DISPLAY is \"%s\" and WAYLAND_DISPLAY is \"%s\"", x11, wayland);
    if (hasX11) return FormatString("DISPLAY is \"%s\"", x11);
    if (hasWayland) return FormatString("WAYLAND_DISPLAY is \"%s\"", wayland);
    return NString("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

}  // namespace

NString NWindow::WhyNothingIsShown(bool videoStartFailed) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        char const* const driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || !ShowsNothing(driver, SDL_strlen(driver))) return NString();
        if (AskedFor(driver)) return FormatString("no display could be reached: SDL_VIDEODRIVER asks for SDL's \"%s\" video, which shows nothing", driver);
        return FormatString("no display could be reached (%s)", DisplaysNamed().text);
    }
    if (!videoStartFailed) return NString();
    char const* const asked = AskedDrivers();
    if (asked != nullptr && !AnyAsked(asked, [](char const* name, size_t length) { return SDLHasDriver(name, length); })) {
        NString known;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            if (known.length > 0) known += ", ";
            known += SDL_GetVideoDriver(i);
        }
        return FormatString("the video driver named in SDL_VIDEODRIVER (\"%s\") is not available (SDL here has %s)", asked, known.text);
    }
    // SDL tried only the drivers named. The x11 one fails where the display DISPLAY names does not answer;
    // any other failure is the named drivers' own, whatever display answers beside them.
    char const* const x11Display = SDL_getenv("DISPLAY");
    bool const x11WithItsDisplay = x11Display != nullptr && x11Display[0] != '\0' && AskedFor("x11");
    if (asked != nullptr && !x11WithItsDisplay) {
        char const* const format = SDL_strchr(asked, ',') != nullptr ? "none of the video drivers named in SDL_VIDEODRIVER (\"%s\") could start (%s)"
                                                                     : "the video driver named in SDL_VIDEODRIVER (\"%s\") could not start (%s)";
        return FormatString(format, asked, DisplaysNamed().text);
    }
    return FormatString("no display could be reached (%s)", DisplaysNamed().text);
}

bool NWindow::VideoShowsNothing() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    char const* const driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && ShowsNothing(driver, SDL_strlen(driver));
}

NString NWindow::WhyNoOpenGL() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return NString();
    // A window made for OpenGL loads the library first; where that fails no settings can give a context.
    if (SDL_GL_LoadLibrary(nullptr) != 0) return FormatString("the display offers no OpenGL (%s)", SDL_GetError());
    SDL_GL_UnloadLibrary();
    return NString();
}

NWindow* NWindow::Create(NWindowDesc const& desc, uint32_t flags) {
    if (VideoShowsNothingUnasked()) {
        LogLine(FormatString("NWindow: no display could be reached for the window \"%s\": SDL's %s video shows nothing", desc.title.text,
                             SDL_GetCurrentVideoDriver()));
        return new NWindow(nullptr);
    }
    SDL_Window* const w = SDL_CreateWindow(desc.title.text, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
    if (w == nullptr) LogLine(FormatString("NWindow: could not create the window \"%s\": %s", desc.title.text, SDL_GetError()));
    return new NWindow(w);
}
