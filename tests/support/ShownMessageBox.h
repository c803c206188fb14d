#pragma once
// The platform's message box as a person meets it: shown for real on the test's display from a child
// process (the box is modal) under a locale the test names, found among the display's windows by its title,
// measured and its pixels read back, then ended with the child. The X library is opened at run time, as
// SDL opens it, so the tests link nothing more.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NMessageBox.h"

namespace test_support {

// The locale a box's process starts under, named the way a player's environment names it: LANG alone
// (LC_ALL and the other LC_ variables unset), or nothing at all for the C locale; LOCPATH where the locale
// was generated into a folder of the test's own.
struct BoxLocale {
    std::string name;     // for the failures' messages; empty when the locale could not be had
    std::string lang;     // empty: LANG unset
    std::string locpath;  // empty: LOCPATH unset
};

inline BoxLocale CLocale() { return {"the C locale", "", ""}; }
inline BoxLocale UTF8CLocale() { return {"C.UTF-8", "C.UTF-8", ""}; }

// The locale source.charmap (ja_JP and UTF-8, say) generated with localedef from the system's locale sources
// into folder (made when missing), and found there through LOCPATH, the system's own locales after it. Its
// name is empty when it could not be generated (no localedef, or no sources: Debian's locales package).
inline BoxLocale GeneratedLocale(std::string const& folder, char const* source, char const* charmap) {
    std::string const name = std::string(source) + "." + charmap;
    std::string const path = folder + "/" + name;
    mkdir(folder.c_str(), 0700);  // localedef makes only the locale's own folder
    pid_t const child = fork();
    if (child == 0) {
        int const none = open("/dev/null", O_WRONLY);
        dup2(none, STDOUT_FILENO);
        dup2(none, STDERR_FILENO);
        execlp("localedef", "localedef", "-i", source, "-f", charmap, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return BoxLocale();
    waitpid(child, nullptr, 0);  // localedef ends with 1 on mere warnings: what it wrote tells
    struct stat made;
    if (stat((path + "/LC_CTYPE").c_str(), &made) != 0) return BoxLocale();
    return {name, name, folder + ":/usr/lib/locale"};
}

// What a shown box looks like: its size and the lines of its text as drawn, top to bottom (each a band of
// rows holding the text's colour above the button, and the columns its ink spans).
struct ShownBox {
    struct Line {
        int top, bottom;  // rows, inclusive
        int left, right;  // columns of the line's first and last ink, inclusive
        int InkWidth() const { return right - left + 1; }
        bool operator==(Line const& other) const { return top == other.top && bottom == other.bottom && left == other.left && right == other.right; }
    };
    int width = -1;  // -1: no box came up
    int height = -1;
    std::vector<Line> lines;
};

// Where the text a box draws differs from the message as SDL's X11 box shows it in the C.UTF-8 locale's
// fonts, which draw a Latin, Greek or Cyrillic letter 7 pixels wide and a Chinese or Japanese character 16
// or 17: the message broken into its box lines, each drawn as one line of about its characters' width.
// A line drawn shorter lost characters (a font set without them stops drawing the line there); one drawn
// wider took a font that draws its letters wider than the box's width table counts. Empty when they agree.
inline std::string FaultOfDrawnText(ShownBox const& box, char const* message) {
    constexpr int kNarrowPixels = 7;
    constexpr int kWidePixelsLeast = 16;
    constexpr int kWidePixelsMost = 17;
    constexpr int kBearingsMost = 9;  // blank columns at a line's two ends, inside its first and last cells
    constexpr int kSpreadMost = 3;    // a glyph's ink reaching past its cell
    std::vector<std::string> expected;
    std::string const lines = BreakMessageIntoLines(message, kMessageBoxColumns).text;
    for (size_t start = 0; start <= lines.size();) {
        size_t const end = std::min(lines.find('\n', start), lines.size());
        std::string const line = lines.substr(start, end - start);
        if (line.find_first_not_of(' ') != std::string::npos) expected.push_back(line);  // a blank line has no ink
        start = end + 1;
    }
    if (box.lines.size() != expected.size()) {
        return "the box draws " + std::to_string(box.lines.size()) + " lines with ink, the message has " + std::to_string(expected.size());
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        std::string const& line = expected[i];
        int narrow = 0;
        int wide = 0;
        for (size_t b = line.find_first_not_of(' '); b < line.size() && b <= line.find_last_not_of(' ');) {
            unsigned const lead = static_cast<unsigned char>(line[b]);
            size_t const length = lead < 0x80u ? 1 : lead < 0xE0u ? 2 : lead < 0xF0u ? 3 : 4;
            uint32_t codePoint = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
            for (size_t k = 1; k < length && b + k < line.size(); ++k) codePoint = (codePoint << 6) | (static_cast<unsigned char>(line[b + k]) & 0x3Fu);
            bool const isWide = (codePoint >= 0x2E80u && codePoint <= 0x9FFFu) || (codePoint >= 0xAC00u && codePoint <= 0xD7A3u) ||
                                (codePoint >= 0xF900u && codePoint <= 0xFAFFu) || (codePoint >= 0xFF01u && codePoint <= 0xFF60u);
            ++(isWide ? wide : narrow);
            b += length;
        }
        int const least = narrow * kNarrowPixels + wide * kWidePixelsLeast - kBearingsMost;
        int const most = narrow * kNarrowPixels + wide * kWidePixelsMost + kSpreadMost;
        int const drawn = box.lines[i].InkWidth();
        if (drawn < least || drawn > most) {
            return "line " + std::to_string(i + 1) + " \"" + line + "\" is drawn " + std::to_string(drawn) + " pixels wide, not " + std::to_string(least) + " to " +
                   std::to_string(most);
        }
    }
    return "";
}

class ShownMessageBox {
public:
    // On the display DISPLAY names, shared with whatever else runs there: another window over the box
    // hides its pixels (Width and IsShown are sound there, the lines read back are not).
    ShownMessageBox() { Open(std::getenv("DISPLAY")); }

    // On a virtual display of its own (an X server started for it and ended with it), where nothing else
    // covers the box, large enough that any box fits on it whole.
    enum OwnDisplay { kOwnDisplay };
    explicit ShownMessageBox(OwnDisplay) {
        if (StartServer()) Open(ownDisplay.c_str());
    }

    ~ShownMessageBox() {
        if (display != nullptr) closeDisplay(display);
        if (x11 != nullptr) dlclose(x11);
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    ShownMessageBox(ShownMessageBox const&) = delete;
    ShownMessageBox& operator=(ShownMessageBox const&) = delete;

    bool IsValid() const { return why.empty(); }
    std::string const& Why() const { return why; }

    // Shows the message in the platform's box under a title of its own, in a process started under the
    // locale, and answers what it looks like once drawn; a width of -1 when no box came up within a few
    // seconds.
    ShownBox Show(char const* message, BoxLocale const& locale) { return ShowBox(message, locale, true); }

    // Shows the message in the platform's box, in the C locale, and answers the box's width in pixels; -1
    // when no box came up within a few seconds.
    int Width(char const* message) { return ShowBox(message, CLocale(), false).width; }

    // Whether a top-level window of that title is shown on the display now: a box another process shows.
    bool IsShown(std::string const& title) {
        int width = -1;
        int height = -1;
        return WindowNamed(title, &width, &height) != 0 && width > 0;
    }

private:
    static constexpr int kTries = 500;  // five seconds
    static constexpr useconds_t kTryMicroseconds = 10000;
    static constexpr int kServerStartMilliseconds = 20000;
    // SDL's box draws its text in this colour (its default scheme) on a background of one colour, with
    // fonts that blend no colours at their edges: the first row of any third colour is the button's.
    static constexpr unsigned long kTextColour = 0xD1CFCDul;

    ShownBox ShowBox(char const* message, BoxLocale const& locale, bool readLines) {
        std::string const title = "Shown box " + std::to_string(getpid()) + "." + std::to_string(++shown);
        pid_t const child = fork();
        if (child == 0) {
            // A person could answer it here: the test's own display, no automated run.
            unsetenv("VORK_HEADLESS");
            unsetenv("CI");
            if (!ownDisplay.empty()) setenv("DISPLAY", ownDisplay.c_str(), 1);
            PinLocale(locale);
            ShowMessageBox(message, title.c_str(), kMessageBoxError);
            _exit(0);
        }
        ShownBox box;
        if (child < 0) return box;
        unsigned long window = 0;
        for (int tries = 0; tries < kTries && window == 0; ++tries) {
            window = WindowNamed(title, &box.width, &box.height);
            if (window == 0) usleep(kTryMicroseconds);
        }
        // Read back once the box has drawn its text: SDL draws the button after the text, and the same
        // lines twice in a row.
        std::vector<ShownBox::Line> previous;
        for (int tries = 0; readLines && window != 0 && tries < kTries; ++tries) {
            bool button = false;
            box.lines = LinesOf(window, box.width, box.height, &button);
            if (button && box.lines == previous) break;
            previous = box.lines;
            usleep(kTryMicroseconds);
        }
        // The box's own process ends with the child that waits for it.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return box;
    }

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

    typedef void* (*GetImage)(void*, Window, int, int, unsigned, unsigned, unsigned long, int);
    typedef unsigned long (*GetPixel)(void*, int, int);
    typedef int (*DestroyImage)(void*);
    static constexpr unsigned long kAllPlanes = ~0ul;
    static constexpr int kZPixmap = 2;

    // The box's process finds only the locale named: every variable that could name another is unset.
    static void PinLocale(BoxLocale const& locale) {
        static char const* const kNames[] = {"LC_ALL",    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",       "LC_MESSAGES", "LC_PAPER",
                                             "LC_NAME",   "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANG", "LANGUAGE", "LOCPATH"};
        for (char const* name : kNames) unsetenv(name);
        if (!locale.lang.empty()) setenv("LANG", locale.lang.c_str(), 1);
        if (!locale.locpath.empty()) setenv("LOCPATH", locale.locpath.c_str(), 1);
    }

    void Open(char const* name) {
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (name == nullptr || x11 == nullptr) {
            why = "no display, or libX11.so.6 cannot be opened";
            return;
        }
        bool const found = Find(openDisplay, "XOpenDisplay") && Find(closeDisplay, "XCloseDisplay") && Find(rootWindow, "XDefaultRootWindow") &&
                           Find(queryTree, "XQueryTree") && Find(getName, "XGetWMName") && Find(getAttributes, "XGetWindowAttributes") &&
                           Find(xFree, "XFree") && Find(setErrorHandler, "XSetErrorHandler") && Find(getImage, "XGetImage") &&
                           Find(getPixel, "XGetPixel") && Find(destroyImage, "XDestroyImage");
        if (!found) {
            why = "libX11 lacks a function the measure uses";
            return;
        }
        display = openDisplay(name);
        if (display == nullptr) why = "the X server cannot be reached";
    }

    // Starts a virtual display of its own (Xvfb, which picks a free display number and says it when it is
    // ready); it ends with this object, or with the test process should that end first.
    bool StartServer() {
        int ready[2];
        if (pipe(ready) != 0) {
            why = "no pipe for the X server";
            return false;
        }
        pid_t const parent = getpid();
        server = fork();
        if (server == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(ready[0]);
            int const none = open("/dev/null", O_WRONLY);
            dup2(none, STDOUT_FILENO);
            dup2(none, STDERR_FILENO);
            std::string const fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        pollfd waiting{ready[0], POLLIN, 0};
        while (server > 0 && number.find('\n') == std::string::npos && poll(&waiting, 1, kServerStartMilliseconds) > 0) {
            char bytes[16];
            ssize_t const got = read(ready[0], bytes, sizeof(bytes));
            if (got <= 0) break;
            number.append(bytes, static_cast<size_t>(got));
        }
        close(ready[0]);
        if (server < 0 || number.find('\n') == std::string::npos) {
            why = "the virtual display (Xvfb) did not start";
            return false;
        }
        ownDisplay = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    // A window of another client may go while it is looked at (a box of an earlier call ending): that X
    // error must not end the test process, as Xlib's own handler would.
    static int IgnoreError(void*, void*) { return 0; }

    // The top-level window of that name once it is shown (mapped), with its size; 0 before: a box whose
    // process fails while placing it is made but never shown.
    Window WindowNamed(std::string const& title, int* width, int* height) {
        ErrorHandler const previous = setErrorHandler(&IgnoreError);
        Window const window = FindWindowNamed(title, width, height);
        setErrorHandler(previous);
        return window;
    }

    Window FindWindowNamed(std::string const& title, int* width, int* height) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (queryTree(display, rootWindow(display), &root, &parent, &children, &count) == 0) return 0;
        Window window = 0;
        for (unsigned i = 0; i < count && window == 0; ++i) {
            TextProperty name{};
            if (getName(display, children[i], &name) == 0 || name.value == nullptr) continue;
            bool const found = name.format == 8 && title == std::string(reinterpret_cast<char const*>(name.value), name.items);
            xFree(name.value);
            if (!found) continue;
            WindowAttributes attributes{};
            if (getAttributes(display, children[i], &attributes) != 0 && attributes.mapState == kViewable) {
                window = children[i];
                *width = attributes.width;
                *height = attributes.height;
            }
        }
        if (children != nullptr) xFree(children);
        return window;
    }

    // The lines of text the window shows now: the bands of rows holding the text's colour above the
    // button, each with the columns its ink spans, and whether the button is drawn; none when the window
    // cannot be read.
    std::vector<ShownBox::Line> LinesOf(Window window, int width, int height, bool* buttonDrawn) {
        std::vector<ShownBox::Line> lines;
        ErrorHandler const previous = setErrorHandler(&IgnoreError);
        void* const image = getImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), kAllPlanes, kZPixmap);
        setErrorHandler(previous);
        if (image == nullptr) return lines;
        unsigned long const background = getPixel(image, 0, 0) & 0xFFFFFFul;
        bool inLine = false;
        for (int y = 0; y < height; ++y) {
            int left = -1;
            int right = -1;
            bool button = false;
            for (int x = 0; x < width; ++x) {
                unsigned long const pixel = getPixel(image, x, y) & 0xFFFFFFul;
                button = button || (pixel != background && pixel != kTextColour);
                if (pixel != kTextColour) continue;
                if (left < 0) left = x;
                right = x;
            }
            if (button) {
                *buttonDrawn = true;
                break;
            }
            if (left < 0) {
                inLine = false;
                continue;
            }
            if (!inLine) lines.push_back({y, y, left, right});
            ShownBox::Line& line = lines.back();
            line.bottom = y;
            line.left = std::min(line.left, left);
            line.right = std::max(line.right, right);
            inLine = true;
        }
        destroyImage(image);
        return lines;
    }

    void* x11 = nullptr;
    void* display = nullptr;
    pid_t server = -1;
    std::string ownDisplay;  // empty: the display DISPLAY names
    int shown = 0;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    RootWindow rootWindow = nullptr;
    QueryTree queryTree = nullptr;
    GetName getName = nullptr;
    GetAttributes getAttributes = nullptr;
    Free xFree = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
    GetImage getImage = nullptr;
    GetPixel getPixel = nullptr;
    DestroyImage destroyImage = nullptr;
    std::string why;
};

}  // namespace test_support
