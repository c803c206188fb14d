#pragma once
// The engine's window object: owns one platform (SDL) window. The window is always created hidden and
// centred; the caller shows it when it is ready.

#include <cstdint>

#include "NString.h"

struct SDL_Window;

// What a window is made from. Only the size and the title are used here; the class name and the
// position are kept for callers that fill them.
struct NWindowDesc {
    int32_t width;
    int32_t height;
    NString title;
    NString className;  // "Default VORK Window Class" for the main window, "Splash Screen Window Class" for the splash
    int32_t x;
    int32_t y;

    NWindowDesc() : width(0), height(0), x(0), y(0) {}
};

class NWindow {
public:
    // OpenGL, hidden and resizable.
    static constexpr uint32_t kMainWindowFlags = 42;
    // Hidden and borderless.
    static constexpr uint32_t kSplashWindowFlags = 24;

    explicit NWindow(SDL_Window* window);  // takes ownership of the platform window (may be null)
    virtual ~NWindow();                    // destroys the platform window
    NWindow(NWindow const&) = delete;
    NWindow& operator=(NWindow const&) = delete;

    virtual bool CanHaveMenu() const { return true; }
    virtual bool HasMenu() const { return false; }

    SDL_Window* GetSDLWindow() const { return window; }  // null when the platform could not create it

    // A new window the caller deletes; its platform handle is null when creation failed (video not started, say).
    static NWindow* CreateMainWindow(NWindowDesc const& desc);
    static NWindow* CreateSplashWindow(NWindowDesc const& desc);

    // Why the player can be shown nothing, in words for them: SDL's video runs on a driver that shows
    // nothing (where no display could be reached, or as SDL_VIDEODRIVER asks), or it could not start
    // (videoStartFailed) for want of a display, or because none of the video drivers SDL_VIDEODRIVER names
    // is there or starts (naming them). Empty when it shows windows, or was never asked to start.
    static NString WhyNothingIsShown(bool videoStartFailed);

    // Why no window can get an OpenGL context, in words for the player: SDL's video runs but cannot load
    // OpenGL for its display (an X server without GLX, say). Empty where it can, or where the video does
    // not run.
    static NString WhyNoOpenGL();

    // Whether SDL's video runs on a driver that shows nothing (its dummy or offscreen one), which has no
    // display of a windowing system behind it.
    static bool VideoShowsNothing();

private:
    static NWindow* Create(NWindowDesc const& desc, uint32_t flags);

    SDL_Window* window;
};
