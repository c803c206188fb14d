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

// Where no display can be reached, SDL falls back to a video driver that shows nothing (its offscreen one),
// and a window made there is seen by no one: the game would run to its end unseen and report success. Such
// a driver makes no window unless it was asked for by name.
bool VideoShowsNothingUnasked() {
    char const* const driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0)) return false;
    char const* const asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked == nullptr || SDL_strcasecmp(asked, driver) != 0;
}

}  // namespace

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
