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

NWindow* NWindow::Create(NWindowDesc const& desc, uint32_t flags) {
    SDL_Window* const w = SDL_CreateWindow(desc.title.text, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
    if (w == nullptr) LogLine(FormatString("NWindow: could not create the window \"%s\": %s", desc.title.text, SDL_GetError()));
    return new NWindow(w);
}
