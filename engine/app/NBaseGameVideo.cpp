// The window, the video modes and the mapping of the mouse into game coordinates.

#include <SDL.h>

#include <cmath>

#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NConfigFile.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NResSensCamera.h"
#include "NStringMgr.h"
#include "NTimer.h"
#include "NWindow.h"

using namespace NBaseGameInternal;

namespace {

// Half a turn; "Tate" counts quarter turns of the screen.
constexpr float kPi = 3.14159265358979f;

}  // namespace

void NBaseGame::setupWindowClass() { Milestone("setupWindowClass"); }

// Creates the window in two stages: the description sets its first size, then AdjustWindowSize and
// CenterWindow apply the current requested size and place it. The first size is the desktop's in
// full screen and the configured windowed size otherwise.
void NBaseGame::setupWindow() {
    Milestone("setupWindow");
    LogToFileOnly("Window creation");
    NWindowDesc desc;
    desc.className = NString("Default VORK Window Class");
    desc.title = NString(GetProjectName());
    if (IsFullscreenWindowed()) {
        desc.width = DesktopWidth;
        desc.height = DesktopHeight;
    } else {
        desc.width = Config()->GetInt(VideoSection(), "WidthWindowed");
        desc.height = Config()->GetInt(VideoSection(), "HeightWindowed");
    }
    desc.width = AtLeastOne(desc.width);
    desc.height = AtLeastOne(desc.height);
    // The GL context's buffers and profile are chosen with the window's visual.
    NRenderer::SetWindowAttributes();
    // The old window goes before its replacement is made, so pointers obtained from it must not be
    // kept across this call. On the first run a null pointer is harmless here.
    delete MainWindow;
    MainWindow = NWindow::CreateMainWindow(desc);
    // The window cannot be dragged smaller than the smallest size the settings allow either.
    if (SDL_Window* const window = PlatformWindow(MainWindow)) SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    AdjustWindowSize();
    CenterWindow();
    UpdateCursorGrab(false);
}

// Changes the size alone: the other video options are read back from the configuration and passed
// on with their present values.
void NBaseGame::SetVideoResolution(int width, int height) {
    NConfigFile* const config = Config();
    NHashedString const video = VideoSection();
    SetAllVideoOptions(width, height, config->GetBool(video, "VSync"), config->GetBool(video, "Fullscreen"), config->GetInt(video, "FXAA"),
                       config->GetInt(video, "Tate"));
}

// Meant to be called on both sides of a renderer reset. With true it only switches full screen on
// or off; with false it only sizes and places the window.
void NBaseGame::UpdateWindowStyle(bool beforeReset) {
    SDL_Window* const window = PlatformWindow(MainWindow);
    if (window == nullptr) return;
    if (!beforeReset) {
        if (IsFullscreenWindowed()) {
            AdjustWindowSize();
            CenterWindow();
        } else {
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            SDL_GetWindowPosition(window, &x, &y);
            SDL_GetWindowSize(window, &w, &h);
            // A window that no longer fits the desktop is brought back into the middle; one that fits stays.
            if (x <= 0 || y <= 0 || x + w >= DesktopWidth) {
                AdjustWindowSize();
                CenterWindow();
            } else {
                AdjustWindowSize();
                if (y + h >= DesktopHeight) CenterWindow();
            }
        }
    }
    LogLine("SDLDEBUG: Setting fullscreen mode to windowed, maybe?");
    uint32_t flag = 0;
    if (Config()->GetBool(VideoSection(), "Fullscreen")) {
        LogLine("SDLDEBUG: Nope, fullscreen windowed!");
        flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Full screen is always a borderless window the size of the desktop; the display mode never changes.
    if (beforeReset) SDL_SetWindowFullscreen(window, flag);
}

// Full screen overrides the requested size with the desktop's. The log shows the size before it is
// raised to at least one pixel.
void NBaseGame::AdjustWindowSize() {
    LogToFileOnly("Window adjustment (resize)");
    LogLine("SDLDEBUG: Setting window size.");
    int w = RequestedWidth;
    int h = RequestedHeight;
    if (IsFullscreenWindowed()) {
        LogLine("SDLDEBUG: Setting window size AND we're fullscreen windowed.");
        w = DesktopWidth;
        h = DesktopHeight;
    }
    LogLine(FormatTempString("SDLDEBUG: Setting window size to %dx%d.", w, h));
    SDL_Window* const window = PlatformWindow(MainWindow);
    if (window != nullptr) SDL_SetWindowSize(window, AtLeastOne(w), AtLeastOne(h));
    UpdateCursorGrab(false);
}

// Works from the stored window size, not from what SDL reports. A 1280x720 window on a 1920x1080
// desktop lands at (320, 180); in full screen both offsets come out as zero.
void NBaseGame::CenterWindow() {
    LogToFileOnly("Window adjustment (center)");
    int w = WindowWidth;
    int h = WindowHeight;
    if (IsFullscreenWindowed()) {
        w = DesktopWidth;
        h = DesktopHeight;
    }
    SDL_Window* const window = PlatformWindow(MainWindow);
    if (window != nullptr) SDL_SetWindowPosition(window, (DesktopWidth - w) / 2, (DesktopHeight - h) / 2);
}

void NBaseGame::ResetRenderer() {
    NRenderer* const renderer = NRenderer::GetInstance();
    // A reset needs a renderer that has already been set up, so earlier calls do nothing.
    if (!renderer->initialised) return;
    int width = WindowWidth;
    int height = WindowHeight;
    renderer->Reset(PlatformWindow(MainWindow), width, height);
}

void NBaseGame::OnPreResetRenderer() { LogLine("#### NBaseGame::OnPreResetRenderer"); }
void NBaseGame::OnPostResetRenderer() { LogLine("#### NBaseGame::OnPostResetRenderer"); }
void NBaseGame::OnLostDevice() { LogLine("#### NBaseGame::OnLostDevice"); }

// Finds the game through GetInstance and forwards to its handler; without an instance the
// notification is dropped. The two callbacks below work the same way.
void NBaseGame::PreResetRendererCallback() {
    NBaseGame* const game = GetInstance();
    if (game != nullptr) game->OnPreResetRenderer();
}

void NBaseGame::PostResetRendererCallback() {
    NBaseGame* const game = GetInstance();
    if (game != nullptr) game->OnPostResetRenderer();
}

void NBaseGame::LostDeviceCallback() {
    NBaseGame* const game = GetInstance();
    if (game != nullptr) game->OnLostDevice();
}

// Replaces the camera, so pointers to the previous one become invalid. A height of zero or less
// counts as 1 to keep the aspect ratio finite.
void NBaseGame::CreateCamera() {
    delete MainCamera;
    float const aspect = static_cast<float>(GameWidth) / static_cast<float>(GameHeight > 0 ? GameHeight : 1);
    MainCamera = new NResSensCamera(Config()->GetFloat(NHashedString(), "FOV"), aspect, kCameraNearPlane, kCameraFarPlane);
}

// Without a window the point (0, 0) is still mapped, so the result need not be zero.
NVec2 NBaseGame::GetMousePosition(bool normalised) {
    int x = 0;
    int y = 0;
    if (MainWindow != nullptr) SDL_GetMouseState(&x, &y);
    return MapWindowPointToGame(static_cast<float>(x), static_cast<float>(y), normalised);
}

// Undoes the display steps in turn: black bars, centring, pixel scale and rotation. Nothing is
// clamped, so a point outside the image gives coordinates outside the game area.
NVec2 NBaseGame::MapWindowPointToGame(float x, float y, bool normalised) const {
    NConfigFile* const config = Config();
    // Every size divided by here is at least one pixel (SetCurrentScreenRes keeps them so).
    float const rw = static_cast<float>(AtLeastOne(RequestedWidth));
    float const rh = static_cast<float>(AtLeastOne(RequestedHeight));
    float px = x;
    float py = y;
    if (IsFullscreenWindowed()) {
        // The requested image is centred in the desktop-sized window.
        float const aw = static_cast<float>(AtLeastOne(WindowWidth));
        float const ah = static_cast<float>(AtLeastOne(WindowHeight));
        px = px * rw / aw;
        py = py * rh / ah;
        // The wider shape decides which axis has bars. For 640x480 in a 1920x1080 window the image
        // is 1440 wide with bars of 240: x = 240 becomes 80 above, then 106.67 - 106.67 = 0. With
        // equal shapes the correction vanishes.
        float const a = aw / ah;
        float const r = rw / rh;
        if (a > r) px = (a / r) * px + (rh * a - rw) * -0.5f;
        else py = py * (r / a) + (rw / a - rh) * -0.5f;
    }
    // Scaling and rotation below act about the origin, so the image centre has to be moved there
    // first.
    px -= rw * 0.5f;
    py -= rh * 0.5f;
    float const pixelSize = config->GetFloat(VideoSection(), "PixelSize");
    float const p = pixelSize > 1.0f ? pixelSize : 1.0f;
    px *= 1.0f / p;
    py *= 1.0f / p;
    // With Tate at 1 the angle is minus a quarter turn, so a point 100 to the right of the centre,
    // (100, 0), becomes (0, -100).
    float const t = static_cast<float>(config->GetInt(VideoSection(), "Tate")) * -kPi * 0.5f;
    float const c = std::cos(t);
    float const s = std::sin(t);
    float const rx = px * c - py * s;
    float const ry = px * s + py * c;
    float const gw = static_cast<float>(AtLeastOne(GameWidth));
    float const gh = static_cast<float>(AtLeastOne(GameHeight));
    // The offset back uses half the game size, not the requested size, so the centre of the image
    // always meets the centre of the game area.
    px = rx + gw * 0.5f;
    py = ry + gh * 0.5f;
    if (normalised) {
        // Maps the game area to -1..1 on both axes with y pointing up: the top left corner (0, 0)
        // becomes (-1, 1).
        px = (px / gw - 0.5f) * 2.0f;
        py = (py / gh - 0.5f) * -2.0f;
    }
    return NVec2(px, py);
}

// Only losing focus touches the cursor grab, and it passes true where the sizing code passes
// false.
void NBaseGame::OnWindowActivated(bool active) {
    if (NRenderer::GetInstance()->initialised) LogToFileOnly("(D3DHasBeenInitialized)");
    if (!active) UpdateCursorGrab(true);
}

void NBaseGame::ReleaseCursorGrab() {
    SDL_Window* const window = PlatformWindow(MainWindow);
    if (window != nullptr) SDL_SetWindowGrab(window, SDL_FALSE);
}

void NBaseGame::OnWindowHook() {}

bool NBaseGame::HasMainWindow() const { return MainWindow != nullptr; }
