#pragma once
// One complete snapshot of the input devices for one frame: keyboard, relative mouse, the raw
// joystick's axes, buttons, hats and balls, and the game controller's axes and buttons. The vectors
// are sized to what the open device reports and are empty when no such device is open.

#include <cstdint>

#include "NUtilVector.h"

typedef int16_t ZLTMJoyAxisState;    // signed 16-bit axis reading
typedef uint8_t ZLTMJoyButtonState;  // 0 up, 1 down
typedef uint8_t ZLTMJoyHatState;     // SDL hat bits: 1 up, 2 right, 4 down, 8 left

struct ZLTMJoyBallState {
    int32_t dx;  // ball motion since the previous read
    int32_t dy;

    ZLTMJoyBallState() : dx(0), dy(0) {}
};

struct CompleteInputState {
    static constexpr int kKeyCount = 256;          // SDL scancodes 0-255 are kept
    static constexpr int kPadAxisCount = 6;        // left x, left y, right x, right y, left trigger, right trigger
    static constexpr int kPadButtonCount = 15;     // A, B, X, Y, back, guide, start, sticks, shoulders, pad

    uint8_t keys[kKeyCount];  // non-zero while the key is down, indexed by scancode
    uint8_t repeatKey;        // key whose text-entry repeat is being timed
    float keyRepeatTimer;     // seconds left before that key repeats
    int32_t mouseDeltaX;      // relative motion since the previous poll, in pixels
    int32_t mouseDeltaY;
    uint32_t mouseButtons;    // SDL button mask: bit 0 left, bit 1 middle, bit 2 right, then further buttons
    NUtilVector<ZLTMJoyAxisState> joyAxes;
    NUtilVector<ZLTMJoyButtonState> joyButtons;
    NUtilVector<ZLTMJoyHatState> joyHats;
    NUtilVector<ZLTMJoyBallState> joyBalls;
    NUtilVector<ZLTMJoyAxisState> padAxes;      // SDL controller axis order; triggers 0 to 32,767
    NUtilVector<ZLTMJoyButtonState> padButtons;  // SDL controller button order

    CompleteInputState();  // everything zero, vectors empty
    void Clear();          // back to everything zero and empty vectors
};
