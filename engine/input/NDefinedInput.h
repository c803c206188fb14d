#pragma once
// One binding: a key, a mouse button, a half of a mouse axis, a joystick button, axis half or hat
// direction, or a game-controller button, stick half or trigger. Four 32-bit words; the third is an
// integer index for buttons and a float speed for axes (the speed's sign picks the half of the axis,
// its size scales the reading). Named controls hold lists of these, the bindings file and the device
// translations store them, and new-input detection produces them.

#include <cstdint>

#include "NHashedString.h"
#include "NUtilVector.h"

struct CompleteInputState;

class NDefinedInput {
public:
    // Kinds.
    static constexpr int32_t kKindNone = 0;  // the empty binding
    static constexpr int32_t kKindButton = 1;
    static constexpr int32_t kKindAxis = 2;

    // Button sources.
    static constexpr int32_t kButtonKey = 1;         // SDL scancode 0-255
    static constexpr int32_t kButtonMouse = 2;       // 0 left, 1 right, 2 middle, further buttons in SDL's bit order
    static constexpr int32_t kButtonJoystick = 3;    // raw joystick button number
    static constexpr int32_t kButtonController = 4;  // SDL game-controller button 0-14

    // Axis sources (the ones the engine names; the full table is in NDefinedInput.cpp).
    static constexpr int32_t kAxisMouseX = 1;
    static constexpr int32_t kAxisMouseY = 2;
    static constexpr int32_t kAxisMouseZ = 3;
    static constexpr int32_t kAxisJoyPosX = 4;
    static constexpr int32_t kAxisJoyPosY = 5;
    static constexpr int32_t kAxisJoyPosZ = 6;
    static constexpr int32_t kAxisJoyPosRotX = 7;
    static constexpr int32_t kAxisJoyPosRotY = 8;
    static constexpr int32_t kAxisJoyPosRotZ = 9;
    static constexpr int32_t kAxisJoyVelX = 11;
    static constexpr int32_t kAxisJoyVelY = 12;
    static constexpr int32_t kAxisJoyVelRotX = 14;
    static constexpr int32_t kAxisJoyVelRotY = 15;
    static constexpr int32_t kAxisJoyAccX = 18;
    static constexpr int32_t kAxisJoyAccY = 19;
    static constexpr int32_t kAxisJoyAccRotX = 21;
    static constexpr int32_t kAxisJoyAccRotY = 22;
    static constexpr int32_t kAxisJoyPOVHatX = 32;
    static constexpr int32_t kAxisJoyPOVHatY = 33;
    static constexpr int32_t kAxisXboxLSX = 34;
    static constexpr int32_t kAxisXboxLSY = 35;
    static constexpr int32_t kAxisXboxRSX = 36;
    static constexpr int32_t kAxisXboxRSY = 37;
    static constexpr int32_t kAxisXboxLT = 38;
    static constexpr int32_t kAxisXboxRT = 39;
    static constexpr int32_t kAxisSourceCount = 40;  // axis sources run 1-39

    // Device categories.
    static constexpr int32_t kCategoryNone = 0;
    static constexpr int32_t kCategoryKeyboardMouse = 1;
    static constexpr int32_t kCategoryController = 2;
    static constexpr int32_t kCategoryJoystick = 3;

    // Stick and joystick axes: readings inside the dead zone count as rest, and the reading is full
    // from kAxisFull on (signed 16-bit units).
    static constexpr int32_t kAxisDeadZone = 8192;
    static constexpr int32_t kAxisFull = 30720;
    // Triggers on SDL's 0-32,767 scale: nothing up to kTriggerDeadZone, full from kTriggerFull on.
    static constexpr int32_t kTriggerDeadZone = 64;
    static constexpr int32_t kTriggerFull = 240;

    int32_t kind;  // kKindNone, kKindButton or kKindAxis
    int32_t source;
    union {
        int32_t index;  // buttons
        float speed;    // axes
    };
    float lastChange;  // game time at which the reading last changed while non-zero; never stored in files

    NDefinedInput() : kind(kKindNone), source(0), index(0), lastChange(0.0f) {}  // the empty binding (all zero)
    static NDefinedInput Button(int32_t source, int32_t index);  // {1, source, index, 0}
    static NDefinedInput Axis(int32_t source, float speed);      // {2, source, speed, 0}

    // The third word as stored (index or the float's bits), and back.
    uint32_t GetRawValue() const;
    void SetRawValue(uint32_t bits);
    bool IsZero() const;  // all four words zero

    // The reading on state S with rest state R (raw joystick axes are read relative to R). Uses the input
    // handler's open-controller index, frame rate and mouse sensitivity. Sets active when non-zero and
    // mouseDriven when a mouse-motion source moved; never clears either.
    float Evaluate(CompleteInputState const& state, CompleteInputState const& rest, bool& active, bool& mouseDriven) const;

    // Sum of the list's readings on the handler's current (or previous) state, unclamped. Clears active and
    // mouseDriven first. A binding reading non-zero that differs from its previous-state reading (only when
    // usePrevious is clear) sets category to its own and its lastChange to time.
    static float EvaluateList(NUtilVector<NDefinedInput>& list, bool usePrevious, bool& active, bool& mouseDriven, int32_t& category, float time);
    // The same on the state now, with before as the state of the previous read.
    static float EvaluateList(NUtilVector<NDefinedInput>& list, CompleteInputState const& now, CompleteInputState const& before, bool& active,
                              bool& mouseDriven, int32_t& category, float time);
    static float EvaluateListDelta(NUtilVector<NDefinedInput> const& list);  // sum on current minus sum on previous

    int32_t GetCategory() const;  // kCategory*; 0 for the empty binding and bad sources
    // Same kind; buttons: same source and index; axes: same source and same sign of speed (-1, 0, +1).
    static bool IsSameBinding(NDefinedInput const& a, NDefinedInput const& b);

    // The binding's name ("ZLTM_Key%d", "MouseX(+)", "Bad button %d"...) and family ("Keyboard", "Mouse",
    // "Joystick", "Xbox"); family is left unchanged for bad sources.
    NHashedString GetName(NHashedString& family) const;
    // As the player knows it: mapped back through the active device's translations first. Sets
    // isDeviceInput (never clears it) for joystick and controller inputs.
    void GetDisplayName(NHashedString& name, NHashedString& family, bool& isDeviceInput) const;

    // Among the list, the binding of that category changed most recently; the first binding when none
    // has the category, and the empty binding for an empty list.
    static NDefinedInput PickBindingForCategory(NUtilVector<NDefinedInput> const& list, int32_t category);

    // The direction of an SDL hat value (x right, y down); (0, 0) for centred and unknown values.
    static void GetHatDirection(int32_t hatValue, float& x, float& y);
};

static_assert(sizeof(NDefinedInput) == 16, "a binding is four 32-bit words");
