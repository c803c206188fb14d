#pragma once
// Keys pressed through the X server itself (its XTest extension), for tests that drive the running program
// under the virtual display as a keyboard would: the server stamps each key event with its own time and
// sends it to the focused window, and SDL takes it from there as it takes a real key. The X libraries are
// opened at run time (SDL opens them the same way), so the tests link nothing more.

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace test_support {

class PlatformKeyboard {
public:
    PlatformKeyboard() {
        char const* const name = std::getenv("DISPLAY");
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (name == nullptr || x11 == nullptr || xtst == nullptr) {
            why = "no display, or the X libraries (libX11.so.6, libXtst.so.6) cannot be opened";
            return;
        }
        openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        keysymToKeycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
        flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        queryExtension = reinterpret_cast<QueryExtension>(dlsym(xtst, "XTestQueryExtension"));
        fakeKey = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
        if (openDisplay == nullptr || closeDisplay == nullptr || keysymToKeycode == nullptr || flush == nullptr || queryExtension == nullptr ||
            fakeKey == nullptr) {
            why = "the X libraries lack a function these tests use";
            return;
        }
        display = openDisplay(name);
        int event = 0, error = 0, major = 0, minor = 0;
        if (display == nullptr || !queryExtension(display, &event, &error, &major, &minor)) why = "the X server cannot be reached or has no XTest";
    }
    ~PlatformKeyboard() {
        if (display != nullptr) closeDisplay(display);
        if (xtst != nullptr) dlclose(xtst);
        if (x11 != nullptr) dlclose(x11);
    }
    PlatformKeyboard(PlatformKeyboard const&) = delete;
    PlatformKeyboard& operator=(PlatformKeyboard const&) = delete;

    bool IsValid() const { return why.empty(); }
    std::string const& Why() const { return why; }

    // Makes the window the one the server sends keys to (raised and focused), as a click on it would.
    static void Focus(SDL_Window* window) {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }

    // Presses the key after seconds from now and lets it go hold seconds later, returning at once. The
    // server itself waits out both times (XTest's delays) before it takes each event and stamps it with its
    // own time, so the press is exactly that long on its clock however busy this process is meanwhile.
    // Letters and digits only (their X key names are their characters); false for others or when the
    // server cannot be asked.
    bool Press(SDL_Scancode scancode, double after, double hold) {
        if (!IsValid()) return false;
        SDL_Keycode const key = SDL_GetKeyFromScancode(scancode);
        bool const plain = (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
        if (!plain) return false;
        unsigned char const code = keysymToKeycode(display, static_cast<unsigned long>(key));
        if (code == 0) return false;
        bool const sent = fakeKey(display, code, 1, Milliseconds(after)) && fakeKey(display, code, 0, Milliseconds(hold));
        flush(display);
        return sent;
    }

private:
    static unsigned long Milliseconds(double seconds) { return seconds > 0.0 ? static_cast<unsigned long>(std::lround(seconds * 1000.0)) : 0ul; }

    struct Display;
    typedef Display* (*OpenDisplay)(char const*);
    typedef int (*CloseDisplay)(Display*);
    typedef unsigned char (*KeysymToKeycode)(Display*, unsigned long);
    typedef int (*Flush)(Display*);
    typedef int (*QueryExtension)(Display*, int*, int*, int*, int*);
    typedef int (*FakeKey)(Display*, unsigned int, int, unsigned long);

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    Flush flush = nullptr;
    QueryExtension queryExtension = nullptr;
    FakeKey fakeKey = nullptr;
    std::string why;
};

// How long the X server held the last key pressed, by its own times of the press and the release, as the
// program receives them (the watch asks SDL for the platform's events, as the program itself does on X11).
// The server may take a key a little later than a test asked, when it is kept from running.
class PlatformKeyWatch {
public:
    PlatformKeyWatch() {
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_AddEventWatch(&Watch, this);
    }
    ~PlatformKeyWatch() { SDL_DelEventWatch(&Watch, this); }
    PlatformKeyWatch(PlatformKeyWatch const&) = delete;
    PlatformKeyWatch& operator=(PlatformKeyWatch const&) = delete;

    // Milliseconds from the last press to the release after it; -1 until both came.
    int64_t HeldMilliseconds() const { return pressed && released ? static_cast<int64_t>(releaseTime - pressTime) : -1; }

private:
    static int Watch(void* self, SDL_Event* event) {
        if (event->type != SDL_SYSWMEVENT || event->syswm.msg == nullptr || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
        XEvent const& x = event->syswm.msg->msg.x11.event;
        PlatformKeyWatch& watch = *static_cast<PlatformKeyWatch*>(self);
        if (x.type == KeyPress) {
            watch.pressTime = static_cast<uint32_t>(x.xkey.time);
            watch.pressed = true;
            watch.released = false;
        } else if (x.type == KeyRelease && watch.pressed) {
            watch.releaseTime = static_cast<uint32_t>(x.xkey.time);
            watch.released = true;
        }
        return 0;
    }

    uint32_t pressTime = 0;
    uint32_t releaseTime = 0;
    bool pressed = false;
    bool released = false;
};

}  // namespace test_support
