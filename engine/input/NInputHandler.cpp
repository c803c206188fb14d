#include "NInputHandler.h"

#include <SDL.h>

#include <cstring>

#include "NButtonLatch.h"
#include "NInputTranslator.h"
#include "NKeyTimeMapper.h"
#include "NLogger.h"
#include "NPlatformKeyTimes.h"
#include "NStringMgr.h"

namespace {

// USB ids the model table knows.
constexpr uint16_t kVendorSony = 0x054c;
constexpr uint16_t kVendorMicrosoft = 0x045e;
constexpr uint16_t kProductDualShock4 = 0x05c4;
constexpr uint16_t kProductDualShock3 = 0x0268;
constexpr uint16_t kProductXbox360 = 0x028e;
constexpr uint16_t kProductXbox360Wireless = 0x028f;
constexpr uint16_t kProductXboxOne = 0x02d1;
constexpr uint16_t kProductXboxOne2015 = 0x02dd;
constexpr uint16_t kProductXboxOneElite = 0x02e3;

// The controller index a raw joystick shows in its device key.
constexpr int kRawJoystickKeyIndex = 255;

// Rest-state snapping: an axis past half way at capture rests at that end of its range.
constexpr int kRestSnapThreshold = 16385;
constexpr int16_t kAxisMax = 32767;
constexpr int16_t kAxisMin = -32768;

// The DualShock 4 on a raw joystick reports each trigger twice, as buttons 6 and 7 and as axes 3 and 4
// that rest at their minimum; only the axes are kept.
constexpr uint32_t kDualShock4TriggerButtons[] = {6, 7};
constexpr uint32_t kDualShock4TriggerAxes[] = {3, 4};

// The SDL handles of the open device; at most one of them is open.
SDL_Joystick* gOpenJoystick = nullptr;
SDL_GameController* gOpenController = nullptr;

NInputHandler::KeyboardMouseReader gKeyboardMouseReader = nullptr;
void* gKeyboardMouseReaderUser = nullptr;

// The keys and mouse buttons as the frames and as the fixed steps read them. They outlive the handler:
// the control menus make a new one, and a key held meanwhile is still held.
NButtonLatch gFrameButtons;
NButtonLatch gStepButtons;
// What the keyboard and mouse reader gave last, to tell its changes.
uint8_t gReaderKeys[CompleteInputState::kKeyCount];
uint32_t gReaderMouseButtons = 0;
// The clock the frames are read at and the events are stamped with.
NInputHandler::TicksSource gTicksSource = &SDL_GetTicks;
// SDL's clock at the last frame: SDL started again (a clock gone back) leaves nothing waiting on the old one.
uint32_t gLastFrameTicks = 0;
// The platform's key times put on the clock above, and the platform's times of one pump's keys.
NKeyTimeMapper gKeyTimes;
NUtilVector<uint32_t> gPumpPlatformTimes;
// A key's press timed by the platform, as the platform stamped it and as it was placed on our clock. Its
// release is placed by its distance from the press: the offset learnt between the two pumps moves (a pump
// with a smaller lateness lowers it at once, slow pumps raise it a millisecond each), and mapped on its own
// the release would shorten or lengthen the press by as much (a 40 ms tap on a loaded machine was read as
// a press and release in one instant).
struct PlatformPress {
    bool held = false;
    uint32_t platform = 0;
    uint32_t placed = 0;
};
PlatformPress gPlatformPresses[NButtonLatch::kKeyCount];
// How far after the pump that takes it a release kept at its press's distance may be placed: as far as the
// offset fell since the press, which a sane platform clock keeps to a few frames.
constexpr uint32_t kMostReleaseAheadMs = 250;

void ForgetButtons() {
    gFrameButtons.Clear();
    gStepButtons.Clear();
    std::memset(gReaderKeys, 0, sizeof(gReaderKeys));
    gReaderMouseButtons = 0;
    for (PlatformPress& press : gPlatformPresses) press = PlatformPress();
}

// A key event stamped by the platform at its time, placed on our clock at now's pump.
uint32_t PlacePlatformKey(int scancode, bool down, uint32_t time, uint32_t now) {
    uint32_t const placed = gKeyTimes.Map(time);
    if (scancode < 0 || scancode >= NButtonLatch::kKeyCount) return placed;
    PlatformPress& press = gPlatformPresses[scancode];
    if (down) {
        if (!press.held) press = {true, time, placed};
        return placed;
    }
    if (!press.held) return placed;
    press.held = false;
    uint32_t const length = time - press.platform;
    if (static_cast<int32_t>(length) < 0) return placed;  // a release stamped before its press: as mapped
    uint32_t const kept = press.placed + length;
    uint32_t const latest = now + kMostReleaseAheadMs;
    return static_cast<int32_t>(kept - latest) > 0 ? latest : kept;
}

// A key (by scancode) or mouse button (by mask bit) changed at the time, for the frames and the steps.
void NoteButton(bool key, int index, bool down, uint32_t time) {
    for (NButtonLatch* latch : {&gFrameButtons, &gStepButtons}) {
        if (key) latch->NoteKey(index, down, time);
        else latch->NoteMouseButton(index, down, time);
    }
}

float ClampAxis01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// One motor's trapezoid at time t: rises to strength by attackEnd, holds to holdEnd, falls to 0 by releaseEnd.
float WaveStrength(float t, float created, float strength, float attackEnd, float holdEnd, float releaseEnd) {
    if (t < created || t >= releaseEnd) return 0.0f;
    if (t < attackEnd) return attackEnd > created ? strength * (t - created) / (attackEnd - created) : strength;
    if (t < holdEnd) return strength;
    return releaseEnd > holdEnd ? strength * (releaseEnd - t) / (releaseEnd - holdEnd) : 0.0f;
}

// A wave made at the clock: each motor rises over its attack, holds, then fades over its release.
NInputHandler::NRumbleWave MakeRumbleWave(float clock, float strength1, float attack1, float hold1, float release1, float strength2, float attack2, float hold2, float release2) {
    NInputHandler::NRumbleWave w;
    w.created = clock;
    w.strength1 = strength1;
    w.attackEnd1 = clock + attack1;
    w.holdEnd1 = w.attackEnd1 + hold1;
    w.releaseEnd1 = w.holdEnd1 + release1;
    w.strength2 = strength2;
    w.attackEnd2 = clock + attack2;
    w.holdEnd2 = w.attackEnd2 + hold2;
    w.releaseEnd2 = w.holdEnd2 + release2;
    return w;
}

}  // namespace

NInputHandler* NInputHandler::instance = nullptr;

NInputHandler::NInputHandler()
    : nextControllerIndex(0), restCaptureRequested(false), openControllerIndex(-1), activeDevice(-1), rumbleClock(0.0f), rumbleEnabled(false),
      mouseSensitivity(1.0f), frameTime(0.0f), invFrameTime(0.0f), frameTicks(0), previousFrameTicks(0), buttonsFromEvents(false), stepFraction(1.0f) {
    std::memset(keyCharacters, 0, sizeof(keyCharacters));
}

NInputHandler::~NInputHandler() { CloseHandles(); }

NInputHandler* NInputHandler::GetInstance() {
    if (instance == nullptr) instance = new NInputHandler();
    return instance;
}

NInputHandler* NInputHandler::PeekInstance() { return instance; }

void NInputHandler::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

void NInputHandler::SetKeyboardMouseReader(KeyboardMouseReader reader, void* user) {
    gKeyboardMouseReader = reader;
    gKeyboardMouseReaderUser = user;
    ForgetButtons();
}

void NInputHandler::SetTicksSource(TicksSource ticks) {
    TicksSource const source = ticks != nullptr ? ticks : &SDL_GetTicks;
    // Where the platform's clock lies on the old clock says nothing of where it lies on the new one.
    if (source != gTicksSource) {
        gKeyTimes.Reset();
        for (PlatformPress& press : gPlatformPresses) press = PlatformPress();
    }
    gTicksSource = source;
}

void NInputHandler::NoteKeyEvent(int scancode, bool down, uint32_t time) {
    if (gKeyboardMouseReader == nullptr) NoteButton(true, scancode, down, time);
}

void NInputHandler::NotePumpedKeys(PumpedKey const* keys, int count, uint32_t const* otherTimes, int timeCount) {
    gPumpPlatformTimes.setSize(0);
    for (int i = 0; keys != nullptr && i < count; ++i) {
        if (keys[i].platformTime) gPumpPlatformTimes.push(keys[i].time);
    }
    for (int i = 0; otherTimes != nullptr && i < timeCount; ++i) gPumpPlatformTimes.push(otherTimes[i]);
    uint32_t const now = gTicksSource();
    gKeyTimes.LearnPump(gPumpPlatformTimes.data, static_cast<int>(gPumpPlatformTimes.count), now);
    for (int i = 0; keys != nullptr && i < count; ++i) {
        PumpedKey const& key = keys[i];
        // A release without the platform's time ends the press all the same.
        if (!key.platformTime && !key.down && key.scancode >= 0 && key.scancode < NButtonLatch::kKeyCount) gPlatformPresses[key.scancode].held = false;
        NoteKeyEvent(key.scancode, key.down, key.platformTime ? PlacePlatformKey(key.scancode, key.down, key.time, now) : key.time);
    }
}

void NInputHandler::NoteMouseButtonEvent(int button, bool down, uint32_t time) {
    // SDL numbers the buttons from 1 and gives button n the mask bit n - 1.
    if (gKeyboardMouseReader == nullptr) NoteButton(false, button - 1, down, time);
}

bool NInputHandler::InitInputDevices(SDL_Window* window, bool relativeMouse) {
    LogLine("InitInputDevices");
    // A short press at a few frames a second is timed by the platform's own key times where it gives them.
    if (EnablePlatformKeyTimes()) LogLine("Key presses are timed by the platform's own key times");
    SetMouseMode(window, relativeMouse, relativeMouse);
    // A device left open from before would go on being read while no device is active.
    CloseDevice();
    LogLine("Enumerate joysticks");
    devices = EnumJoysticks();
    return true;
}

void NInputHandler::SetMouseMode(SDL_Window* window, bool relative, bool hideCursor) {
    (void)window;  // SDL's relative mode applies to the focused window
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(hideCursor ? SDL_DISABLE : SDL_ENABLE);
}

int NInputHandler::NextControllerIndex() {
    if (nextControllerIndex < 0 || nextControllerIndex >= kMaxControllers) return -1;
    return nextControllerIndex++;
}

NHashedString NInputHandler::MakeDeviceKey(uint16_t vendorId, uint16_t productId, int controllerIndex) {
    int const shownIndex = controllerIndex < 0 ? kRawJoystickKeyIndex : controllerIndex;
    return NHashedString(FormatString("%04x%04x_%02x", vendorId, productId, shownIndex).text);
}

void NInputHandler::IdentifyDevice(AvailableEnumedJoystick& entry, uint16_t vendorId, uint16_t productId, NInputHandler* indexSource) {
    // A device that reports no ids at all is taken for a Microsoft pad of unknown model.
    if (vendorId == 0 && productId == 0) vendorId = kVendorMicrosoft;
    if (vendorId == kVendorSony) {
        entry.controllerIndex = -1;
        entry.glyphFamily = NHashedString("ps");
        if (productId == kProductDualShock4) entry.model = NHashedString("DualShock4");
        else if (productId == kProductDualShock3) entry.model = NHashedString("DualShock3");
        else entry.model = NHashedString();
    } else if (vendorId == kVendorMicrosoft) {
        char const* model = nullptr;
        if (productId == 0) model = "XboxUnk";
        else if (productId == kProductXbox360 || productId == kProductXbox360Wireless) model = "Xbox360";
        else if (productId == kProductXboxOne || productId == kProductXboxOne2015 || productId == kProductXboxOneElite) model = "XboxOne";
        if (model != nullptr) {
            entry.controllerIndex = indexSource != nullptr ? indexSource->NextControllerIndex() : -1;
            entry.glyphFamily = NHashedString("xbox");
            entry.model = NHashedString(model);
        }
    }
    entry.vendorId = vendorId;
    entry.productId = productId;
    entry.deviceKey = MakeDeviceKey(vendorId, productId, entry.controllerIndex);
}

NUtilVector<AvailableEnumedJoystick> NInputHandler::EnumJoysticks() {
    LogLine("EnumJoysticks");
    nextControllerIndex = 0;
    NUtilVector<AvailableEnumedJoystick> list;
    int const count = SDL_NumJoysticks();
    for (int j = 0; j < count; ++j) {
        SDL_Joystick* const joystick = SDL_JoystickOpen(j);
        if (joystick == nullptr) continue;
        AvailableEnumedJoystick entry;
        if (SDL_IsGameController(j)) entry.glyphFamily = NHashedString("xbox");
        // The name comes from the device's firmware; kept as plain text.
        char const* const name = SDL_JoystickName(joystick);
        entry.name = NHashedString(NInputTranslator::CleanDeviceName(name, name != nullptr ? static_cast<int>(std::strlen(name)) : 0).text);
        // SDL reports the USB ids directly; its identifier's byte layout differs between versions and platforms.
        IdentifyDevice(entry, SDL_JoystickGetDeviceVendor(j), SDL_JoystickGetDeviceProduct(j), this);
        entry.sdlDeviceIndex = j;
        list.push(entry);
        SDL_JoystickClose(joystick);
    }
    return list;
}

void NInputHandler::CloseHandles() {
    if (gOpenController != nullptr) SDL_GameControllerClose(gOpenController);
    if (gOpenJoystick != nullptr) SDL_JoystickClose(gOpenJoystick);
    gOpenController = nullptr;
    gOpenJoystick = nullptr;
}

void NInputHandler::CloseDevice() {
    activeDevice = -1;
    openControllerIndex = -1;
    CloseHandles();
}

void NInputHandler::SelectDevice(int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= devices.count) {
        CloseDevice();
        return;
    }
    activeDevice = index;
    AvailableEnumedJoystick const& entry = devices[static_cast<uint32_t>(index)];
    int const sdlIndex = entry.sdlDeviceIndex >= 0 ? entry.sdlDeviceIndex : index;
    if (entry.controllerIndex < 0) {
        if (gOpenController != nullptr) SDL_GameControllerClose(gOpenController);
        gOpenController = nullptr;
        if (gOpenJoystick != nullptr) SDL_JoystickClose(gOpenJoystick);
        gOpenJoystick = SDL_JoystickOpen(sdlIndex);
        openControllerIndex = -1;
        restCaptureRequested = true;
    } else {
        if (gOpenJoystick != nullptr) SDL_JoystickClose(gOpenJoystick);
        gOpenJoystick = nullptr;
        if (gOpenController != nullptr) SDL_GameControllerClose(gOpenController);
        gOpenController = SDL_GameControllerOpen(sdlIndex);
        openControllerIndex = entry.controllerIndex;
    }
}

void NInputHandler::SelectDefaultDevice() {
    if (devices.count > 0) SelectDevice(0);
}

void NInputHandler::SelectDeviceByKey(char const* key, bool* notFound) {
    if (key == nullptr || key[0] == '\0') return;
    for (uint32_t i = 0; i < devices.count; ++i) {
        if (NString(devices[i].deviceKey).EqualsNoCase(key)) {
            SelectDevice(static_cast<int>(i));
            return;
        }
    }
    if (notFound != nullptr) *notFound = true;
}

void NInputHandler::SelectDeviceByName(char const* name) {
    if (name == nullptr || name[0] == '\0') return;
    for (uint32_t i = 0; i < devices.count; ++i) {
        if (NString(devices[i].name).EqualsNoCase(name)) {
            SelectDevice(static_cast<int>(i));
            return;
        }
    }
}

AvailableEnumedJoystick const* NInputHandler::GetActiveDevice() const {
    if (activeDevice < 0 || static_cast<uint32_t>(activeDevice) >= devices.count) return nullptr;
    return &devices[static_cast<uint32_t>(activeDevice)];
}

NString NInputHandler::GetActiveDeviceName() const {
    AvailableEnumedJoystick const* const device = GetActiveDevice();
    return device != nullptr ? device->GetProductName() : NString();
}

NHashedString NInputHandler::GetActiveDeviceKey() const {
    AvailableEnumedJoystick const* const device = GetActiveDevice();
    return device != nullptr ? device->deviceKey : gEmptyHashedString;
}

NDeviceIdentifier NInputHandler::GetActiveDeviceIdentifier() const {
    AvailableEnumedJoystick const* const device = GetActiveDevice();
    return device != nullptr ? device->GetIdentifier() : NDeviceIdentifier();
}

bool NInputHandler::IsRawJoystickOpen() const { return openControllerIndex < 0 && gOpenJoystick != nullptr; }

void NInputHandler::ResolveGlyphFamily(NHashedString& family) const {
    AvailableEnumedJoystick const* const device = GetActiveDevice();
    if (device == nullptr) return;
    // Hashed names ignore case, so "Xbox" also stands for "xbox".
    static NHashedString const xbox("Xbox");
    static NHashedString const gen("Gen");
    static NHashedString const ps("PS");
    if (family == xbox || family == gen || family == ps) family = device->glyphFamily;
}

void NInputHandler::Update(float dt) {
    frameTime = dt;
    invFrameTime = dt > 0.0f ? 1.0f / dt : 0.0f;
    previous = current;
    previousFrameTicks = frameTicks;
    frameTicks = gTicksSource();
    if (static_cast<int32_t>(frameTicks - gLastFrameTicks) < 0) {
        ForgetButtons();
        gKeyTimes.Reset();
    }
    gLastFrameTicks = frameTicks;

    buttonsFromEvents = true;
    if (gKeyboardMouseReader != nullptr) {
        // The reader's keys and buttons count as changes made now, as events would: the fixed steps then
        // read them the same way, whichever frame they run in.
        gKeyboardMouseReader(current, gKeyboardMouseReaderUser);
        for (int k = 0; k < CompleteInputState::kKeyCount; ++k) {
            if ((current.keys[k] != 0) != (gReaderKeys[k] != 0)) NoteButton(true, k, current.keys[k] != 0, frameTicks);
            gReaderKeys[k] = current.keys[k];
        }
        uint32_t const changed = current.mouseButtons ^ gReaderMouseButtons;
        for (int bit = 0; bit < NButtonLatch::kMouseButtonCount; ++bit) {
            if ((changed & (1u << bit)) != 0) NoteButton(false, bit, (current.mouseButtons & (1u << bit)) != 0, frameTicks);
        }
        gReaderMouseButtons = current.mouseButtons;
    } else {
        int x = 0;
        int y = 0;
        SDL_GetRelativeMouseState(&x, &y);
        current.mouseDeltaX = x;
        current.mouseDeltaY = y;
    }
    // SDL's own key and button state holds only where they are at the pump: a press and release between
    // two frames would leave no trace in it.
    gFrameButtons.Advance(frameTicks);
    gFrameButtons.CopyKeys(current.keys);
    current.mouseButtons = gFrameButtons.GetMouseButtons();

    if (gOpenJoystick != nullptr && openControllerIndex < 0) {
        int const axes = SDL_JoystickNumAxes(gOpenJoystick);
        int const buttons = SDL_JoystickNumButtons(gOpenJoystick);
        int const hats = SDL_JoystickNumHats(gOpenJoystick);
        int const balls = SDL_JoystickNumBalls(gOpenJoystick);
        current.joyAxes.setSize(axes > 0 ? static_cast<uint32_t>(axes) : 0);
        current.joyButtons.setSize(buttons > 0 ? static_cast<uint32_t>(buttons) : 0);
        current.joyHats.setSize(hats > 0 ? static_cast<uint32_t>(hats) : 0);
        current.joyBalls.setSize(balls > 0 ? static_cast<uint32_t>(balls) : 0);
        for (uint32_t i = 0; i < current.joyAxes.count; ++i) current.joyAxes[i] = SDL_JoystickGetAxis(gOpenJoystick, static_cast<int>(i));
        for (uint32_t i = 0; i < current.joyButtons.count; ++i) current.joyButtons[i] = SDL_JoystickGetButton(gOpenJoystick, static_cast<int>(i));
        for (uint32_t i = 0; i < current.joyHats.count; ++i) current.joyHats[i] = SDL_JoystickGetHat(gOpenJoystick, static_cast<int>(i));
        for (uint32_t i = 0; i < current.joyBalls.count; ++i) {
            int dx = 0;
            int dy = 0;
            SDL_JoystickGetBall(gOpenJoystick, static_cast<int>(i), &dx, &dy);
            current.joyBalls[i].dx = dx;
            current.joyBalls[i].dy = dy;
        }
    } else {
        current.joyAxes.setSize(0);
        current.joyButtons.setSize(0);
        current.joyHats.setSize(0);
        current.joyBalls.setSize(0);
    }

    if (openControllerIndex >= 0) {
        current.padAxes.setSize(CompleteInputState::kPadAxisCount);
        current.padButtons.setSize(CompleteInputState::kPadButtonCount);
        // A controller that failed to open reads as one at rest.
        for (int i = 0; i < CompleteInputState::kPadAxisCount; ++i) {
            current.padAxes[static_cast<uint32_t>(i)] = gOpenController != nullptr ? SDL_GameControllerGetAxis(gOpenController, static_cast<SDL_GameControllerAxis>(i)) : 0;
        }
        for (int i = 0; i < CompleteInputState::kPadButtonCount; ++i) {
            current.padButtons[static_cast<uint32_t>(i)] = gOpenController != nullptr ? SDL_GameControllerGetButton(gOpenController, static_cast<SDL_GameControllerButton>(i)) : 0;
        }
    } else {
        current.padAxes.setSize(0);
        current.padButtons.setSize(0);
    }

    // The frame in which the timer runs out leaves it below 0 by as much as it ran over, which the repeat
    // takes off the next interval: the repeats fall every interval from the press at any frame length, not
    // an interval after the frame that took each one (every 56 ms at 144 frames a second for 50 ms). One
    // that ran out before and was not taken stands at 0.
    current.keyRepeatTimer = current.keyRepeatTimer > 0.0f ? current.keyRepeatTimer - dt : 0.0f;

    if (dt > 0.0f) {
        if (static_cast<float>(rumbleClockSum) != rumbleClock) rumbleClockSum = static_cast<double>(rumbleClock);
        rumbleClockSum += static_cast<double>(dt);
        rumbleClock = static_cast<float>(rumbleClockSum);
    }
    UpdateRumble();
}

void NInputHandler::AdvanceFixedStep() {
    stepPrevious = stepCurrent;
    stepCurrent = current;
    if (!buttonsFromEvents) return;
    float fraction = stepFraction;
    if (!(fraction >= 0.0f)) fraction = 0.0f;  // NaN too
    if (fraction > 1.0f) fraction = 1.0f;
    uint32_t const span = frameTicks - previousFrameTicks;
    gStepButtons.Advance(previousFrameTicks + static_cast<uint32_t>(static_cast<float>(span) * fraction + 0.5f));
    gStepButtons.CopyKeys(stepCurrent.keys);
    stepCurrent.mouseButtons = gStepButtons.GetMouseButtons();
}

void NInputHandler::CaptureRestState() {
    if (!restCaptureRequested) return;
    restCaptureRequested = false;
    rest = current;
    for (uint32_t i = 0; i < rest.joyAxes.count; ++i) {
        int const v = rest.joyAxes[i];
        if (v >= kRestSnapThreshold) rest.joyAxes[i] = kAxisMax;
        else if (v <= -kRestSnapThreshold) rest.joyAxes[i] = kAxisMin;
        else rest.joyAxes[i] = 0;
    }
}

void NInputHandler::ApplyDeviceQuirks() {
    AvailableEnumedJoystick const* const device = GetActiveDevice();
    if (device == nullptr || openControllerIndex >= 0) return;
    if (device->vendorId != kVendorSony || device->productId != kProductDualShock4) return;
    for (uint32_t button : kDualShock4TriggerButtons) {
        if (button < current.joyButtons.count) current.joyButtons[button] = 0;
    }
    for (uint32_t axis : kDualShock4TriggerAxes) {
        if (axis < rest.joyAxes.count) rest.joyAxes[axis] = kAxisMin;
    }
}

bool NInputHandler::isKeyRepeating(int scancode) {
    if (scancode < 0 || scancode >= CompleteInputState::kKeyCount) return false;
    if (current.keys[scancode] == 0) return false;
    if (previous.keys[scancode] == 0) {
        current.repeatKey = static_cast<uint8_t>(scancode);
        current.keyRepeatTimer = kKeyRepeatDelay;
        return true;
    }
    if (current.repeatKey == scancode && current.keyRepeatTimer <= 0.0f) {
        current.keyRepeatTimer += kKeyRepeatInterval;  // less what the timer ran over
        return true;
    }
    return false;
}

uint8_t NInputHandler::GetKeyCharacter(int scancode, bool shift, bool capsLock) const {
    if (scancode < 0 || scancode >= CompleteInputState::kKeyCount) return 0;
    return keyCharacters[scancode][(shift ? 1 : 0) + (capsLock ? 2 : 0)];
}

bool NInputHandler::IsMouseButtonDown(CompleteInputState const& state, int index) {
    // Bindings number the buttons 0 left, 1 right, 2 middle; SDL's mask has middle before right.
    int bit = index;
    if (index == 1) bit = SDL_BUTTON_RIGHT - 1;
    else if (index == 2) bit = SDL_BUTTON_MIDDLE - 1;
    if (bit < 0 || bit >= 32) return false;
    return (state.mouseButtons & (1u << bit)) != 0;
}

void NInputHandler::AddRumbleWave(float strength1, float attack1, float hold1, float release1, float strength2, float attack2, float hold2, float release2) {
    waves.push(MakeRumbleWave(rumbleClock, strength1, attack1, hold1, release1, strength2, attack2, hold2, release2));
}

void NInputHandler::StartNamedRumble(NHashedString name, float strength1, float attack1, float strength2, float attack2) {
    // Held until stopped: the release starts only when StopNamedRumble sets it.
    namedWaves.insert(MakeRumbleWave(rumbleClock, strength1, attack1, kEndlessRumble, 0.0f, strength2, attack2, kEndlessRumble, 0.0f), name);
}

void NInputHandler::StopNamedRumble(NHashedString name, float hold1, float release1, float hold2, float release2) {
    NUtilMap<NRumbleWave, NHashedString>::Node* const node = namedWaves.find(name);
    if (node == nullptr) return;
    NRumbleWave& w = node->value;
    w.created = 0.0f;
    w.attackEnd1 = 0.0f;
    w.attackEnd2 = 0.0f;
    w.holdEnd1 = rumbleClock + hold1;
    w.releaseEnd1 = w.holdEnd1 + release1;
    w.holdEnd2 = rumbleClock + hold2;
    w.releaseEnd2 = w.holdEnd2 + release2;
}

void NInputHandler::ClearRumbleWaves() { waves.setSize(0); }

void NInputHandler::ExpireRumbleWaves() {
    if (openControllerIndex < 0) return;
    for (uint32_t i = 0; i < waves.count;) {
        if (rumbleClock > waves[i].releaseEnd1 && rumbleClock > waves[i].releaseEnd2) waves.erase(i, 1);
        else ++i;
    }
    typedef NUtilMap<NRumbleWave, NHashedString>::Iter Iter;
    for (Iter it(namedWaves); it.valid(); it.next()) {
        NRumbleWave const& w = it.node->value;
        if (rumbleClock > w.releaseEnd1 && rumbleClock > w.releaseEnd2) namedWaves.removeAndStepBack(it);
    }
}

void NInputHandler::GetRumbleStrengths(float& motor1, float& motor2) const {
    motor1 = 0.0f;
    motor2 = 0.0f;
    auto add = [&](NRumbleWave const& w) {
        motor1 += WaveStrength(rumbleClock, w.created, w.strength1, w.attackEnd1, w.holdEnd1, w.releaseEnd1);
        motor2 += WaveStrength(rumbleClock, w.created, w.strength2, w.attackEnd2, w.holdEnd2, w.releaseEnd2);
    };
    for (uint32_t i = 0; i < waves.count; ++i) add(waves[i]);
    typedef NUtilMap<NRumbleWave, NHashedString>::Iter Iter;
    for (Iter it(namedWaves); it.valid(); it.next()) add(it.node->value);
    motor1 = ClampAxis01(motor1);
    motor2 = ClampAxis01(motor2);
}

void NInputHandler::UpdateRumble() {
    if (!rumbleEnabled || gOpenController == nullptr) return;
    float m1 = 0.0f;
    float m2 = 0.0f;
    GetRumbleStrengths(m1, m2);
    // Each call holds the motors until the next frame refreshes them; a quarter second covers a stalled frame.
    constexpr Uint32 kRumbleHoldMs = 250;
    SDL_GameControllerRumble(gOpenController, static_cast<Uint16>(m1 * 65535.0f), static_cast<Uint16>(m2 * 65535.0f), kRumbleHoldMs);
}
