// New-input detection for rebinding (NInputHandler::DetectNewInput).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "NDefinedInput.h"
#include "NInputHandler.h"
#include "SDL.h"

namespace {

// Checks which binding NInputHandler::DetectNewInput reports when an input becomes active between
// two frames. A table of cases writes the handler's previous, current and rest states by hand, so
// no SDL device is attached or opened. Each row then runs against a newly made handler, and the
// result is compared with the kind, source and index or speed that the row expects. Pad and
// Joystick size and zero the device arrays, so that a row has to set just the values that matter
// to it.
class DetectNewInputTest : public ::testing::Test {
protected:
    NInputHandler* handler = nullptr;

    void SetUp() override {
        // The handler is a shared instance, so one left by an earlier test is dropped before this
        // test takes its own.
        NInputHandler::DestroyInstance();
        handler = NInputHandler::GetInstance();
    }
    void TearDown() override { NInputHandler::DestroyInstance(); }

    // Gives a state the 6 axes and 15 buttons of a game controller, all at zero. Rows call it on
    // both previous and current, so that an input has an earlier value to be compared with.
    static void Pad(CompleteInputState& s) {
        s.padAxes.setSize(6);
        for (uint32_t i = 0; i < 6; ++i) s.padAxes[i] = 0;
        s.padButtons.setSize(15);
        for (uint32_t i = 0; i < 15; ++i) s.padButtons[i] = 0;
    }
    // The axis count varies because rows depend on it: with 1 axis before and 2 now, axis 1 has no
    // earlier value, and even 32000 on it is not reported.
    static void Joystick(CompleteInputState& s, uint32_t axes) {
        s.joyAxes.setSize(axes);
        for (uint32_t i = 0; i < axes; ++i) s.joyAxes[i] = 0;
        s.joyButtons.setSize(8);
        for (uint32_t i = 0; i < 8; ++i) s.joyButtons[i] = 0;
        s.joyHats.setSize(1);
        s.joyHats[0] = 0;
    }
};

struct DetectCase {
    char const* what;
    int controller;  // 1: a game controller is open; 0: a raw joystick (or nothing)
    // Runs on the handler's own states, in the order previous, current, rest. What a row leaves
    // alone keeps the new handler's values.
    std::function<void(CompleteInputState& previous, CompleteInputState& current, CompleteInputState& rest)> set;
    bool found;
    // 1 is a button and 2 an axis; this decides whether value is compared with the index or the
    // speed.
    int kind;
    // In these rows keys are source 1, mouse buttons 2, joystick buttons 3 and controller buttons
    // 4. Controller axis n is 34 + n, so axis 2 gives 36. Raw axes 0, 3 and 4 give 4 + n, but axis
    // 7 gives 12, and a hat gives 32 for x and 33 for y.
    int source;
    float value;  // index for buttons, speed for axes
};

TEST_F(DetectNewInputTest, FindsTheInputThatBecameActiveThisFrame) {
    // The rows also fix the precedence: an axis beats a key, and a key beats a device button.
    // Thresholds are tested at their edges, 10 against 11 mouse pixels and 16384 against 16385 on
    // a stick. Raw axes are measured from rest: -10000 with rest at -32768 is a deflection of
    // 22768, so it counts, yet the speed is -1 because the value itself is negative.
    std::vector<DetectCase> const cases = {
        {"nothing", 0, [](CompleteInputState&, CompleteInputState&, CompleteInputState&) {}, false, 0, 0, 0},
        {"mouse 11 px left", 0, [](CompleteInputState&, CompleteInputState& c, CompleteInputState&) { c.mouseDeltaX = -11; }, true, 2, 1, -1},
        {"mouse 10 px", 0, [](CompleteInputState&, CompleteInputState& c, CompleteInputState&) { c.mouseDeltaX = 10; }, false, 0, 0, 0},
        {"mouse vertical", 0, [](CompleteInputState&, CompleteInputState& c, CompleteInputState&) { c.mouseDeltaY = 50; }, false, 0, 0, 0},
        {"right mouse button", 0, [](CompleteInputState&, CompleteInputState& c, CompleteInputState&) { c.mouseButtons = SDL_BUTTON_RMASK; }, true, 1, 2, 1},
        {"key", 0, [](CompleteInputState&, CompleteInputState& c, CompleteInputState&) { c.keys[SDL_SCANCODE_K] = 1; }, true, 1, 1, SDL_SCANCODE_K},
        {"key held from before", 0, [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { p.keys[SDL_SCANCODE_K] = 1; c.keys[SDL_SCANCODE_K] = 1; }, false, 0, 0, 0},
        {"stick beats a key", 1,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Pad(p); Pad(c); c.keys[SDL_SCANCODE_K] = 1; c.padAxes[2] = 16385; },
         true, 2, 36, 1},
        {"stick at 16384 is not past half", 1, [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Pad(p); Pad(c); c.padAxes[0] = -16384; }, false, 0, 0, 0},
        {"left stick down regardless of the right stick", 1,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Pad(p); Pad(c); p.padAxes[3] = 30000; c.padAxes[3] = 30000; c.padAxes[1] = 20000; },
         true, 2, 35, 1},
        {"left trigger", 1, [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Pad(p); Pad(c); c.padAxes[4] = 65; }, true, 2, 38, 1},
        {"right trigger", 1, [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Pad(p); Pad(c); c.padAxes[5] = 200; }, true, 2, 39, 1},
        {"held trigger then A", 1,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Pad(p); Pad(c); p.padAxes[4] = 100; c.padAxes[4] = 100; c.padButtons[0] = 1; },
         true, 1, 4, 0},
        {"a key beats a controller button", 1,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Pad(p); Pad(c); c.padButtons[3] = 1; c.keys[SDL_SCANCODE_K] = 1; },
         true, 1, 1, SDL_SCANCODE_K},
        {"trigger resting at its minimum pulled", 0,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState& r) { Joystick(p, 6); Joystick(c, 6); Joystick(r, 6); r.joyAxes[4] = -32768; p.joyAxes[4] = -32768; c.joyAxes[4] = 20000; },
         true, 2, 8, 1},
        {"raw axis sign is the value's, not the deflection's", 0,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState& r) { Joystick(p, 6); Joystick(c, 6); Joystick(r, 6); r.joyAxes[3] = -32768; p.joyAxes[3] = -32768; c.joyAxes[3] = -10000; },
         true, 2, 7, -1},
        {"axis 7 maps past the slider source", 0,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 8); Joystick(c, 8); c.joyAxes[7] = -32000; },
         true, 2, 12, -1},
        {"axis missing before is skipped", 0,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 1); Joystick(c, 2); c.joyAxes[1] = 32000; },
         false, 0, 0, 0},
        {"hat right-up", 0, [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 2); Joystick(c, 2); c.joyHats[0] = 3; }, true, 2, 32, 1},
        {"hat up", 0, [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 2); Joystick(c, 2); c.joyHats[0] = 1; }, true, 2, 33, -1},
        {"hat up to right-up adds x", 0,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 2); Joystick(c, 2); p.joyHats[0] = 1; c.joyHats[0] = 3; },
         true, 2, 32, 1},
        {"joystick button", 0, [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 2); Joystick(c, 2); c.joyButtons[5] = 1; }, true, 1, 3, 5},
        {"joystick axis beats a key", 0,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 2); Joystick(c, 2); c.keys[SDL_SCANCODE_K] = 1; c.joyAxes[0] = 30000; },
         true, 2, 4, 1},
        {"joystick button loses to a key", 0,
         [](CompleteInputState& p, CompleteInputState& c, CompleteInputState&) { Joystick(p, 2); Joystick(c, 2); c.keys[SDL_SCANCODE_K] = 1; c.joyButtons[0] = 1; },
         true, 1, 1, SDL_SCANCODE_K},
    };

    for (DetectCase const& c : cases) {
        // A new handler for each row keeps one row's keys, axes and rest values out of the next.
        NInputHandler::DestroyInstance();
        handler = NInputHandler::GetInstance();
        // Set directly, without opening a device; it has to agree with the arrays the row fills,
        // Pad with 0 and Joystick with -1.
        handler->openControllerIndex = c.controller == 1 ? 0 : -1;
        c.set(handler->previous, handler->current, handler->rest);
        // A recognisable starting value, so that the rows expecting no detection can show that out
        // was not written.
        NDefinedInput out = NDefinedInput::Button(7, 77);
        EXPECT_EQ(handler->DetectNewInput(out), c.found) << c.what;
        // The kind, source and value of such a row are fillers and are not compared.
        if (!c.found) {
            EXPECT_EQ(out.source, 7) << c.what << ": untouched";
            EXPECT_EQ(out.index, 77) << c.what << ": untouched";
            continue;
        }
        EXPECT_EQ(out.kind, c.kind) << c.what;
        EXPECT_EQ(out.source, c.source) << c.what;
        // The index is held as a float in the table; scancodes and button numbers are small enough
        // to convert back exactly. The right mouse button is index 1, the bindings' numbering, not
        // its bit position in the SDL mask.
        if (c.kind == NDefinedInput::kKindButton) EXPECT_EQ(out.index, static_cast<int>(c.value)) << c.what;
        else EXPECT_EQ(out.speed, c.value) << c.what;
        EXPECT_EQ(out.lastChange, 0.0f) << c.what;
    }
}

}  // namespace
