#include "NStartup.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "NCore.h"
#include "NLogger.h"
#include "NPath.h"
#include "NPlatformTimer.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NThreadTagger.h"
#include "NTimer.h"
#include "NWindow.h"

namespace {

// The working-folder buffer; the folder text read back is not used afterwards.
constexpr unsigned long kFolderBytes = 260;

NWindow* sSplashWindow = nullptr;
bool sVideoStartFailed = false;

void LogStartup(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) LogLine(text);
}

}  // namespace

NStartup* NStartup::instance = nullptr;

unsigned int const NStartup::kRequiredSubsystems = SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS;
unsigned int const NStartup::kOptionalSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_AUDIO | SDL_INIT_HAPTIC;

NStartup* NStartup::GetInstance() {
    if (instance == nullptr) instance = new NStartup();
    return instance;
}

NStartup::~NStartup() {
    if (instance == this) instance = nullptr;
}

NStartup::NStartup() {
    // The main thread owns the formatted-string pool and is the thread registry's main thread.
    NStringMgr::SetMainThread(std::this_thread::get_id());
    NThreadTagger::GetInstance();

    char folder[kFolderBytes];
    memset(folder, 0, sizeof(folder));
    if (GetBundleResourcesPath(folder, sizeof(folder)) && folder[0] != '\0') {
        if (chdir(folder) != 0) LogStartup(FormatTempString("Could not enter the resources folder %s", folder));
    }
    if (getcwd(folder, sizeof(folder)) == nullptr) folder[0] = '\0';

    NStreamMgr::GetInstance()->AddFolder("");
    StartSDL();
    SDL_DisableScreenSaver();
    InstallSDLCounterSource();
    gTimer.Reset();
}

bool NStartup::StartSDL() {
    KeepSoftwareRasterizerOnTheGamesThread();
    // Starting every subsystem at once fails as a whole on a machine without a sound device (SDL then
    // stops the ones it had started), so the devices a machine may lack start one by one.
    bool const started = SDL_Init(kRequiredSubsystems) == 0;
    if (!started) LogStartup(FormatTempString("SDL_Init failed: %s", SDL_GetError()));
    sVideoStartFailed = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    static struct {
        unsigned int flag;
        char const* name;
    } const optional[] = {
        {SDL_INIT_JOYSTICK, "joystick"},
        {SDL_INIT_GAMECONTROLLER, "game controller"},
        {SDL_INIT_AUDIO, "audio"},
        {SDL_INIT_HAPTIC, "haptic"},
    };
    for (auto const& o : optional) {
        if (SDL_InitSubSystem(o.flag) != 0) LogStartup(FormatTempString("SDL %s subsystem not available: %s", o.name, SDL_GetError()));
    }
    return started;
}

bool NStartup::VideoStartFailed() { return sVideoStartFailed; }

void NStartup::KeepSoftwareRasterizerOnTheGamesThread() {
    // Mesa's software renderer (llvmpipe: a machine without a GPU, a virtual display) rasterizes on threads
    // of its own, one a core, unless LP_NUM_THREADS says otherwise. In Mesa 22.3 (Debian 12) the game's
    // thread, starting a new batch, reads a finished batch's fence as done without its lock and frees it
    // while the drawing thread that finished it is still signalling it: that thread's last writes (the
    // fence's mutex released) land in freed memory, damage the C library's heap, and the game dies minutes
    // or hours later in an unrelated allocation. Rasterized on the game's thread, a batch is drawn and its
    // fence signalled before the call that queued it returns. Read when the GL library makes its screen,
    // so set before the video starts; a count the environment gives is kept. Mesa reads the value as
    // strtol does (any base) and, finding no number in it (set but empty, a word), starts a thread per
    // core; a negative number it takes as its largest count (32 threads). Neither is a count a player
    // means: such a value is replaced as if it were not set.
    char const* const given = getenv(kSoftwareRasterizerThreadsVariable);
    if (given != nullptr) {
        char* end = nullptr;
        long const count = strtol(given, &end, 0);
        if (end != given && count >= 0) return;
        LogStartup(FormatTempString("%s=\"%.40s\" gives no number of threads: Mesa's software renderer draws on the game's thread",
                                    kSoftwareRasterizerThreadsVariable, given));
    }
    setenv(kSoftwareRasterizerThreadsVariable, "0", 1);
}

// ---- Splash window --------------------------------------------------------------------------------

NWindow* GetSplashWindow() { return sSplashWindow; }

void DestroySplashScreen() {
    delete sSplashWindow;
    sSplashWindow = nullptr;
}

void HideSplashScreen() {
    if (sSplashWindow == nullptr) return;
    SDL_Window* const window = sSplashWindow->GetSDLWindow();
    if (window != nullptr) {
        SDL_HideWindow(window);
        SDL_UpdateWindowSurface(window);
    }
    DestroySplashScreen();
}

void ShowSplashScreen(char const* fileName) {
    DestroySplashScreen();
    if (fileName == nullptr) return;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    if (!streams->FileExists(fileName, NStreamMgr::kLookInSources)) return;

    char* bytes = nullptr;
    int size = 0;
    if (!streams->ReadFile(fileName, &bytes, &size, NStreamMgr::kLookInSources, false) || bytes == nullptr || size <= 0) {
        delete[] bytes;
        return;
    }
    // SDL checks the BMP's header and sizes against the bytes and turns the bottom-up rows upright.
    SDL_Surface* const image = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, size), 1);
    delete[] bytes;
    if (image == nullptr) {
        LogStartup(FormatTempString("Splash image %s could not be read: %s", fileName, SDL_GetError()));
        return;
    }

    SDL_DisplayMode mode;
    memset(&mode, 0, sizeof(mode));
    SDL_GetCurrentDisplayMode(0, &mode);
    NWindowDesc desc;
    desc.className = NString("Splash Screen Window Class");
    desc.width = image->w;
    desc.height = image->h;
    desc.x = (mode.w - image->w) / 2;
    desc.y = (mode.h - image->h) / 2;
    // The platform window is created centred whatever the description's position says (an image larger
    // than the display gives a negative one).
    sSplashWindow = NWindow::CreateSplashWindow(desc);
    SDL_Window* const window = sSplashWindow != nullptr ? sSplashWindow->GetSDLWindow() : nullptr;
    if (window != nullptr) {
        SDL_ShowWindow(window);
        // A window's surface is by default a texture of a GL renderer of SDL's own, which would make a GL
        // context and its driver start, and a texture the picture's size cleared, for one still picture
        // before the game's own context; the windowing system's plain framebuffer shows it as well. A
        // setting of the variable in the environment still decides.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* const target = SDL_GetWindowSurface(window);
        if (target != nullptr) {
            SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
            SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(image, nullptr, target, nullptr);
        }
        SDL_RaiseWindow(window);
        SDL_UpdateWindowSurface(window);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    SDL_FreeSurface(image);
}
