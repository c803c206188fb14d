// Typing into the console of the running program at a low frame rate: keys pressed through the X server
// itself, a few milliseconds apart, while each frame takes a tenth of a second and runs several fixed
// steps. All the keys typed during one frame reach the program in the next frame's pump, where SDL makes
// their text events alike to the millisecond; every character must still arrive once, in order.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "NBaseGame.h"
#include "NDefaultTextEntryMenu.h"
#include "NMenuMgr.h"
#include "NMenuTextEntry.h"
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

// A key event or a text event, pushed into SDL's queue as a key press makes them (SDL stamps each with its
// own clock).
struct Typed {
    enum Kind { kDown, kUp, kText, kRepeat } kind;
    SDL_Scancode key;
    char const* text;
};
Typed Down(SDL_Scancode key) { return {Typed::kDown, key, nullptr}; }
Typed Up(SDL_Scancode key) { return {Typed::kUp, key, nullptr}; }
Typed Text(char const* text) { return {Typed::kText, SDL_SCANCODE_UNKNOWN, text}; }
Typed Repeat(SDL_Scancode key) { return {Typed::kRepeat, key, nullptr}; }  // the platform's repeat of a held key

// Each letter of the word pressed, typed and let go, in one batch.
std::vector<Typed> Word(char const* word) {
    std::vector<Typed> events;
    for (char const* p = word; *p != '\0'; ++p) {
        static char letters[26][2];
        char* const letter = letters[*p - 'a'];
        letter[0] = *p;
        events.insert(events.end(), {Down(ScancodeOf(*p)), Text(letter), Up(ScancodeOf(*p))});
    }
    return events;
}

std::vector<Typed> Join(std::vector<std::vector<Typed>> const& pieces) {
    std::vector<Typed> all;
    for (std::vector<Typed> const& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

void Push(std::vector<Typed> const& events) {
    for (Typed const& e : events) {
        if (e.kind == Typed::kRepeat) {
            SDL_Event event;
            SDL_zero(event);
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.repeat = 1;
            event.key.keysym.scancode = e.key;
            event.key.keysym.sym = SDL_GetKeyFromScancode(e.key);
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            continue;
        }
        if (e.kind != Typed::kText) {
            ASSERT_TRUE(test_support::PushKey(e.key, e.kind == Typed::kDown)) << SDL_GetError();
            continue;
        }
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, e.text, sizeof(event.text.text));
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

// Backspace, tapped until the console's edit line is empty (at most a line's worth of times).
void EmptyEditLine(NBaseGame* game) {
    for (int tap = 0; tap < 100 && game->console.GetEditLine()[0] != '\0'; ++tap) {
        ASSERT_NO_FATAL_FAILURE(Push({Down(SDL_SCANCODE_BACKSPACE)}));
        SlowPass(game);
        ASSERT_NO_FATAL_FAILURE(Push({Up(SDL_SCANCODE_BACKSPACE)}));
        SlowPass(game);
    }
    ASSERT_STREQ(game->console.GetEditLine(), "");
}

// The keys' own events reach the input handler in the order SDL gives them (no key reader stands in), so
// the key presses and the text are taken as they came: at ten frames a second, a letter typed just before
// Enter still ends the line that Enter runs in the console, whichever batch of the pump its text came in,
// and a letter typed just after Enter in a menu's text field is not part of the text Enter committed.
TEST(TypedTextEndToEnd, KeysAndTextAreTakenInTheOrderTheyCameAtTenFramesASecond) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_typed_order");
    ASSERT_NO_FATAL_FAILURE(run.Start(std::string("FixedGameFPS: 60\r\n\r\n") + test_support::kSmallWindowVideo));
    NBaseGame* const game = run.game;
    // The console key and the first letters in one batch: the character of the key that opened the console
    // is not typed, the letters after it are.
    ASSERT_NO_FATAL_FAILURE(Push(Join({{Down(SDL_SCANCODE_GRAVE), Text("`"), Up(SDL_SCANCODE_GRAVE)}, Word("ve")})));
    SlowPass(game);
    SlowPass(game);
    ASSERT_TRUE(game->console.IsOpen());
    EXPECT_STREQ(game->console.GetEditLine(), "ve");

    constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN;
    constexpr SDL_Scancode kBackspace = SDL_SCANCODE_BACKSPACE;
    struct Case {
        char const* name;
        std::vector<std::vector<Typed>> passes;  // the events pushed before each pass
        char const* run;                         // the line Enter ran
        char const* left;                        // the edit line after it
    };
    Case const cases[] = {
        {"the last letter's text and Enter's press in one batch",
         {Word("versio"), {Down(SDL_SCANCODE_N), Text("n"), Down(kEnter)}, {Up(SDL_SCANCODE_N), Up(kEnter)}, {}},
         "version",
         ""},
        {"the last letter's press in one frame, its text and Enter in the next",
         {Word("threa"), {Down(SDL_SCANCODE_D)}, {Text("d"), Down(kEnter)}, {Up(SDL_SCANCODE_D), Up(kEnter)}, {}},
         "thread",
         ""},
        {"the last letter's press and Enter's in one frame, its text a batch later",
         {Word("pat"), {Down(SDL_SCANCODE_H), Down(kEnter)}, {Text("h"), Up(SDL_SCANCODE_H), Up(kEnter)}, {}, {}},
         "path",
         ""},
        {"a letter mended with Backspace, Enter and the next letter, all in one batch",
         {Join({Word("shownamex"), {Down(kBackspace), Up(kBackspace), Down(kEnter), Up(kEnter)}, Word("s")}), {}, {}, {}},
         "showname",
         "s"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(EmptyEditLine(game));
        for (std::vector<Typed> const& pass : c.passes) {
            ASSERT_NO_FATAL_FAILURE(Push(pass));
            SlowPass(game);
        }
        EXPECT_STREQ(game->console.GetMemoryLine(23), c.run);
        EXPECT_STREQ(game->console.GetEditLine(), c.left);
    }

    // A menu's text field takes its typing keys before Accept: the console's test menu, its field edited.
    ASSERT_NO_FATAL_FAILURE(EmptyEditLine(game));
    for (std::vector<Typed> const& pass : {Word("uitest"), {Down(kEnter)}, {Up(kEnter)}, {Down(SDL_SCANCODE_GRAVE), Text("`")}, {Up(SDL_SCANCODE_GRAVE)}}) {
        ASSERT_NO_FATAL_FAILURE(Push(pass));
        SlowPass(game);
    }
    ASSERT_FALSE(game->console.IsOpen());
    NDefaultTextEntryMenu* const menu = dynamic_cast<NDefaultTextEntryMenu*>(NMenuMgr::GetInstance()->GetTopMenu());
    ASSERT_NE(menu, nullptr) << "uitest opens the text-entry menu";
    int field = -1;
    for (uint32_t i = 0; i < menu->buttons.count; ++i) {
        if (menu->buttons[i] == menu->entry) field = static_cast<int>(i);
    }
    for (int tap = 0; tap < 12 && menu->selected != field; ++tap) {
        for (std::vector<Typed> const& pass : {std::vector<Typed>{Down(SDL_SCANCODE_DOWN)}, std::vector<Typed>{Up(SDL_SCANCODE_DOWN)}}) {
            ASSERT_NO_FATAL_FAILURE(Push(pass));
            SlowPass(game);
        }
    }
    ASSERT_EQ(menu->selected, field) << "Down reaches the text field";
    struct FieldCase {
        char const* name;
        std::vector<Typed> batch;  // pushed while the field is edited, the releases in the next batch
        char const* committed;
    };
    FieldCase const fieldCases[] = {
        {"a letter and Enter in one batch", {Down(SDL_SCANCODE_Y), Text("y"), Down(kEnter)}, "Text Entryy"},
        {"Enter and a letter in one batch", {Down(kEnter), Down(SDL_SCANCODE_Z), Text("z")}, "Text Entryy"},
    };
    for (FieldCase const& c : fieldCases) {
        SCOPED_TRACE(c.name);
        for (std::vector<Typed> const& pass : {std::vector<Typed>{Down(kEnter)}, std::vector<Typed>{Up(kEnter)}}) {
            ASSERT_NO_FATAL_FAILURE(Push(pass));
            SlowPass(game);
        }
        ASSERT_TRUE(menu->entry->editing) << "Enter on the field edits it";
        ASSERT_NO_FATAL_FAILURE(Push(c.batch));
        SlowPass(game);
        ASSERT_NO_FATAL_FAILURE(Push({Up(kEnter), Up(SDL_SCANCODE_Y), Up(SDL_SCANCODE_Z)}));
        for (int pass = 0; pass < 3; ++pass) SlowPass(game);
        EXPECT_FALSE(menu->entry->editing);
        EXPECT_EQ(std::string(menu->entry->committed.text), c.committed);
    }
}

// The console's keys, however a player meets them, type nothing into its line: the console opened, "ab"
// typed, closed and opened again holds "ab". The console key with its text in the batch of its press or in
// the pump after it, held until the platform repeats it (each repeat typing its character again), the
// console's second key (the one at its place on a Japanese keyboard), which types nothing, and the letters
// typed in the batch of the press that closes it (the press then waits for the next frame, as Enter does).
// Before, the console swallowed the first text after it opened, whoever typed it, and took no text in the
// frame it closed in: a held key's repeats went into the line, after the second key the first letter typed
// was lost, and so were the letters typed in the closing frame.
TEST(TypedTextEndToEnd, TheConsolesKeysTypeNothingIntoItsLineHoweverTheyOpenAndCloseIt) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_console_keys");
    ASSERT_NO_FATAL_FAILURE(run.Start(std::string("FixedGameFPS: 60\r\n\r\n") + test_support::kSmallWindowVideo));
    NBaseGame* const game = run.game;
    constexpr SDL_Scancode kGrave = SDL_SCANCODE_GRAVE;
    using Passes = std::vector<std::vector<Typed>>;  // the events pushed before each pass
    auto const then = [](Passes first, Passes const& next) {
        first.insert(first.end(), next.begin(), next.end());
        return first;
    };
    Passes const plain = {{Down(kGrave), Text("`")}, {Up(kGrave)}};
    Passes const late = {{Down(kGrave)}, {Text("`"), Up(kGrave)}};
    Passes const held = {{Down(kGrave), Text("`")}, {Repeat(kGrave), Text("`")}, {Repeat(kGrave), Text("`"), Up(kGrave)}};
    Passes const second = {{Down(SDL_SCANCODE_LANG5)}, {Up(SDL_SCANCODE_LANG5)}};
    struct Case {
        char const* name;
        Passes open;          // what opens the console (and opens it again)
        Passes typeAndClose;  // "ab" typed, and what closes it
    };
    Case const cases[] = {
        {"the console key, its text with the press", plain, then({Word("ab")}, plain)},
        {"the console key, its text a pump after the press", late, then({Word("ab")}, late)},
        {"the console key held until it repeats", held, then({Word("ab")}, held)},
        {"the console's second key, which types nothing", second, then({Word("ab")}, second)},
        {"the letters and the closing press in one batch", plain, {Join({Word("ab"), {Down(kGrave), Text("`")}}), {Up(kGrave)}}},
    };
    auto const press = [&](Passes const& passes) {
        for (std::vector<Typed> const& pass : passes) {
            ASSERT_NO_FATAL_FAILURE(Push(pass));
            SlowPass(game);
        }
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(game->console.IsOpen());
        ASSERT_NO_FATAL_FAILURE(press(c.open));
        ASSERT_TRUE(game->console.IsOpen()) << "it opens the console";
        EXPECT_STREQ(game->console.GetEditLine(), "") << "and types nothing";
        ASSERT_NO_FATAL_FAILURE(press(c.typeAndClose));
        SlowPass(game);  // a press that waited is taken
        ASSERT_FALSE(game->console.IsOpen()) << "it closes the console";
        ASSERT_NO_FATAL_FAILURE(press(c.open));
        ASSERT_TRUE(game->console.IsOpen());
        EXPECT_STREQ(game->console.GetEditLine(), "ab") << "the line as it was left";
        ASSERT_NO_FATAL_FAILURE(EmptyEditLine(game));
        ASSERT_NO_FATAL_FAILURE(press(plain));
    }
}

}  // namespace
