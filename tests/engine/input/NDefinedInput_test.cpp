/*
 * Checks how input bindings are read, compared, named and picked, using device states written by
 * hand instead of real hardware. A fixture rebuilds the input handler singleton for each test; the
 * reading tests fill its current, rest or previous state and then evaluate bindings against it.
 * Single readings go through one helper that also checks the active flag, while the list tests
 * call the list functions directly, which take no state argument and so depend on what was put
 * into the handler. The tests for identity, naming, picking and raw values build bindings alone
 * and set no device state.
 */
#include "NDefinedInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "SDL.h"

namespace {

// GoogleTest builds a new fixture object per test, so the handler pointer lives only between SetUp
// and TearDown. Tests write straight into the handler's public state, and nothing polls a device
// in between to overwrite it.
class DefinedInputTest : public ::testing::Test {
protected:
    NInputHandler* handler = nullptr;

    void SetUp() override {
        // Both singletons are destroyed before the handler is fetched, so state or translations
        // left by an earlier test in the same process can't leak in. The translator isn't created
        // here; the one test that needs it asks for it.
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        handler = NInputHandler::GetInstance();
    }
    void TearDown() override {
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
    }

    // A raw joystick's state: six axes at the given values, four buttons, one hat.
    static void SetJoystick(CompleteInputState& s, int16_t const* axes, int axisCount, uint8_t hat) {
        // Emptying the list first makes the pushes replace the old axes instead of adding to them.
        // The axis count comes from the caller: with 0 the loop never runs, so axes may then be
        // null. openControllerIndex is left alone, and joystick bindings read only while no
        // controller is open.
        s.joyAxes.setSize(0);
        for (int i = 0; i < axisCount; ++i) s.joyAxes.push(axes[i]);
        s.joyButtons.setSize(4);
        for (uint32_t i = 0; i < 4; ++i) s.joyButtons[i] = 0;
        s.joyHats.setSize(1);
        s.joyHats[0] = hat;
    }

    // A game controller's state with the six axes given and every button up.
    void SetController(CompleteInputState& s, int16_t lx, int16_t ly, int16_t rx, int16_t ry, int16_t lt, int16_t rt) {
        // Opening the controller is part of the setup, because controller bindings read nothing
        // without it. It also silences joystick bindings for the rest of the test, unless the
        // index is set back to -1.
        handler->openControllerIndex = 0;
        int16_t const axes[6] = {lx, ly, rx, ry, lt, rt};
        s.padAxes.setSize(0);
        for (int16_t a : axes) s.padAxes.push(a);
        s.padButtons.setSize(15);
        for (uint32_t i = 0; i < 15; ++i) s.padButtons[i] = 0;
    }

    // Evaluates one binding against the current and rest states. Pass mouse to learn whether the
    // reading was marked mouse-driven; that flag may be true even when the value is 0.
    float Read(NDefinedInput const& b, bool* mouse = nullptr) {
        bool active = false;
        bool mouseDriven = false;
        float const v = b.Evaluate(handler->current, handler->rest, active, mouseDriven);
        // Holds every reading to one rule: active is true exactly when the value is not zero.
        // Inputs that are missing, out of range or on the wrong half must therefore leave it
        // false.
        EXPECT_EQ(active, v != 0.0f);
        if (mouse != nullptr) *mouse = mouseDriven;
        return v;
    }
};

// The value is the distance from rest on the half chosen by the speed's sign, less 8192, divided
// by 22528 and capped at 1, then multiplied by the speed's size. Full deflection is thus 30720
// from rest. For -20000 at speed -1 that is 11808 / 22528, about 0.524; at speed 2 the positive
// twin gives about 1.048, so the cap comes before the scaling.
TEST_F(DefinedInputTest, JoystickAxisReadsPastTheDeadZoneRelativeToRest) {
    struct Case {
        int16_t value;
        int16_t rest;
        float speed;
        float expected;
    };
    // In the trigger row the distance is 0 - (-32768) = 32768, one more than int16_t can hold, so
    // the difference has to be kept in a wider type or the sign would flip.
    Case const cases[] = {
        {-20000, 0, -1.0f, (20000.0f - 8192.0f) / 22528.0f},  // negative half
        {-7000, 0, -1.0f, 0.0f},                               // inside the dead zone
        {-32768, 0, -1.0f, 1.0f},                              // past full deflection
        {-20000, 0, 1.0f, 0.0f},                               // the other half reads nothing
        {20000, 0, 2.0f, 2.0f * (20000.0f - 8192.0f) / 22528.0f},  // the speed's size scales
        {0, -32768, 1.0f, 1.0f},                               // a trigger resting at its minimum, half pulled
        {-32768, -32768, 1.0f, 0.0f},                          // the same trigger at rest
        {30720, 0, INFINITY, 0.0f},                            // a damaged speed reads nothing, not infinity
        {30720, 0, NAN, 0.0f},
    };
    for (Case const& c : cases) {
        SetJoystick(handler->current, &c.value, 1, 0);
        // Rest is rewritten for each case, since the trigger rows' -32768 would otherwise shift
        // the rows that follow.
        SetJoystick(handler->rest, &c.rest, 1, 0);
        EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPosX, c.speed)), c.expected, 1e-5f) << c.value << " rest " << c.rest;
    }
}

// Triggers use their own narrow range, from 64 to 240: 152 gives (152 - 64) / 176 = 0.5, and
// anything from 240 up stays at 1.
TEST_F(DefinedInputTest, TriggerReadsBetweenItsDeadZoneAndFull) {
    struct Case {
        int16_t value;
        float expected;
    };
    Case const cases[] = {{0, 0.0f}, {64, 0.0f}, {152, 0.5f}, {240, 1.0f}, {32767, 1.0f}};
    for (Case const& c : cases) {
        SetController(handler->current, 0, 0, 0, 0, c.value, 0);
        EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisXboxLT, 1.0f)), c.expected, 1e-6f) << c.value;
        // The right trigger is held at 0, so a reading here would mean the two trigger axes were
        // mixed up.
        EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisXboxRT, 1.0f)), 0.0f);
    }
}

TEST_F(DefinedInputTest, SticksReadWithDeadZoneOnlyWhileAControllerIsOpen) {
    // Sticks share the joystick's scale: 19456 gives (19456 - 8192) / 22528 = 0.5, and -30720 read
    // with a negative speed gives exactly 1.
    SetController(handler->current, 0, 19456, 0, -30720, 0, 0);
    EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisXboxLSY, 1.0f)), 0.5f, 1e-6f);
    EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisXboxRSY, -1.0f)), 1.0f, 1e-6f);
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisXboxLSX, 1.0f)), 0.0f);
    handler->current.padButtons[0] = 1;
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonController, 0)), 1.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonController, 15)), 0.0f);  // beyond the buttons

    // With the controller closed its bindings read nothing, even with stale state.
    handler->openControllerIndex = -1;
    // Axes and buttons still hold the values set above, so only the index explains the zero.
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisXboxLSY, 1.0f)), 0.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonController, 0)), 0.0f);
}

// The joystick state stays the same throughout; changing openControllerIndex alone turns its axis,
// button and hat from readable to silent. This keeps one device, seen both as joystick and as
// controller, from counting twice.
TEST_F(DefinedInputTest, JoystickInputsReadNothingWhileAControllerIsOpen) {
    int16_t const axis = 30000;
    SetJoystick(handler->current, &axis, 1, 2);
    handler->current.joyButtons[1] = 1;
    EXPECT_GT(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPosX, 1.0f)), 0.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonJoystick, 1)), 1.0f);
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatX, 1.0f)), 1.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonJoystick, 4)), 0.0f);  // the device has four
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPosY, 1.0f)), 0.0f);     // nor a second axis
    handler->openControllerIndex = 0;
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPosX, 1.0f)), 0.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonJoystick, 1)), 0.0f);
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatX, 1.0f)), 0.0f);
}

// The hat is a bit mask: 1 up, 2 right, 4 down, 8 left. Up falls on the negative Y half. A
// diagonal such as 3 (up and right) gives about 0.707 on each axis, keeping the combined length at
// 1, while the impossible pair 5 (up and down) reads nothing.
TEST_F(DefinedInputTest, HatDirectionsReadOnTheirHalves) {
    struct Case {
        uint8_t hat;
        float xPlus, xMinus, yPlus, yMinus;
    };
    float const d = 0.707107f;
    Case const cases[] = {
        {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {2, 1, 0, 0, 0}, {3, d, 0, 0, d}, {4, 0, 0, 1, 0},
        {6, d, 0, d, 0}, {8, 0, 1, 0, 0}, {9, 0, d, 0, d}, {12, 0, d, d, 0}, {5, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        // No axes are needed here, so a null pointer goes with a count of 0.
        SetJoystick(handler->current, nullptr, 0, c.hat);
        EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatX, 1.0f)), c.xPlus, 1e-6f) << int(c.hat);
        EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatX, -1.0f)), c.xMinus, 1e-6f) << int(c.hat);
        EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatY, 1.0f)), c.yPlus, 1e-6f) << int(c.hat);
        EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatY, -1.0f)), c.yMinus, 1e-6f) << int(c.hat);
    }
}

TEST_F(DefinedInputTest, MouseMotionReadsInPixelsPerSecondAndMarksMouseDriven) {
    // Pixels become a rate through delta times invFrameTime times sensitivity times the speed's
    // size: 3 * 60 * 1 * 1 = 180.
    handler->invFrameTime = 60.0f;
    handler->mouseSensitivity = 1.0f;
    handler->current.mouseDeltaX = 3;
    bool mouse = false;
    EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisMouseX, 1.0f), &mouse), 180.0f, 1e-3f);
    EXPECT_TRUE(mouse);

    handler->current.mouseDeltaX = -3;
    mouse = false;
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisMouseX, 1.0f), &mouse), 0.0f);
    EXPECT_TRUE(mouse) << "motion on the other half still marks the control mouse-driven";

    handler->mouseSensitivity = 2.0f;
    handler->current.mouseDeltaY = -1;
    // The doubled sensitivity shows here: 1 * 60 * 2 = 120, on the negative half.
    EXPECT_NEAR(Read(NDefinedInput::Axis(NDefinedInput::kAxisMouseY, -1.0f)), 120.0f, 1e-3f);
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisMouseZ, 1.0f)), 0.0f);  // the wheel is never read
    // The product would be 120 * 3.0e38, beyond the largest float, and must come out as 0 rather
    // than infinity.
    EXPECT_EQ(Read(NDefinedInput::Axis(NDefinedInput::kAxisMouseY, -3.0e38f)), 0.0f) << "a reading that overflows counts as none";
}

TEST_F(DefinedInputTest, KeysAndMouseButtons) {
    handler->current.keys[SDL_SCANCODE_SPACE] = 1;
    // The binding's index doesn't follow SDL's numbering, where the right button is 3 and the
    // middle one 2; index 1 must be matched to this mask.
    handler->current.mouseButtons = SDL_BUTTON_RMASK;
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_SPACE)), 1.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_A)), 0.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonKey, 256)), 0.0f);  // beyond the kept keys
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonKey, -1)), 0.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonMouse, 1)), 1.0f);  // 1 is the right button
    EXPECT_EQ(Read(NDefinedInput::Button(NDefinedInput::kButtonMouse, 2)), 0.0f);
    EXPECT_EQ(Read(NDefinedInput::Button(9, 0)), 0.0f);  // a bad source reads nothing
}

// Two bindings are the same when kind, source and index agree and, for axes, the sign of the
// speed. Speeds 1 and 2 match because only their size differs, and lastChange plays no part.
TEST_F(DefinedInputTest, BindingIdentityCountsKindSourceIndexAndSpeedSign) {
    struct Case {
        NDefinedInput a, b;
        bool same;
    };
    NDefinedInput withTime = NDefinedInput::Button(1, 4);
    withTime.lastChange = 12.0f;
    Case const cases[] = {
        {NDefinedInput::Axis(4, 1.0f), NDefinedInput::Axis(4, 2.0f), true},
        {NDefinedInput::Axis(4, 1.0f), NDefinedInput::Axis(4, -1.0f), false},
        {NDefinedInput::Axis(4, 0.5f), NDefinedInput::Axis(4, 0.0f), false},  // sign 0 differs from +1
        {NDefinedInput::Axis(4, 1.0f), NDefinedInput::Axis(5, 1.0f), false},
        {NDefinedInput::Button(1, 4), withTime, true},
        {NDefinedInput::Button(1, 4), NDefinedInput::Button(1, 5), false},
        {NDefinedInput::Button(1, 4), NDefinedInput::Button(2, 4), false},
        {NDefinedInput::Button(1, 4), NDefinedInput::Axis(1, 1.0f), false},
        {NDefinedInput(), NDefinedInput(), true},
    };
    for (Case const& c : cases) EXPECT_EQ(NDefinedInput::IsSameBinding(c.a, c.b), c.same);
}

// An unknown source is named by its source number, not its index: Button(9, 3) gives "Bad button
// 9". Such bindings get category 0 and must not write the family. A speed of 0 is shown as (+),
// although the identity check keeps it apart from a positive speed.
TEST_F(DefinedInputTest, NamesFamiliesAndCategories) {
    struct Case {
        NDefinedInput binding;
        char const* name;
        char const* family;  // null: left unchanged
        int category;
    };
    Case const cases[] = {
        {NDefinedInput::Button(1, 41), "ZLTM_Key41", "Keyboard", 1},
        {NDefinedInput::Button(2, 0), "MB0", "Mouse", 1},
        {NDefinedInput::Button(3, 9), "JB9", "Joystick", 3},
        {NDefinedInput::Button(4, 6), "ZLTM_XB6", "Xbox", 2},
        {NDefinedInput::Button(9, 3), "Bad button 9", nullptr, 0},
        {NDefinedInput::Axis(1, 1.0f), "MouseX(+)", "Mouse", 1},
        {NDefinedInput::Axis(5, -0.5f), "JoyPosY(-)", "Joystick", 3},
        {NDefinedInput::Axis(10, 0.0f), "JoyPosSlider(+)", "Joystick", 3},
        {NDefinedInput::Axis(31, 1.0f), "JoyForceSlider(+)", "Joystick", 3},
        {NDefinedInput::Axis(33, -1.0f), "JoyPOVHatY(-)", "Joystick", 3},
        {NDefinedInput::Axis(39, 1.0f), "XboxRT(+)", "Xbox", 2},
        {NDefinedInput::Axis(40, 1.0f), "Bad axis 40", nullptr, 0},
        {NDefinedInput(), "Bad button 0", nullptr, 0},
    };
    // A marker value that no binding produces, used to tell "left unchanged" from "set". It is
    // copied in anew for each case so that one case's family can't pass for the next one's.
    NHashedString const untouched("Untouched");
    for (Case const& c : cases) {
        NHashedString family = untouched;
        NHashedString const name = c.binding.GetName(family);
        EXPECT_STREQ(name.GetString(), c.name);
        EXPECT_TRUE(family == (c.family != nullptr ? NHashedString(c.family) : untouched)) << c.name;
        EXPECT_EQ(c.binding.GetCategory(), c.category) << c.name;
    }
}

// Follows one list over two frames: first two keys go down, then they are held while a stick
// moves. The second argument selects the previous state instead of the current one.
TEST_F(DefinedInputTest, ListSumIsUnclampedAndTracksTheLatestChange) {
    NUtilVector<NDefinedInput> list;
    list.push(NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_A));
    list.push(NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_B));
    list.push(NDefinedInput::Axis(NDefinedInput::kAxisJoyPosX, 1.0f));
    handler->current.keys[SDL_SCANCODE_A] = 1;
    handler->current.keys[SDL_SCANCODE_B] = 1;
    bool active = false;
    // Starts as true so that the later check proves the call resets it, rather than only leaving
    // it alone.
    bool mouse = true;
    int32_t category = 0;
    // Two held keys sum to 2, without a cap at 1. The joystick axis adds nothing yet, because the
    // current state has no axes.
    EXPECT_EQ(NDefinedInput::EvaluateList(list, false, active, mouse, category, 3.0f), 2.0f);
    EXPECT_TRUE(active);
    EXPECT_FALSE(mouse) << "cleared first";
    EXPECT_EQ(category, 1);
    EXPECT_EQ(list[0].lastChange, 3.0f);

    // A key still held leaves the category alone, so a stick moved afterwards takes it.
    handler->previous.keys[SDL_SCANCODE_A] = 1;
    handler->previous.keys[SDL_SCANCODE_B] = 1;
    int16_t const axis = 30720;
    SetJoystick(handler->current, &axis, 1, 0);
    EXPECT_EQ(NDefinedInput::EvaluateList(list, false, active, mouse, category, 4.0f), 3.0f);
    EXPECT_EQ(category, 3);
    EXPECT_EQ(list[0].lastChange, 3.0f);
    EXPECT_EQ(list[2].lastChange, 4.0f);

    // On the previous state nothing is tracked.
    category = 0;
    // The previous state has both keys but no axis, so the sum is 2. The delta below is the
    // current 3 less this 2, which is 1.
    EXPECT_EQ(NDefinedInput::EvaluateList(list, true, active, mouse, category, 5.0f), 2.0f);
    EXPECT_EQ(category, 0);
    EXPECT_EQ(NDefinedInput::EvaluateListDelta(list), 1.0f);
}

// The translation is stored from the controller button to the joystick button that stands for it.
// Display goes the other way, so joystick button 2 is shown under the controller's name.
TEST_F(DefinedInputTest, DisplayNameMapsATranslationTargetBack) {
    handler->devices.push(AvailableEnumedJoystick());
    handler->devices[0].vendorId = 0x1234;
    handler->devices[0].productId = 0x5678;
    // The lookup depends on the active device, whose vendor and product ids must equal those the
    // translation is added under.
    handler->activeDevice = 0;
    NDefinedInput const canonical = NDefinedInput::Button(NDefinedInput::kButtonController, 0);
    NDefinedInput const produced = NDefinedInput::Button(NDefinedInput::kButtonJoystick, 2);
    NInputTranslator::GetInstance()->AddTranslation(NDeviceIdentifier(0x1234, 0x5678), canonical, produced);

    NHashedString name;
    NHashedString family;
    bool device = false;
    produced.GetDisplayName(name, family, device);
    EXPECT_STREQ(name.GetString(), "ZLTM_XB0");
    EXPECT_TRUE(family == NHashedString("Xbox"));
    EXPECT_TRUE(device);

    device = false;
    NDefinedInput::Button(NDefinedInput::kButtonKey, 4).GetDisplayName(name, family, device);
    EXPECT_STREQ(name.GetString(), "ZLTM_Key4");
    EXPECT_FALSE(device);
    NDefinedInput::Axis(NDefinedInput::kAxisMouseX, 1.0f).GetDisplayName(name, family, device);
    EXPECT_FALSE(device) << "mouse axes are not device inputs";
    NDefinedInput::Axis(NDefinedInput::kAxisJoyPosX, 1.0f).GetDisplayName(name, family, device);
    EXPECT_TRUE(device);
}

// The most recent lastChange wins within the category, and ties go to the earlier entry. An empty
// list gives a zero binding, so callers can test the result with IsZero instead of checking the
// list first.
TEST_F(DefinedInputTest, PickBindingForCategoryTakesTheMostRecentOfThatCategory) {
    NUtilVector<NDefinedInput> list;
    EXPECT_TRUE(NDefinedInput::PickBindingForCategory(list, 2).IsZero());
    list.push(NDefinedInput::Button(NDefinedInput::kButtonKey, 40));
    list.push(NDefinedInput::Button(NDefinedInput::kButtonController, 0));
    list.push(NDefinedInput::Button(NDefinedInput::kButtonController, 6));
    EXPECT_EQ(NDefinedInput::PickBindingForCategory(list, 2).index, 0) << "the first of the category when none was pressed";
    list[2].lastChange = 5.0f;
    EXPECT_EQ(NDefinedInput::PickBindingForCategory(list, 2).index, 6);
    EXPECT_EQ(NDefinedInput::PickBindingForCategory(list, 3).index, 40) << "no binding of the category: the first";
}

// The raw value is the speed's bit pattern for an axis and the index for a button. It doesn't say
// which, so the copy is given its kind before the bits are put back.
TEST_F(DefinedInputTest, RawValueKeepsTheFloatBits) {
    NDefinedInput axis = NDefinedInput::Axis(5, -0.5f);
    uint32_t const bits = axis.GetRawValue();
    NDefinedInput copy;
    copy.kind = NDefinedInput::kKindAxis;
    copy.SetRawValue(bits);
    EXPECT_EQ(copy.speed, -0.5f);
    EXPECT_EQ(NDefinedInput::Button(3, 7).GetRawValue(), 7u);
}

}  // namespace
