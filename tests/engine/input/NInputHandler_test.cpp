#include "NInputHandler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One virtual device as SDL should report it.
struct PadDesc {
    uint16_t vendor;
    uint16_t product;
    bool controller;  // attached as a game controller (SDL then maps it), else as a plain stick
    char const* name;
};

// SDL's virtual joysticks stand in for attached devices; they vanish when the subsystem quits.
class NInputHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        ASSERT_EQ(SDL_NumJoysticks(), 0);
    }

    void TearDown() override {
        NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
        NInputHandler::DestroyInstance();
        gProductNameProviders.functions.setSize(0);
        for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    // Attaches a device and keeps a handle to move its inputs; returns its device index.
    int Attach(PadDesc const& pad, int axes = 6, int buttons = 15, int hats = 1) {
        SDL_VirtualJoystickDesc desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = pad.controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.nhats = static_cast<Uint16>(hats);
        desc.vendor_id = pad.vendor;
        desc.product_id = pad.product;
        desc.name = pad.name;
        int const index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* const handle = SDL_JoystickOpen(index);
        EXPECT_NE(handle, nullptr);
        handles.push_back(handle);
        return index;
    }

    SDL_Joystick* Handle(int index) { return handles[static_cast<size_t>(index)]; }

    // One frame as the application runs it.
    static void Frame(NInputHandler* h, float dt = 1.0f / 60.0f) {
        SDL_JoystickUpdate();
        h->Update(dt);
        h->CaptureRestState();
        h->ApplyDeviceQuirks();
    }

    std::vector<SDL_Joystick*> handles;
};

TEST_F(NInputHandlerTest, EnumerationIdentifiesMakeModelAndKey) {
    struct Case {
        PadDesc pad;
        char const* key;
        int controllerIndex;
        char const* family;
        char const* model;  // null: none
    };
    // Microsoft pads take controller indexes 0-3 in list order; the fifth and sixth are raw joysticks.
    Case const cases[] = {
        {{0x045e, 0x028e, true, "Xbox 360 pad"}, "045e028e_00", 0, "xbox", "Xbox360"},
        {{0x054c, 0x05c4, true, "DualShock 4"}, "054c05c4_ff", -1, "ps", "DualShock4"},
        {{0x054c, 0x0268, false, "DualShock 3"}, "054c0268_ff", -1, "ps", "DualShock3"},
        {{0x054c, 0x09cc, true, "Other Sony pad"}, "054c09cc_ff", -1, "ps", nullptr},
        {{0x045e, 0x02d1, true, "Xbox One pad"}, "045e02d1_01", 1, "xbox", "XboxOne"},
        {{0x0000, 0x0000, true, "Pad without ids"}, "045e0000_02", 2, "xbox", "XboxUnk"},
        {{0x045e, 0x028f, true, "Xbox 360 wireless"}, "045e028f_03", 3, "xbox", "Xbox360"},
        {{0x045e, 0x02dd, true, "Fifth Microsoft pad"}, "045e02dd_ff", -1, "xbox", "XboxOne"},
        {{0x045e, 0x02e3, true, "Elite pad"}, "045e02e3_ff", -1, "xbox", "XboxOne"},
        {{0x045e, 0x0b12, true, "Unlisted Microsoft pad"}, "045e0b12_ff", -1, "xbox", nullptr},
        {{0x046d, 0xc21d, true, "Mapped stranger"}, "046dc21d_ff", -1, "xbox", nullptr},
        {{0x1234, 0x5678, false, "Plain stick"}, "12345678_ff", -1, "gen", nullptr},
    };
    for (Case const& c : cases) Attach(c.pad);

    NInputHandler* const h = NInputHandler::GetInstance();
    ASSERT_TRUE(h->InitInputDevices(nullptr, false));
    ASSERT_EQ(h->devices.count, sizeof(cases) / sizeof(cases[0]));
    EXPECT_EQ(h->activeDevice, -1);
    for (uint32_t i = 0; i < h->devices.count; ++i) {
        Case const& c = cases[i];
        AvailableEnumedJoystick const& d = h->devices[i];
        SCOPED_TRACE(c.pad.name);
        EXPECT_STREQ(d.deviceKey.GetString(), c.key);
        EXPECT_EQ(d.controllerIndex, c.controllerIndex);
        EXPECT_EQ(d.glyphFamily, NHashedString(c.family));
        EXPECT_EQ(d.model, c.model != nullptr ? NHashedString(c.model) : NHashedString());
        EXPECT_EQ(d.name, NHashedString(c.pad.name));
    }
    // The ids a device without any is taken for.
    EXPECT_EQ(h->devices[5].vendorId, 0x045e);
    EXPECT_EQ(h->devices[5].productId, 0x0000);
    // A new enumeration hands out the indexes from 0 again.
    NUtilVector<AvailableEnumedJoystick> const again = h->EnumJoysticks();
    EXPECT_EQ(again[0].controllerIndex, 0);
    EXPECT_EQ(again[7].controllerIndex, -1);
}

TEST_F(NInputHandlerTest, XboxPadOpensAsGameControllerAndReadsThroughIt) {
    int const pad = Attach({0x045e, 0x028e, true, "Xbox 360 pad"});
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    h->SelectDefaultDevice();
    EXPECT_EQ(h->activeDevice, 0);
    EXPECT_EQ(h->openControllerIndex, 0);
    EXPECT_TRUE(h->IsGameControllerOpen());
    EXPECT_STREQ(h->GetActiveDeviceKey().GetString(), "045e028e_00");
    EXPECT_EQ(h->GetActiveDeviceIdentifier(), NDeviceIdentifier(0x045e, 0x028e));

    SDL_JoystickSetVirtualAxis(Handle(pad), SDL_CONTROLLER_AXIS_LEFTY, 20000);
    SDL_JoystickSetVirtualAxis(Handle(pad), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(Handle(pad), SDL_CONTROLLER_BUTTON_B, 1);
    Frame(h);
    ASSERT_EQ(h->current.padAxes.count, 6u);
    ASSERT_EQ(h->current.padButtons.count, 15u);
    EXPECT_EQ(h->current.padAxes[SDL_CONTROLLER_AXIS_LEFTY], 20000);
    EXPECT_EQ(h->current.padAxes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], 32767);
    EXPECT_EQ(h->current.padButtons[SDL_CONTROLLER_BUTTON_B], 1);
    EXPECT_EQ(h->current.padButtons[SDL_CONTROLLER_BUTTON_A], 0);
    // A game controller is never read as a raw joystick.
    EXPECT_EQ(h->current.joyAxes.count, 0u);
    EXPECT_EQ(h->current.joyButtons.count, 0u);

    SDL_JoystickSetVirtualButton(Handle(pad), SDL_CONTROLLER_BUTTON_B, 0);
    Frame(h);
    EXPECT_EQ(h->previous.padButtons[SDL_CONTROLLER_BUTTON_B], 1);
    EXPECT_EQ(h->current.padButtons[SDL_CONTROLLER_BUTTON_B], 0);
}

TEST_F(NInputHandlerTest, FifthMicrosoftPadOpensAsRawJoystick) {
    for (int i = 0; i < 5; ++i) Attach({0x045e, 0x028e, true, "Xbox 360 pad"});
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    ASSERT_EQ(h->devices.count, 5u);
    EXPECT_STREQ(h->devices[4].deviceKey.GetString(), "045e028e_ff");
    h->SelectDevice(4);
    EXPECT_EQ(h->openControllerIndex, -1);
    EXPECT_TRUE(h->IsRawJoystickOpen());
    Frame(h);
    EXPECT_EQ(h->current.joyAxes.count, 6u);
    EXPECT_EQ(h->current.joyButtons.count, 15u);
    EXPECT_EQ(h->current.padAxes.count, 0u);
}

TEST_F(NInputHandlerTest, DualShock4TriggersAreAxesRestingAtTheirMinimum) {
    int const pad = Attach({0x054c, 0x05c4, true, "DualShock 4"}, 6, 14, 1);
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    h->SelectDefaultDevice();
    EXPECT_EQ(h->openControllerIndex, -1);
    EXPECT_TRUE(h->restCaptureRequested);
    SDL_JoystickSetVirtualButton(Handle(pad), 6, 1);
    SDL_JoystickSetVirtualButton(Handle(pad), 7, 1);
    SDL_JoystickSetVirtualButton(Handle(pad), 5, 1);
    Frame(h);
    EXPECT_FALSE(h->restCaptureRequested);
    ASSERT_EQ(h->rest.joyAxes.count, 6u);
    // The triggers stood at 0 at capture, yet rest at the minimum.
    EXPECT_EQ(h->rest.joyAxes[3], -32768);
    EXPECT_EQ(h->rest.joyAxes[4], -32768);
    EXPECT_EQ(h->rest.joyAxes[0], 0);
    EXPECT_EQ(h->current.joyButtons[6], 0);
    EXPECT_EQ(h->current.joyButtons[7], 0);
    EXPECT_EQ(h->current.joyButtons[5], 1);
}

TEST_F(NInputHandlerTest, RestCaptureSnapsAxesToTheirEndsOrCentre) {
    struct Case {
        int16_t atCapture;
        int16_t rest;
    };
    Case const cases[] = {{20000, 32767}, {16385, 32767}, {16384, 0}, {0, 0}, {-16384, 0}, {-16385, -32768}, {-32768, -32768}};
    int const count = static_cast<int>(sizeof(cases) / sizeof(cases[0]));
    int const stick = Attach({0x1234, 0x5678, false, "Plain stick"}, count, 4, 1);
    for (int i = 0; i < count; ++i) SDL_JoystickSetVirtualAxis(Handle(stick), i, cases[i].atCapture);
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    h->SelectDefaultDevice();
    Frame(h);
    ASSERT_EQ(h->rest.joyAxes.count, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(h->rest.joyAxes[static_cast<uint32_t>(i)], cases[i].rest) << "axis at " << cases[i].atCapture;
    // Only the frame after opening captures: a later position leaves the rest alone.
    SDL_JoystickSetVirtualAxis(Handle(stick), 3, 30000);
    Frame(h);
    EXPECT_EQ(h->current.joyAxes[3], 30000);
    EXPECT_EQ(h->rest.joyAxes[3], 0);
}

TEST_F(NInputHandlerTest, RawJoystickReadsHatsAndButtons) {
    int const stick = Attach({0x1234, 0x5678, false, "Plain stick"}, 2, 3, 1);
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    h->SelectDefaultDevice();
    SDL_JoystickSetVirtualHat(Handle(stick), 0, SDL_HAT_LEFTDOWN);
    SDL_JoystickSetVirtualButton(Handle(stick), 2, 1);
    Frame(h);
    ASSERT_EQ(h->current.joyHats.count, 1u);
    EXPECT_EQ(h->current.joyHats[0], SDL_HAT_LEFTDOWN);
    ASSERT_EQ(h->current.joyButtons.count, 3u);
    EXPECT_EQ(h->current.joyButtons[2], 1);
    EXPECT_EQ(h->current.joyBalls.count, 0u);
}

TEST_F(NInputHandlerTest, WithoutDeviceTheDeviceVectorsStayEmpty) {
    Attach({0x045e, 0x028e, true, "Xbox 360 pad"});
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    for (int frame = 0; frame < 3; ++frame) {
        Frame(h);
        EXPECT_EQ(h->current.joyAxes.count + h->current.joyButtons.count + h->current.joyHats.count + h->current.joyBalls.count, 0u);
        EXPECT_EQ(h->current.padAxes.count + h->current.padButtons.count, 0u);
    }
    EXPECT_EQ(h->GetActiveDeviceKey(), gEmptyHashedString);
    EXPECT_EQ(h->GetActiveDeviceIdentifier().ToWord(), 0u);
    EXPECT_TRUE(h->GetActiveDeviceName().length == 0);

    // Opening a device and then an index outside the list closes everything again.
    h->SelectDevice(0);
    Frame(h);
    EXPECT_EQ(h->current.padAxes.count, 6u);
    h->SelectDevice(7);
    EXPECT_EQ(h->activeDevice, -1);
    EXPECT_EQ(h->openControllerIndex, -1);
    Frame(h);
    EXPECT_EQ(h->current.padAxes.count, 0u);
}

TEST_F(NInputHandlerTest, OpeningUsesTheDevicesOwnSdlIndex) {
    Attach({0x1234, 0x0001, false, "Stick with two axes"}, 2, 4, 1);
    Attach({0x1234, 0x0002, false, "Stick with five axes"}, 5, 4, 1);
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    ASSERT_EQ(h->devices.count, 2u);
    EXPECT_EQ(h->devices[0].sdlDeviceIndex, 0);
    EXPECT_EQ(h->devices[1].sdlDeviceIndex, 1);
    // As when SDL could not open the first joystick at enumeration: the list starts with SDL's second.
    h->devices.erase(0, 1);
    h->SelectDevice(0);
    Frame(h);
    EXPECT_EQ(h->current.joyAxes.count, 5u) << "the listed device is opened, not SDL's device at the list position";
    // A hand-made entry without an SDL index opens SDL's device at its list position.
    h->devices[0].sdlDeviceIndex = -1;
    h->SelectDevice(0);
    Frame(h);
    EXPECT_EQ(h->current.joyAxes.count, 2u);
}

TEST_F(NInputHandlerTest, SelectDeviceByKeyIgnoresCaseAndReportsMisses) {
    Attach({0x054c, 0x05c4, true, "DualShock 4"});
    Attach({0x045e, 0x028e, true, "Xbox 360 pad"});
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);

    bool notFound = false;
    h->SelectDeviceByKey("045E028E_00", &notFound);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(h->activeDevice, 1);

    h->SelectDeviceByKey("", &notFound);  // nothing at all
    h->SelectDeviceByKey(nullptr, &notFound);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(h->activeDevice, 1);

    h->SelectDeviceByKey("045e02d1_00", &notFound);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(h->activeDevice, 1);

    h->SelectDeviceByName("dualshock 4");
    EXPECT_EQ(h->activeDevice, 0);
    EXPECT_EQ(h->openControllerIndex, -1);
}

TEST_F(NInputHandlerTest, SelectDeviceByKeyOnAnEmptyListReportsNotFound) {
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    bool notFound = false;
    h->SelectDeviceByKey("045e028e_00", &notFound);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(h->activeDevice, -1);
}

NString ProviderA(NHashedString model) { return NString(" [") + NString(model) + "]"; }
NString ProviderB(NHashedString) { return NString("!"); }

TEST_F(NInputHandlerTest, ProductNameAppendsEveryProviderTextForAModel) {
    Attach({0x045e, 0x028e, true, "Pad"});
    Attach({0x1234, 0x5678, false, "Stick"});
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    h->SelectDevice(0);
    EXPECT_STREQ(h->GetActiveDeviceName().text, "Pad");  // no providers yet
    gProductNameProviders.functions.push(&ProviderA);
    gProductNameProviders.functions.push(&ProviderB);
    EXPECT_STREQ(h->GetActiveDeviceName().text, "Pad [Xbox360]!");
    h->SelectDevice(1);  // no model: no provider text
    EXPECT_STREQ(h->GetActiveDeviceName().text, "Stick");
}

TEST_F(NInputHandlerTest, GenericGlyphFamiliesResolveToTheActiveDevice) {
    Attach({0x045e, 0x028e, true, "Pad"});
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);

    NHashedString family("PS");
    h->ResolveGlyphFamily(family);  // no device: unchanged
    EXPECT_EQ(family, NHashedString("PS"));

    h->SelectDevice(0);
    struct Case {
        char const* in;
        char const* out;
    };
    Case const cases[] = {{"PS", "xbox"}, {"Gen", "xbox"}, {"Xbox", "xbox"}, {"Keyboard", "Keyboard"}, {"Mouse", "Mouse"}};
    for (Case const& c : cases) {
        NHashedString f(c.in);
        h->ResolveGlyphFamily(f);
        EXPECT_EQ(f, NHashedString(c.out)) << c.in;
    }
}

// Scripted keyboard and mouse for the handler's seam.
struct ScriptedKeys {
    uint8_t keys[256];
    int dx;
    int dy;
    uint32_t buttons;
};

void ReadScripted(CompleteInputState& state, void* user) {
    ScriptedKeys const* const s = static_cast<ScriptedKeys const*>(user);
    std::memcpy(state.keys, s->keys, sizeof(state.keys));
    state.mouseDeltaX = s->dx;
    state.mouseDeltaY = s->dy;
    state.mouseButtons = s->buttons;
}

TEST_F(NInputHandlerTest, KeyboardAndMouseComeThroughTheReader) {
    ScriptedKeys script;
    std::memset(&script, 0, sizeof(script));
    NInputHandler::SetKeyboardMouseReader(&ReadScripted, &script);
    NInputHandler* const h = NInputHandler::GetInstance();
    script.keys[SDL_SCANCODE_SPACE] = 1;
    script.dx = -11;
    script.dy = 4;
    script.buttons = SDL_BUTTON_LMASK;
    h->Update(0.02f);
    EXPECT_EQ(h->current.keys[SDL_SCANCODE_SPACE], 1);
    EXPECT_EQ(h->current.mouseDeltaX, -11);
    EXPECT_EQ(h->current.mouseDeltaY, 4);
    EXPECT_FLOAT_EQ(h->frameTime, 0.02f);
    EXPECT_FLOAT_EQ(h->invFrameTime, 50.0f);
    script.keys[SDL_SCANCODE_SPACE] = 0;
    h->Update(0.0f);
    EXPECT_EQ(h->previous.keys[SDL_SCANCODE_SPACE], 1);
    EXPECT_EQ(h->current.keys[SDL_SCANCODE_SPACE], 0);
    EXPECT_EQ(h->invFrameTime, 0.0f);
}

// The handler's clock in a test: a frame's read, the pumps and the steps at the times a case gives.
uint32_t gTestTicks = 0;
uint32_t TestTicks() { return gTestTicks; }

// Without a reader the keys and mouse buttons come from their events: a frame reads each key's first change
// that came by its time, and each fixed step of the frame the changes that came by its share of the
// frame's time, so a tap inside one frame of four steps is down for the steps it spans.
TEST_F(NInputHandlerTest, KeysComeFromTheirEventsAndEachFixedStepReadsThemAtItsShareOfTheFrame) {
    NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
    NInputHandler* const h = NInputHandler::GetInstance();
    NInputHandler::SetTicksSource(&TestTicks);
    uint32_t const start = 100000u;  // the frame before
    gTestTicks = start;
    h->Update(0.06f);
    auto const frame = [&](uint32_t end) {
        gTestTicks = end;
        h->Update(0.06f);
    };
    auto const steps = [&](int count) {
        std::string seen;
        for (int i = 0; i < count; ++i) {
            h->stepFraction = static_cast<float>(i + 1) / static_cast<float>(count);
            h->AdvanceFixedStep();
            seen += h->stepCurrent.keys[SDL_SCANCODE_X] != 0 ? 'D' : '.';
        }
        h->stepFraction = 1.0f;
        return seen;
    };
    // A 20 ms tap in the middle of a frame of four steps of 15 ms, and a right click.
    NInputHandler::NoteKeyEvent(SDL_SCANCODE_X, true, start + 20);
    NInputHandler::NoteKeyEvent(SDL_SCANCODE_X, false, start + 40);
    NInputHandler::NoteMouseButtonEvent(SDL_BUTTON_RIGHT, true, start + 5);
    NInputHandler::NoteMouseButtonEvent(SDL_BUTTON_RIGHT, false, start + 6);
    frame(start + 60);
    EXPECT_EQ(h->current.keys[SDL_SCANCODE_X], 1) << "the frame reads the press";
    EXPECT_EQ(h->current.mouseButtons, static_cast<uint32_t>(SDL_BUTTON_RMASK));
    EXPECT_EQ(steps(4), ".D..");
    EXPECT_EQ(h->stepCurrent.mouseButtons, 0u);
    frame(start + 120);
    EXPECT_EQ(h->current.keys[SDL_SCANCODE_X], 0) << "and the next one the release";
    EXPECT_EQ(h->current.mouseButtons, 0u);

    // A press and release in the same instant, one step a frame: down for one step, then up.
    NInputHandler::NoteKeyEvent(SDL_SCANCODE_X, true, start + 130);
    NInputHandler::NoteKeyEvent(SDL_SCANCODE_X, false, start + 130);
    frame(start + 180);
    EXPECT_EQ(steps(1), "D");
    frame(start + 240);
    EXPECT_EQ(steps(1), ".");

    // A reader takes over from the events, and every key starts up again.
    NInputHandler::NoteKeyEvent(SDL_SCANCODE_X, true, start + 250);
    ScriptedKeys script;
    std::memset(&script, 0, sizeof(script));
    NInputHandler::SetKeyboardMouseReader(&ReadScripted, &script);
    NInputHandler::NoteKeyEvent(SDL_SCANCODE_Z, true, start + 251);
    h->Update(0.06f);
    h->AdvanceFixedStep();
    EXPECT_EQ(h->current.keys[SDL_SCANCODE_X], 0);
    EXPECT_EQ(h->stepCurrent.keys[SDL_SCANCODE_Z], 0);
    NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
    h->Update(0.06f);
    EXPECT_EQ(h->current.keys[SDL_SCANCODE_X], 0);
    NInputHandler::SetTicksSource(nullptr);
}

// A clock that had fallen 30 s behind the test's.
uint32_t LaggingTicks() { return gTestTicks - 30000u; }

// Presses timed by the platform's own key times (an X server's, whose clock reads 0 when ours reads
// kPlatformZero), reaching the handler as late as a busy machine brings them: each fixed step of 10 ms
// reads the key, and a press is down for as many steps as it was long, whichever pump took it.
TEST_F(NInputHandlerTest, APressTimedByThePlatformIsAsLongInTheStepsHoweverLateItCame) {
    constexpr uint32_t kPlatformZero = 5000000u;
    constexpr uint32_t kStep = 10u;
    constexpr int kNone = -1;
    // What happens, in order, at times in ms on our clock: 'P' a pump taking a press and/or a release that
    // the platform stamped at their own times (kNone: not in it); 'O' a pump taking one other platform
    // event stamped as it was taken (the platform's clock pinned to ours); 'L' the same on a clock 30 s
    // behind ours, after which the handler reads ours; 'S' slow pumps, 40 of them, each taking one other
    // platform event stamped 100 ms before it was taken; 'F' a frame's read and its steps since the last one.
    struct Happening {
        char what;
        uint32_t at;
        int press, release;
    };
    struct Case {
        char const* name;
        std::vector<Happening> happenings;
        int heldMs;
    };
    Case const cases[] = {
        {"on time at 6 frames a second: both in the pump after them",
         {{'O', 1000, kNone, kNone}, {'F', 1000, kNone, kNone}, {'P', 1150, 1020, 1120}, {'F', 1150, kNone, kNone}, {'F', 1300, kNone, kNone}},
         100},
        {"a late pump: the process stalled 200 ms between its pump and its frame's read, and the press came meanwhile",
         {{'O', 1000, kNone, kNone}, {'F', 1000, kNone, kNone}, {'P', 1150, kNone, kNone}, {'F', 1350, kNone, kNone},
          {'P', 1500, 1170, 1270}, {'F', 1500, kNone, kNone}, {'F', 1650, kNone, kNone}},
         100},
        {"a late server: it stamped a tap in time and sent it 400 ms later",
         {{'O', 1000, kNone, kNone}, {'F', 1000, kNone, kNone}, {'F', 1150, kNone, kNone}, {'F', 1300, kNone, kNone},
          {'P', 1450, 1030, 1070}, {'F', 1450, kNone, kNone}, {'F', 1600, kNone, kNone}},
         40},
        {"both in one pump after a long frame of 700 ms",
         {{'O', 1000, kNone, kNone}, {'F', 1000, kNone, kNone}, {'P', 1700, 1200, 1300}, {'F', 1700, kNone, kNone}, {'F', 1850, kNone, kNone}},
         100},
        {"a press taken late and its release on time in a later pump",
         {{'O', 1000, kNone, kNone}, {'F', 1000, kNone, kNone}, {'P', 1150, kNone, kNone}, {'F', 1350, kNone, kNone},
          {'P', 1500, 1200, kNone}, {'F', 1500, kNone, kNone}, {'P', 1650, kNone, 1600}, {'F', 1650, kNone, kNone}, {'F', 1800, kNone, kNone},
          {'F', 1950, kNone, kNone}},
         400},
        {"the placing learnt anew between a press's pump and its release's: slow pumps raised it, a prompt pump lowered it again",
         {{'O', 1000, kNone, kNone}, {'F', 1000, kNone, kNone}, {'S', 1050, kNone, kNone}, {'F', 1100, kNone, kNone},
          {'P', 1200, 1150, kNone}, {'F', 1200, kNone, kNone}, {'P', 1260, kNone, 1250}, {'F', 1260, kNone, kNone}, {'F', 1400, kNone, kNone}},
         100},
        {"the platform's clock placed on a clock 30 s behind, before the handler's clock changed",
         {{'L', 1000, kNone, kNone}, {'F', 1000, kNone, kNone}, {'P', 1150, 1020, 1120}, {'F', 1150, kNone, kNone}, {'F', 1300, kNone, kNone}},
         100},
    };
    NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
    NInputHandler* const h = NInputHandler::GetInstance();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NInputHandler::SetTicksSource(&TestTicks);
        gTestTicks = 0;
        h->Update(0.0f);  // a clock gone back: nothing learnt or waiting from the case before
        constexpr uint32_t kBase = 100000u;
        uint32_t lastFrame = 0;
        int downSteps = 0;
        for (Happening const& e : c.happenings) {
            gTestTicks = kBase + e.at;
            std::vector<NInputHandler::PumpedKey> keys;
            if (e.press != kNone) keys.push_back({SDL_SCANCODE_X, true, kBase + static_cast<uint32_t>(e.press) - kPlatformZero, true});
            if (e.release != kNone) keys.push_back({SDL_SCANCODE_X, false, kBase + static_cast<uint32_t>(e.release) - kPlatformZero, true});
            uint32_t const other = gTestTicks - kPlatformZero;
            switch (e.what) {
            case 'P': NInputHandler::NotePumpedKeys(keys.data(), static_cast<int>(keys.size()), nullptr, 0); break;
            case 'O': NInputHandler::NotePumpedKeys(nullptr, 0, &other, 1); break;
            case 'S':
                for (int i = 0; i < 40; ++i) {
                    uint32_t const late = other - 100u;
                    NInputHandler::NotePumpedKeys(nullptr, 0, &late, 1);
                }
                break;
            case 'L':
                NInputHandler::SetTicksSource(&LaggingTicks);
                NInputHandler::NotePumpedKeys(nullptr, 0, &other, 1);
                NInputHandler::SetTicksSource(&TestTicks);
                break;
            case 'F': {
                h->Update(0.0f);
                int const steps = lastFrame != 0 ? static_cast<int>((e.at - lastFrame) / kStep) : 0;
                for (int i = 0; i < steps; ++i) {
                    h->stepFraction = static_cast<float>(i + 1) / static_cast<float>(steps);
                    h->AdvanceFixedStep();
                    if (h->stepCurrent.keys[SDL_SCANCODE_X] != 0) ++downSteps;
                }
                h->stepFraction = 1.0f;
                lastFrame = e.at;
                break;
            }
            default: FAIL() << e.what;
            }
        }
        EXPECT_EQ(h->stepCurrent.keys[SDL_SCANCODE_X], 0) << "let go at the end";
        EXPECT_NEAR(downSteps, c.heldMs / static_cast<int>(kStep), 1) << "steps of 10 ms the press was read down";
    }
    NInputHandler::SetTicksSource(nullptr);
}

TEST_F(NInputHandlerTest, TextEntryKeyRepeatsAfterADelayThenSteadily) {
    ScriptedKeys script;
    std::memset(&script, 0, sizeof(script));
    NInputHandler::SetKeyboardMouseReader(&ReadScripted, &script);
    NInputHandler* const h = NInputHandler::GetInstance();
    float const dt = 1.0f / 64.0f;  // exact in binary: 16 frames make the 0.25 s delay
    h->Update(dt);
    EXPECT_FALSE(h->isKeyRepeating(SDL_SCANCODE_A));  // up
    script.keys[SDL_SCANCODE_A] = 1;
    std::vector<int> repeats;
    for (int frame = 0; frame < 30; ++frame) {
        h->Update(dt);
        if (h->isKeyRepeating(SDL_SCANCODE_A)) repeats.push_back(frame);
    }
    // The press, then 0.25 s later, then every 0.05 s: at the first frame of 1/64 s at or after each of
    // 0.3, 0.35, 0.4 and 0.45 s, counted from when it fell due, not from the frame that took it.
    std::vector<int> const expected = {0, 16, 20, 23, 26, 29};
    EXPECT_EQ(repeats, expected);
    EXPECT_FALSE(h->isKeyRepeating(-1));
    EXPECT_FALSE(h->isKeyRepeating(256));
}

TEST_F(NInputHandlerTest, MouseButtonIndexesFollowTheBindingsNumbering) {
    struct Case {
        uint32_t mask;
        int index;
        bool down;
    };
    Case const cases[] = {
        {SDL_BUTTON_LMASK, 0, true},  {SDL_BUTTON_RMASK, 1, true},  {SDL_BUTTON_MMASK, 2, true},
        {SDL_BUTTON_MMASK, 1, false}, {SDL_BUTTON_RMASK, 2, false}, {SDL_BUTTON_X1MASK, 3, true},
        {SDL_BUTTON_X2MASK, 4, true}, {0xffffffffu, 40, false},     {0xffffffffu, -1, false},
    };
    for (Case const& c : cases) {
        CompleteInputState s;
        s.mouseButtons = c.mask;
        EXPECT_EQ(NInputHandler::IsMouseButtonDown(s, c.index), c.down) << "mask " << c.mask << " index " << c.index;
    }
}

TEST_F(NInputHandlerTest, RumbleWavesFollowTheirTrapezoidsAndExpire) {
    Attach({0x045e, 0x028e, true, "Pad"});
    NInputHandler* const h = NInputHandler::GetInstance();
    h->InitInputDevices(nullptr, false);
    h->AddRumbleWave(1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.25f, 0.0f);
    ASSERT_EQ(h->waves.count, 1u);
    EXPECT_FLOAT_EQ(h->waves[0].attackEnd1, 0.5f);
    EXPECT_FLOAT_EQ(h->waves[0].holdEnd1, 1.5f);
    EXPECT_FLOAT_EQ(h->waves[0].releaseEnd1, 2.0f);
    EXPECT_FLOAT_EQ(h->waves[0].releaseEnd2, 0.25f);

    float m1 = 0.0f;
    float m2 = 0.0f;
    h->Update(0.25f);  // t = 0.25: half way up the first motor's attack; the second at its hold end
    h->GetRumbleStrengths(m1, m2);
    EXPECT_FLOAT_EQ(m1, 0.5f);
    EXPECT_FLOAT_EQ(m2, 0.0f);
    h->Update(0.75f);  // t = 1.0: holding
    h->GetRumbleStrengths(m1, m2);
    EXPECT_FLOAT_EQ(m1, 1.0f);
    h->Update(0.75f);  // t = 1.75: half way down
    h->GetRumbleStrengths(m1, m2);
    EXPECT_FLOAT_EQ(m1, 0.5f);

    h->Update(1.0f);  // t = 2.75: past both ends, but waves expire only while a game controller is open
    h->ExpireRumbleWaves();
    EXPECT_EQ(h->waves.count, 1u);
    h->SelectDevice(0);
    h->ExpireRumbleWaves();
    EXPECT_EQ(h->waves.count, 0u);

    NHashedString const engine("Engine");
    h->StartNamedRumble(engine, 0.8f, 0.0f, 0.4f, 0.0f);
    h->Update(100.0f);
    h->ExpireRumbleWaves();
    ASSERT_TRUE(h->namedWaves.contains(engine));  // lasts until stopped
    h->GetRumbleStrengths(m1, m2);
    EXPECT_FLOAT_EQ(m1, 0.8f);
    EXPECT_FLOAT_EQ(m2, 0.4f);
    h->StopNamedRumble(engine, 0.0f, 1.0f, 0.0f, 0.0f);
    h->Update(0.5f);
    h->GetRumbleStrengths(m1, m2);
    EXPECT_FLOAT_EQ(m1, 0.4f);
    EXPECT_FLOAT_EQ(m2, 0.0f);
    h->Update(1.0f);
    h->ExpireRumbleWaves();
    EXPECT_FALSE(h->namedWaves.contains(engine));
    h->StopNamedRumble(engine, 0.0f, 1.0f, 0.0f, 0.0f);  // unknown now: nothing

    h->AddRumbleWave(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    h->ClearRumbleWaves();
    EXPECT_EQ(h->waves.count, 0u);
}

// Frames of 0.2 ms (5,000 a second, a small window with vsync off) when the rumble clock has run an hour and
// a half: the clock still moves a second a second, and a short wave made then dies away.
TEST_F(NInputHandlerTest, AfterAnHourTheRumbleClockStillMovesWithFramesOfAFifthOfAMillisecond) {
    NInputHandler* const h = NInputHandler::GetInstance();
    h->rumbleClock = 5000.0f;  // where an hour and a half of frames leave it
    h->AddRumbleWave(1.0f, 0.0f, 0.2f, 0.1f, 1.0f, 0.0f, 0.2f, 0.1f);
    float m1 = 0.0f;
    float m2 = 0.0f;
    h->Update(0.0002f);
    h->GetRumbleStrengths(m1, m2);
    EXPECT_FLOAT_EQ(m1, 1.0f) << "the wave holds";
    for (int frame = 1; frame < 5000; ++frame) h->Update(0.0002f);
    EXPECT_NEAR(h->rumbleClock, 5001.0f, 0.001f) << "a second of frames";
    h->GetRumbleStrengths(m1, m2);
    EXPECT_EQ(m1, 0.0f) << "the wave has died away";
    EXPECT_EQ(m2, 0.0f);
}

TEST_F(NInputHandlerTest, NextControllerIndexRunsOutAfterFour) {
    NInputHandler* const h = NInputHandler::GetInstance();
    h->nextControllerIndex = 0;
    int const expected[] = {0, 1, 2, 3, -1, -1};
    for (int e : expected) EXPECT_EQ(h->NextControllerIndex(), e);
}

TEST_F(NInputHandlerTest, KeyCharactersAreZeroUnlessFilled) {
    NInputHandler* const h = NInputHandler::GetInstance();
    EXPECT_EQ(h->GetKeyCharacter(SDL_SCANCODE_A, false, false), 0);
    h->keyCharacters[SDL_SCANCODE_A][3] = 'a';
    EXPECT_EQ(h->GetKeyCharacter(SDL_SCANCODE_A, true, true), 'a');
    EXPECT_EQ(h->GetKeyCharacter(300, true, true), 0);
}

}  // namespace
