#include "NWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VORK_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORK_TEST_LSAN 1
#endif
#endif
#if defined(VORK_TEST_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The system's OpenGL driver keeps a few allocations past its own unloading; they are not the engine's
// to free, so leak checking looks away while a GL window lives.
class IgnoreDriverLeaks {
public:
#if defined(VORK_TEST_LSAN)
    IgnoreDriverLeaks() { __lsan_disable(); }
    ~IgnoreDriverLeaks() { __lsan_enable(); }
#endif
};

// Starts SDL's video on a driver that needs no display; skips the test when it cannot start.
class NWindowTest : public ::testing::Test {
protected:
    bool StartVideo(char const* driver) {
        videoDriver.Set(driver);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return started;
    }
    void TearDown() override {
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    ScopedEnvVar const videoDriver{"SDL_VIDEODRIVER"};  // put back when the test ends

    static NWindowDesc Desc(char const* title) {
        NWindowDesc desc;
        desc.width = 320;
        desc.height = 240;
        desc.title = title;
        return desc;
    }

    bool started = false;
};

}  // namespace

TEST_F(NWindowTest, MainWindowIsHiddenResizableOpenGLWithTheDescribedSizeAndTitle) {
    [[maybe_unused]] IgnoreDriverLeaks const ignore;
    if (!StartVideo("offscreen")) GTEST_SKIP() << "offscreen video cannot start: " << SDL_GetError();
    std::unique_ptr<NWindow> window(NWindow::CreateMainWindow(Desc("Quenor")));
    ASSERT_NE(window, nullptr);
    SDL_Window* const w = window->GetSDLWindow();
    if (w == nullptr) GTEST_SKIP() << "no OpenGL on this driver: " << SDL_GetError();
    Uint32 const flags = SDL_GetWindowFlags(w);
    EXPECT_EQ(flags & (SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE), NWindow::kMainWindowFlags);
    EXPECT_EQ(flags & SDL_WINDOW_BORDERLESS, 0u);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Quenor");
    EXPECT_TRUE(window->CanHaveMenu());
    EXPECT_FALSE(window->HasMenu());
}

TEST_F(NWindowTest, SplashWindowIsHiddenAndBorderless) {
    if (!StartVideo("dummy")) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
    std::unique_ptr<NWindow> window(NWindow::CreateSplashWindow(Desc("Splash")));
    ASSERT_NE(window->GetSDLWindow(), nullptr) << SDL_GetError();
    Uint32 const flags = SDL_GetWindowFlags(window->GetSDLWindow());
    EXPECT_EQ(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE), NWindow::kSplashWindowFlags);
    Uint32 const id = SDL_GetWindowID(window->GetSDLWindow());
    window.reset();
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr) << "deleting the window destroys the platform window";
}

TEST_F(NWindowTest, AWindowThePlatformCannotMakeHasANullHandle) {
    if (!StartVideo("dummy")) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
    // The dummy driver has no OpenGL, so the main window cannot be made.
    std::unique_ptr<NWindow> window(NWindow::CreateMainWindow(Desc("No GL")));
    EXPECT_EQ(window->GetSDLWindow(), nullptr);
}

TEST_F(NWindowTest, AVideoThatShowsNothingMakesAWindowOnlyWhenItWasAskedForByName) {
    // SDL falls back to such a video where no display can be reached: a window there is seen by no one, and
    // the game must fail to start rather than run unseen.
    struct Case {
        char const* asked;  // SDL_VIDEODRIVER when the window is made; nullptr: not set
        bool made;
    } const cases[] = {{nullptr, false}, {"x11", false}, {"dummy", true}, {"DUMMY", true},
                       // SDL tries a list's names in turn: one that names a video that shows windows asks for that
                       {"x11,dummy", false}, {"vork-no-such-video,dummy", true}, {"offscreen,dummy", true}};
    for (Case const& c : cases) {
        if (!StartVideo("dummy")) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
        videoDriver.Set(c.asked);
        std::unique_ptr<NWindow> window(NWindow::CreateSplashWindow(Desc("Splash")));
        EXPECT_EQ(window->GetSDLWindow() != nullptr, c.made) << (c.asked != nullptr ? c.asked : "not set");
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        started = false;
    }
}

// What the player is told when nothing can be shown: the display that could not be reached, the video
// driver SDL_VIDEODRIVER names that SDL does not have, or the drivers it names that SDL has but that did not
// start (whatever display answers beside them); nothing where SDL's video shows windows, or was never asked
// to start.
TEST_F(NWindowTest, WhyNothingIsShownNamesTheMissingDisplayOrTheUnknownDriver) {
    ScopedEnvVar display("DISPLAY");
    ScopedEnvVar wayland("WAYLAND_DISPLAY");
    struct Case {
        bool dummyRuns;     // SDL's dummy video runs; else no video runs
        bool startFailed;   // the video was asked to start and could not
        char const* asked;  // SDL_VIDEODRIVER; nullptr: not set
        char const* said;   // "" for nothing
        char const* x11Display = ":98765";
        char const* waylandDisplay = nullptr;
    } const cases[] = {
        {true, false, "dummy", "no display could be reached: SDL_VIDEODRIVER asks for SDL's \"dummy\" video, which shows nothing"},
        {true, false, nullptr, "no display could be reached (DISPLAY is \":98765\")"},
        {true, false, "x11,dummy", "no display could be reached (DISPLAY is \":98765\")"},
        {false, true, "vork-no-such-video",
         "the video driver named in SDL_VIDEODRIVER (\"vork-no-such-video\") is not available (SDL here has x11"},
        {false, true, "vork-no-such-video,x11", "no display could be reached (DISPLAY is \":98765\")"},
        {false, true, "X11", "no display could be reached (DISPLAY is \":98765\")"},
        {false, true, nullptr, "no display could be reached (DISPLAY is \":98765\")"},
        {false, false, "vork-no-such-video", ""},
        // A display answers, but not to the drivers asked for.
        {false, true, "wayland", "the video driver named in SDL_VIDEODRIVER (\"wayland\") could not start (DISPLAY is \":98765\")"},
        {false, true, "KMSDRM", "the video driver named in SDL_VIDEODRIVER (\"KMSDRM\") could not start (DISPLAY is \":98765\")"},
        {false, true, "wayland,KMSDRM", "none of the video drivers named in SDL_VIDEODRIVER (\"wayland,KMSDRM\") could start (DISPLAY is \":98765\")"},
        {false, true, "x11", "the video driver named in SDL_VIDEODRIVER (\"x11\") could not start (WAYLAND_DISPLAY is \"wayland-0\")", nullptr, "wayland-0"},
        {false, true, "x11", "the video driver named in SDL_VIDEODRIVER (\"x11\") could not start (neither DISPLAY nor WAYLAND_DISPLAY is set)", nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.asked != nullptr ? c.asked : "SDL_VIDEODRIVER not set");
        if (c.dummyRuns && !StartVideo("dummy")) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
        videoDriver.Set(c.asked);
        display.Set(c.x11Display);
        wayland.Set(c.waylandDisplay);
        std::string const said = NWindow::WhyNothingIsShown(c.startFailed).text;
        EXPECT_EQ(said.substr(0, std::strlen(c.said)), c.said);
        if (c.said[0] == '\0') {
            EXPECT_EQ(said, "");
        }
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        started = false;
    }
}
