// Typing into the console of the running program at a low frame rate: keys pressed through the X server
// itself, a few milliseconds apart, while each frame takes a tenth of a second and runs several fixed
// steps. All the keys typed during one frame reach the program in the next frame's pump, where SDL makes
// their text events alike to the millisecond; every character must still arrive once, in order.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "NBaseGame.h"
#include "NWindow.h"
#include "WholeProgramRun.h"
#include "support/PlatformKeys.h"
#include "support/PushedKeys.h"

namespace {

constexpr double kFrameSeconds = 0.1;  // ten frames a second, each one running six steps of 1/60 s

SDL_Scancode ScancodeOf(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    if (c == '0') return SDL_SCANCODE_0;
    return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
}

// One pass of the program's loop after a frame's length of rest.
void SlowPass(NBaseGame* game) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
    game->PumpEvents();
    game->RunPass();
}

TEST(TypedTextEndToEnd, EveryCharacterTypedReachesTheConsoleOnceInOrderAtTenFramesASecond) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_typed_text");
    ASSERT_NO_FATAL_FAILURE(run.Start(std::string("FixedGameFPS: 60\r\n\r\n") + test_support::kSmallWindowVideo));
    NBaseGame* const game = run.game;
    test_support::PlatformKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsValid()) << keyboard.Why();
    SDL_Window* const window = game->MainWindow->GetSDLWindow();
    test_support::PlatformKeyboard::Focus(window);

    // The console opens on its key, pushed as the input handler reads it; the letters come from the server.
    test_support::WatchPushedKeys();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, true)) << SDL_GetError();
    SDL_Event grave;  // and its text, as a key press makes it, which the console does not take
    SDL_zero(grave);
    grave.type = SDL_TEXTINPUT;
    SDL_strlcpy(grave.text.text, "`", sizeof(grave.text.text));
    ASSERT_EQ(SDL_PushEvent(&grave), 1) << SDL_GetError();
    SlowPass(game);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, false)) << SDL_GetError();
    SlowPass(game);
    ASSERT_TRUE(game->console.IsOpen());
    // The server sends keys to the window once it has the focus, which SDL hears of in a pump.
    for (int pass = 0; pass < 50 && SDL_GetKeyboardFocus() != window; ++pass) SlowPass(game);
    ASSERT_EQ(SDL_GetKeyboardFocus(), window) << "the window never got the keyboard's focus";
    ASSERT_STREQ(game->console.GetEditLine(), "");

    struct Case {
        char const* text;
        double gap;  // seconds from one key's press to the next one's
    };
    Case const cases[] = {
        {"abcdefghijklmnopqrstuvwxyz5", 0.005},
        {"set0transitionspeed01e30", 0.020},
        {"qwqwqwqwqq", 0.005},  // the same key again and again
    };
    std::string expected;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " typed " + std::to_string(c.gap) + " s apart");
        // The server waits out each delay before it takes the next key, so the keys come at their pace
        // whatever this process does meanwhile.
        for (char const* p = c.text; *p != '\0'; ++p) ASSERT_TRUE(keyboard.Press(ScancodeOf(*p), c.gap * 0.6, c.gap * 0.4));
        expected += c.text;
        double const typing = c.gap * static_cast<double>(std::string(c.text).size());
        for (double waited = 0.0; waited < typing + 1.0 && expected != game->console.GetEditLine(); waited += kFrameSeconds) SlowPass(game);
        EXPECT_EQ(std::string(game->console.GetEditLine()), expected);
        expected = game->console.GetEditLine();  // the next case goes on from what is there
    }
    test_support::StopWatchingPushedKeys();
}

}  // namespace
