// New-input detection for rebinding: the input that became active in this frame, as a binding. The
// binding menus and the glyph wizard call it once per frame while they wait for the player.

#include "NDefinedInput.h"
#include "NInputHandler.h"

namespace {

// Horizontal mouse motion of at least this many pixels in one frame counts as an input.
int32_t const kMouseMotionThreshold = 11;
// Mouse buttons 0-7 are scanned (the numbering of the bindings).
int const kDetectedMouseButtons = 8;
// A trigger counts once it passes its dead zone (64 on SDL's 0-32,767 scale).
int32_t const kTriggerPressed = 65;
// A stick or joystick axis counts once it is more than half-way out (of 32,768).
int32_t const kAxisHalfway = 16384;
// Raw joystick axes that have a binding source (sources 4-9, 11-16, 18-23, 25-30).
uint32_t const kDetectedJoystickAxes = 24;
// A hat component counts as pressed above this.
float const kHatPressed = 0.01f;

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
float DetectSignOf(int32_t v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
float DetectSignOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
float AbsF(float v) { return v < 0.0f ? -v : v; }

// The binding source of raw joystick axis n: the six axes of each family follow its slider-less run.
int32_t JoystickAxisSource(uint32_t axis) { return static_cast<int32_t>(NDefinedInput::kAxisJoyPosX + axis + axis / 6); }

// An axis of the previous state, 0 when that state did not have it (a device opened this frame).
int32_t PreviousAxis(NUtilVector<ZLTMJoyAxisState> const& axes, uint32_t index) { return index < axes.count ? axes[index] : 0; }

bool ButtonWentDown(NUtilVector<ZLTMJoyButtonState> const& now, NUtilVector<ZLTMJoyButtonState> const& before, uint32_t index) {
    bool const downNow = index < now.count && now[index] != 0;
    bool const downBefore = index < before.count && before[index] != 0;
    return downNow && !downBefore;
}

}  // namespace

bool NInputHandler::DetectNewInput(NDefinedInput& out) const {
    CompleteInputState const& now = current;
    CompleteInputState const& before = previous;
    bool found = false;
    NDefinedInput result;

    // Stage 1: keyboard and mouse.
    if (Abs(now.mouseDeltaX) >= kMouseMotionThreshold) {
        result = NDefinedInput::Axis(NDefinedInput::kAxisMouseX, DetectSignOf(now.mouseDeltaX));
        found = true;
    }
    for (int b = 0; !found && b < kDetectedMouseButtons; ++b) {
        if (IsMouseButtonDown(now, b) && !IsMouseButtonDown(before, b)) {
            result = NDefinedInput::Button(NDefinedInput::kButtonMouse, b);
            found = true;
        }
    }
    for (int k = 0; !found && k < CompleteInputState::kKeyCount; ++k) {
        if (now.keys[k] != 0 && before.keys[k] == 0) {
            result = NDefinedInput::Button(NDefinedInput::kButtonKey, k);
            found = true;
        }
    }

    if (IsGameControllerOpen()) {
        // Stage 2a: game controller. Its axis results replace a keyboard or mouse result.
        if (now.padAxes.count >= static_cast<uint32_t>(CompleteInputState::kPadAxisCount)) {
            uint32_t const leftTrigger = 4;
            uint32_t const rightTrigger = 5;
            bool axisFound = false;
            NDefinedInput axisResult;
            if (now.padAxes[leftTrigger] >= kTriggerPressed && PreviousAxis(before.padAxes, leftTrigger) < kTriggerPressed) {
                axisResult = NDefinedInput::Axis(NDefinedInput::kAxisXboxLT, 1.0f);
                axisFound = true;
            } else if (now.padAxes[rightTrigger] >= kTriggerPressed && PreviousAxis(before.padAxes, rightTrigger) < kTriggerPressed) {
                axisResult = NDefinedInput::Axis(NDefinedInput::kAxisXboxRT, 1.0f);
                axisFound = true;
            } else {
                for (uint32_t a = 0; !axisFound && a < 4; ++a) {
                    int32_t const v = now.padAxes[a];
                    if (Abs(v) > kAxisHalfway && Abs(PreviousAxis(before.padAxes, a)) <= kAxisHalfway) {
                        axisResult = NDefinedInput::Axis(NDefinedInput::kAxisXboxLSX + static_cast<int32_t>(a), DetectSignOf(v));
                        axisFound = true;
                    }
                }
            }
            if (axisFound) {
                result = axisResult;
                found = true;
            }
        }
        for (uint32_t b = 0; !found && b < static_cast<uint32_t>(CompleteInputState::kPadButtonCount); ++b) {
            if (ButtonWentDown(now.padButtons, before.padButtons, b)) {
                result = NDefinedInput::Button(NDefinedInput::kButtonController, static_cast<int32_t>(b));
                found = true;
            }
        }
    } else {
        // Stage 2b: raw joystick, read against the axes' rest positions.
        bool axisFound = false;
        for (uint32_t a = 0; !axisFound && a < kDetectedJoystickAxes && a < now.joyAxes.count; ++a) {
            if (a >= before.joyAxes.count) continue;
            int32_t const restValue = a < rest.joyAxes.count ? rest.joyAxes[a] : 0;
            int32_t const v = now.joyAxes[a];
            if (Abs(v - restValue) > kAxisHalfway && Abs(before.joyAxes[a] - restValue) <= kAxisHalfway) {
                // The sign is the raw value's, not the deflection's.
                result = NDefinedInput::Axis(JoystickAxisSource(a), DetectSignOf(v));
                axisFound = true;
            }
        }
        if (axisFound) found = true;
        if (!found && now.joyHats.count > 0 && before.joyHats.count > 0 && now.joyHats[0] != 0) {
            float x = 0.0f;
            float y = 0.0f;
            float px = 0.0f;
            float py = 0.0f;
            NDefinedInput::GetHatDirection(now.joyHats[0], x, y);
            NDefinedInput::GetHatDirection(before.joyHats[0], px, py);
            if (AbsF(x) > kHatPressed && AbsF(px) <= kHatPressed) {
                result = NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatX, DetectSignOf(x));
                found = true;
            } else if (AbsF(y) > kHatPressed && AbsF(py) <= kHatPressed) {
                result = NDefinedInput::Axis(NDefinedInput::kAxisJoyPOVHatY, DetectSignOf(y));
                found = true;
            }
        }
        uint32_t const buttons = now.joyButtons.count < before.joyButtons.count ? now.joyButtons.count : before.joyButtons.count;
        for (uint32_t b = 0; !found && b < buttons; ++b) {
            if (now.joyButtons[b] != 0 && before.joyButtons[b] == 0) {
                result = NDefinedInput::Button(NDefinedInput::kButtonJoystick, static_cast<int32_t>(b));
                found = true;
            }
        }
    }

    if (found) out = result;
    return found;
}
