#pragma once
// The input handler: owner of the raw input state. It keeps this frame's and the previous frame's
// snapshot of the keyboard, the relative mouse and the one open game device (a raw joystick or a game
// controller), the same pair as each fixed step reads it, the rest positions of the raw joystick's axes,
// the list of attached devices with their identification, and the rumble waves. Bindings read its states;
// new-input detection compares them. Main thread only.
//
// Keys and mouse buttons are taken from their events, which the application hands over as it pumps them,
// in the order and at the times they came: a press and its release that came between two reads are read
// as a press at the first read and a release at the next, and each fixed step of a frame that runs several
// sees the keys as they stood at its own share of the frame's time.

#include <cstdint>

#include "AvailableEnumedJoystick.h"
#include "CompleteInputState.h"
#include "NDeviceIdentifier.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

struct SDL_Window;
class NDefinedInput;

class NInputHandler {
public:
    // Two-motor force feedback as trapezoids; times are absolute on the handler's rumble clock.
    struct NRumbleWave {
        float created;      // clock when the wave was made
        float strength1;    // first motor
        float attackEnd1;
        float holdEnd1;
        float releaseEnd1;
        float strength2;    // second motor
        float attackEnd2;
        float holdEnd2;
        float releaseEnd2;

        NRumbleWave() : created(0), strength1(0), attackEnd1(0), holdEnd1(0), releaseEnd1(0), strength2(0), attackEnd2(0), holdEnd2(0), releaseEnd2(0) {}
    };

    // Fills the keyboard and mouse fields of the state (keys, mouse deltas, button mask) in place of SDL.
    typedef void (*KeyboardMouseReader)(CompleteInputState& state, void* user);
    typedef uint32_t (*TicksSource)();

    static constexpr int kMaxControllers = 4;            // Microsoft pads driven as game controllers; further ones are raw joysticks
    static constexpr float kKeyRepeatDelay = 0.25f;      // text-entry repeat: first repeat after this
    static constexpr float kKeyRepeatInterval = 0.05f;   // then every this
    static constexpr float kEndlessRumble = 86400.0f;    // a named wave holds for one day, standing for "until stopped"

    int32_t nextControllerIndex;   // next index handed to a game controller during enumeration
    bool restCaptureRequested;     // take a rest snapshot at the next CaptureRestState
    int32_t openControllerIndex;   // controller index of the open game controller; -1 for a raw joystick or none
    NUtilVector<AvailableEnumedJoystick> devices;  // result of the last enumeration
    int32_t activeDevice;          // index into devices of the open device; -1 for none
    CompleteInputState current;    // this frame
    CompleteInputState previous;   // last frame
    CompleteInputState stepCurrent;   // the running fixed step: this frame's state with keys and mouse buttons as they stood at the step
    CompleteInputState stepPrevious;  // the fixed step before it
    CompleteInputState rest;       // rest positions of the raw joystick's axes
    NUtilVector<NRumbleWave> waves;                     // anonymous rumble waves
    NUtilMap<NRumbleWave, NHashedString> namedWaves;    // named rumble waves
    float rumbleClock;             // seconds; the waves are timed against it
    bool rumbleEnabled;
    float mouseSensitivity;        // factor on mouse-motion bindings; 1.0 at construction
    float frameTime;               // dt of the last Update
    float invFrameTime;            // 1 / frameTime, 0 when frameTime <= 0
    uint32_t frameTicks;           // SDL's milliseconds at the last Update
    uint32_t previousFrameTicks;   // and at the one before
    bool buttonsFromEvents;        // an Update has taken keys and mouse buttons from their changes (false until then)
    // The running fixed step's share of the frame's time (0 at the last frame's read, 1 at this one's): the
    // application sets each step's place on the clock (1/n, 2/n ... 1 for a frame of n steps where the game
    // time is not the clock's); 1 outside them.
    float stepFraction;
    uint8_t keyCharacters[256][4]; // per scancode: plain, shift, caps lock, shift and caps lock; nothing fills it

    static NInputHandler* GetInstance();  // created on first use
    static NInputHandler* PeekInstance(); // the handler or null; never creates
    static void DestroyInstance();        // closes the open device and deletes the handler; nothing when there is none

    // Sets relative mouse mode (cursor shown exactly when it is off), forgets the active device and
    // enumerates the attached devices into devices; returns true.
    bool InitInputDevices(SDL_Window* window, bool relativeMouse);
    NUtilVector<AvailableEnumedJoystick> EnumJoysticks();  // a fresh list; joysticks SDL cannot open are left out
    void SelectDevice(int index);                         // opens that device; an index outside the list closes every device
    void SelectDefaultDevice();                           // the first device, when there is one
    void SelectDeviceByKey(char const* key, bool* notFound);  // first device whose key matches ignoring case; null/empty key does nothing
    void SelectDeviceByName(char const* name);            // first device whose name matches ignoring case
    void CloseDevice();                                   // no device active, both SDL handles closed

    NString GetActiveDeviceName() const;                  // product name of the active device; empty when none
    NHashedString GetActiveDeviceKey() const;             // key of the active device; the empty name when none
    NDeviceIdentifier GetActiveDeviceIdentifier() const;  // vendor and product of the active device; 0 when none
    AvailableEnumedJoystick const* GetActiveDevice() const;  // the active entry, or null
    void ResolveGlyphFamily(NHashedString& family) const; // "Xbox", "Gen", "PS" become the active device's family
    bool IsGameControllerOpen() const { return openControllerIndex >= 0; }
    bool IsRawJoystickOpen() const;                       // a raw joystick is open (no game controller)

    void Update(float dt);       // keeps the previous state and reads the new one
    // At a fixed step (the control configuration's fixed-step update calls it): keeps the step's previous
    // state and makes the new one, this frame's state with the keys and mouse buttons that came by the
    // step's share of the frame's time, stepFraction; before any Update, the frame's state as it is.
    void AdvanceFixedStep();
    // A key or mouse button (SDL's number: 1 left, 2 middle, 3 right ...) went down or up at time (SDL's
    // milliseconds). The application hands over every such event it pumps; a key's repeats change nothing.
    // Ignored while a keyboard and mouse reader is set.
    static void NoteKeyEvent(int scancode, bool down, uint32_t time);
    static void NoteMouseButtonEvent(int button, bool down, uint32_t time);
    // A key event as one pump took it: at SDL's time, or at the platform's own time of the key where the
    // platform gave one (NPlatformKeyTimes), which SDL's does not tell apart from the pump.
    struct PumpedKey {
        int scancode;
        bool down;
        uint32_t time;         // SDL's milliseconds, or the platform's when platformTime is set
        bool platformTime;
    };
    // Hands over the key events of one pump, in order, as NoteKeyEvent does. The platform's times are put
    // on the handler's clock together first (NKeyTimeMapper), so that they keep their distances; the
    // platform's times of the pump's other events (timeCount of them) help to place them. A release keeps
    // its distance from its press however the placing was learnt anew between their pumps.
    static void NotePumpedKeys(PumpedKey const* keys, int count, uint32_t const* otherTimes, int timeCount);
    void CaptureRestState();     // when requested: rest = current with the joystick axes snapped to their ends or centre
    void ApplyDeviceQuirks();    // per-model corrections (DualShock 4 triggers on a raw joystick)
    void SetMouseMode(SDL_Window* window, bool relative, bool hideCursor);
    bool isKeyRepeating(int scancode);  // text-entry key repeat: true on the press, after 0.25 s, then every 0.05 s
    uint8_t GetKeyCharacter(int scancode, bool shift, bool capsLock) const;  // 0 for scancodes outside 0-255
    int NextControllerIndex();   // 0, 1, 2, 3, then -1 until the next enumeration

    // An input that became active this frame as a binding, for rebinding; false (binding untouched) when none.
    bool DetectNewInput(NDefinedInput& out) const;

    // Whether the button's bit is set in the state's mask: index 1 tests the right button, 2 the middle one,
    // any other index its own bit (so 0 left, 1 right, 2 middle as bindings number them).
    static bool IsMouseButtonDown(CompleteInputState const& state, int index);

    // Rumble waves; nothing here drives a motor.
    void AddRumbleWave(float strength1, float attack1, float hold1, float release1, float strength2, float attack2, float hold2, float release2);
    void StartNamedRumble(NHashedString name, float strength1, float attack1, float strength2, float attack2);
    void StopNamedRumble(NHashedString name, float hold1, float release1, float hold2, float release2);  // nothing for an unknown name
    void ClearRumbleWaves();     // the anonymous waves only
    void ExpireRumbleWaves();    // drops waves past both release ends; only while a game controller is open
    void SetRumbleEnabled(bool enabled) { rumbleEnabled = enabled; }
    // The motors' strengths (0-1) now: the waves' trapezoids summed and clamped. The clock advances with
    // Update, which also sends these to an open game controller while rumble is enabled.
    void GetRumbleStrengths(float& motor1, float& motor2) const;

    void UpdateControllerState() {}  // hook before device initialisation; nothing on this platform
    void ToggleXInput(bool) {}       // hook after device initialisation; nothing on this platform

    // Test seam: when set, Update takes keyboard and mouse from the reader instead of SDL and the events
    // (null restores them): what it reads changed since the last Update counts as changed at that Update.
    // Either way every key and mouse button starts up again.
    static void SetKeyboardMouseReader(KeyboardMouseReader reader, void* user);
    // Test seam: the clock Update reads the frame's time from, in milliseconds on the clock that stamps the
    // key and button events (null restores SDL_GetTicks). A test that drives the game's clock drives this
    // one with it and stamps its events on it. A new clock forgets where the platform's key times lay on the
    // old one.
    static void SetTicksSource(TicksSource ticks);

    // Fills vendor, product, controller index, family, model and key from the USB ids (0/0 reads as
    // Microsoft, product 0); indexSource hands out the controller indexes (-1 for all when null).
    static void IdentifyDevice(AvailableEnumedJoystick& entry, uint16_t vendorId, uint16_t productId, NInputHandler* indexSource);
    static NHashedString MakeDeviceKey(uint16_t vendorId, uint16_t productId, int controllerIndex);  // "%04x%04x_%02x"

private:
    NInputHandler();
    ~NInputHandler();
    NInputHandler(NInputHandler const&) = delete;
    NInputHandler& operator=(NInputHandler const&) = delete;

    void CloseHandles();  // closes the SDL joystick and game controller, if open
    void UpdateRumble();  // sends the motors' strengths to the open game controller while enabled

    // rumbleClock as Update sums the frames into it, in double: a float sum of a fast machine's frames
    // (5,000 a second) stands still once past an hour, and a wave made then would hold its motors for good.
    // A clock that no longer reads as this sum was set by other code: the sum follows it.
    double rumbleClockSum = 0.0;

    static NInputHandler* instance;
};
