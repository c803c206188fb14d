#pragma once
// The platform's message box as a person meets it: shown for real on the test's display from a child
// process (the box is modal), found among the display's windows by its title and measured, then ended with
// the child. The X library is opened at run time, as SDL opens it, so the tests link nothing more.

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "NMessageBox.h"

namespace test_support {

class ShownMessageBox {
public:
    ShownMessageBox() {
        char const* const name = std::getenv("DISPLAY");
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (name == nullptr || x11 == nullptr) {
            why = "no display, or libX11.so.6 cannot be opened";
            return;
        }
        bool const found = Find(openDisplay, "XOpenDisplay") && Find(closeDisplay, "XCloseDisplay") && Find(rootWindow, "XDefaultRootWindow") &&
                           Find(queryTree, "XQueryTree") && Find(getName, "XGetWMName") && Find(getAttributes, "XGetWindowAttributes") &&
                           Find(xFree, "XFree") && Find(setErrorHandler, "XSetErrorHandler");
        if (!found) {
            why = "libX11 lacks a function the measure uses";
            return;
        }
        display = openDisplay(name);
        if (display == nullptr) why = "the X server cannot be reached";
    }
    ~ShownMessageBox() {
        if (display != nullptr) closeDisplay(display);
        if (x11 != nullptr) dlclose(x11);
    }
    ShownMessageBox(ShownMessageBox const&) = delete;
    ShownMessageBox& operator=(ShownMessageBox const&) = delete;

    bool IsValid() const { return why.empty(); }
    std::string const& Why() const { return why; }

    // Shows the message in the platform's box under a title of its own and answers the box's width in
    // pixels; -1 when no box came up within a few seconds.
    int Width(char const* message) {
        std::string const title = "Shown box " + std::to_string(getpid()) + "." + std::to_string(++shown);
        pid_t const child = fork();
        if (child == 0) {
            // A person could answer it here: the test's own display, no automated run.
            unsetenv("VORK_HEADLESS");
            unsetenv("CI");
            ShowMessageBox(message, title.c_str(), kMessageBoxError);
            _exit(0);
        }
        if (child < 0) return -1;
        int width = -1;
        for (int tries = 0; tries < kTries && width < 0; ++tries) {
            width = WidthOfWindowNamed(title);
            if (width < 0) usleep(kTryMicroseconds);
        }
        // The box's own process ends with the child that waits for it.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return width;
    }

    // Whether a top-level window of that title is shown on the display now: a box another process shows.
    bool IsShown(std::string const& title) { return WidthOfWindowNamed(title) > 0; }

private:
    static constexpr int kTries = 200;
    static constexpr useconds_t kTryMicroseconds = 25000;

    typedef unsigned long Window;
    typedef void* (*OpenDisplay)(char const*);
    typedef int (*CloseDisplay)(void*);
    typedef Window (*RootWindow)(void*);
    typedef int (*QueryTree)(void*, Window, Window*, Window*, Window**, unsigned*);
    // SDL names its box in UTF-8, which XFetchName does not return.
    struct TextProperty {
        unsigned char* value;
        unsigned long encoding;
        int format;
        unsigned long items;
    };
    typedef int (*GetName)(void*, Window, TextProperty*);
    // Xlib's XWindowAttributes, field for field.
    struct WindowAttributes {
        int x, y, width, height, borderWidth, depth;
        void* visual;
        Window root;
        int windowClass, bitGravity, windowGravity, backingStore;
        unsigned long backingPlanes, backingPixel;
        int saveUnder;
        unsigned long colormap;
        int mapInstalled, mapState;
        long allEventMasks, yourEventMask, doNotPropagateMask;
        int overrideRedirect;
        void* screen;
    };
    static constexpr int kViewable = 2;  // Xlib's IsViewable
    typedef int (*GetAttributes)(void*, Window, WindowAttributes*);
    typedef int (*Free)(void*);
    typedef int (*ErrorHandler)(void*, void*);
    typedef ErrorHandler (*SetErrorHandler)(ErrorHandler);

    template <typename Function>
    bool Find(Function& function, char const* name) {
        function = reinterpret_cast<Function>(dlsym(x11, name));
        return function != nullptr;
    }

    // A window of another client may go while it is looked at (a box of an earlier call ending): that X
    // error must not end the test process, as Xlib's own handler would.
    static int IgnoreError(void*, void*) { return 0; }

    // The width of the top-level window of that name once it is shown (mapped), -1 before: a box whose
    // process fails while placing it is made but never shown.
    int WidthOfWindowNamed(std::string const& title) {
        ErrorHandler const previous = setErrorHandler(&IgnoreError);
        int const width = FindWidthOfWindowNamed(title);
        setErrorHandler(previous);
        return width;
    }

    int FindWidthOfWindowNamed(std::string const& title) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (queryTree(display, rootWindow(display), &root, &parent, &children, &count) == 0) return -1;
        int width = -1;
        for (unsigned i = 0; i < count && width < 0; ++i) {
            TextProperty name{};
            if (getName(display, children[i], &name) == 0 || name.value == nullptr) continue;
            bool const found = name.format == 8 && title == std::string(reinterpret_cast<char const*>(name.value), name.items);
            xFree(name.value);
            if (!found) continue;
            WindowAttributes attributes{};
            if (getAttributes(display, children[i], &attributes) != 0 && attributes.mapState == kViewable) width = attributes.width;
        }
        if (children != nullptr) xFree(children);
        return width;
    }

    void* x11 = nullptr;
    void* display = nullptr;
    int shown = 0;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    RootWindow rootWindow = nullptr;
    QueryTree queryTree = nullptr;
    GetName getName = nullptr;
    GetAttributes getAttributes = nullptr;
    Free xFree = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
    std::string why;
};

}  // namespace test_support
