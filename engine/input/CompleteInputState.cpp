#include "CompleteInputState.h"

#include <cstring>

CompleteInputState::CompleteInputState() : repeatKey(0), keyRepeatTimer(0.0f), mouseDeltaX(0), mouseDeltaY(0), mouseButtons(0) {
    std::memset(keys, 0, sizeof(keys));
    // The vectors are refilled every frame; locked storage is reused instead of being shrunk and regrown.
    joyAxes.locked = true;
    joyButtons.locked = true;
    joyHats.locked = true;
    joyBalls.locked = true;
    padAxes.locked = true;
    padButtons.locked = true;
}

void CompleteInputState::Clear() {
    std::memset(keys, 0, sizeof(keys));
    repeatKey = 0;
    keyRepeatTimer = 0.0f;
    mouseDeltaX = 0;
    mouseDeltaY = 0;
    mouseButtons = 0;
    joyAxes.setSize(0);
    joyButtons.setSize(0);
    joyHats.setSize(0);
    joyBalls.setSize(0);
    padAxes.setSize(0);
    padButtons.setSize(0);
}
