/*
 * Swaps in an Xlib error handler for a stretch of code and keeps the first error as text. The
 * handler, the saved predecessor and the text are plain globals, so there is one catching stretch
 * at a time. Where the X11 header is absent at build time, the same three functions compile to
 * empty versions and callers need no condition of their own.
 */
#include "NDisplayErrors.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "NLogger.h"
#include "NStringMgr.h"

#if defined(__has_include)
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define VORK_X11_ERRORS 1
#endif
#endif

#if defined(VORK_X11_ERRORS)

namespace {

typedef XErrorHandler (*SetErrorHandlerFunction)(XErrorHandler);
typedef int (*GetErrorTextFunction)(Display*, int, char*, int);

// The X library SDL loaded: the same one, so its handler is the one Xlib calls.
void* gX11 = nullptr;
// Doubles as the mark that LoadXlib has succeeded; once set, later calls return at once.
SetErrorHandlerFunction gSetErrorHandler = nullptr;
GetErrorTextFunction gGetErrorText = nullptr;

bool gCatching = false;
XErrorHandler gPrevious = nullptr;
// An empty string means no error has been caught.
char gFirst[256] = "";

// Returning lets the process go on after the error. Later errors are dropped, as the first is
// usually the cause of the rest.
int KeepError(Display* display, XErrorEvent* error) {
    if (gFirst[0] != '\0' || error == nullptr) return 0;
    char name[160] = "";
    if (gGetErrorText != nullptr) gGetErrorText(display, error->error_code, name, static_cast<int>(sizeof(name)));
    // Falls back to the number when no name was obtained: code 2 with request 150.3 reads "X error
    // 2, request 150.3".
    if (name[0] == '\0') snprintf(name, sizeof(name), "%u", static_cast<unsigned>(error->error_code));
    snprintf(gFirst, sizeof(gFirst), "X error %s, request %u.%u", name, static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code));
    // Said when it happens: the set-up may still succeed, and no other line would tell of it.
    LogLine(FormatString("NDisplayErrors: the display refused a request while the window was set up: %s", gFirst));
    return 0;
}

bool RunsOnX11() {
    char const* const driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

bool LoadXlib() {
    if (gSetErrorHandler != nullptr) return true;
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this never
    // brings in a second copy.
    if (gX11 == nullptr) gX11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (gX11 == nullptr) return false;
    gSetErrorHandler = reinterpret_cast<SetErrorHandlerFunction>(dlsym(gX11, "XSetErrorHandler"));
    gGetErrorText = reinterpret_cast<GetErrorTextFunction>(dlsym(gX11, "XGetErrorText"));
    // The error-text function is optional; KeepError checks it before use.
    return gSetErrorHandler != nullptr;
}

}  // namespace

void NDisplayErrors::Begin() {
    // Cleared before the early return, so First cannot report an error from an earlier stretch
    // even when no handler is installed.
    gFirst[0] = '\0';
    // While catching, a second installation would save KeepError as its own predecessor, and End
    // would then put that back.
    if (gCatching || !RunsOnX11() || !LoadXlib()) return;
    gPrevious = gSetErrorHandler(&KeepError);
    gCatching = true;
}

void NDisplayErrors::End() {
    if (!gCatching) return;
    gSetErrorHandler(gPrevious);
    gPrevious = nullptr;
    gCatching = false;
}

NString NDisplayErrors::First() { return NString(gFirst); }

#else

void NDisplayErrors::Begin() {}
void NDisplayErrors::End() {}
NString NDisplayErrors::First() { return NString(); }

#endif
