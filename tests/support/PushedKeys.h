#pragma once
// Key presses pushed into SDL's event queue, for tests that drive the running program under a virtual
// display. SDL's own keyboard state follows only the platform's events, never pushed ones, so while the
// keys are watched the input handler reads the keys the pushed events left held.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "NInputHandler.h"

namespace test_support {

// The keys held as the pushed events left them.
inline uint8_t gPushedKeys[CompleteInputState::kKeyCount];
inline bool gWatchingPushedKeys = false;

inline int WatchPushedKey(void*, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) return 0;
    int const scancode = event->key.keysym.scancode;
    if (scancode >= 0 && scancode < CompleteInputState::kKeyCount) gPushedKeys[scancode] = event->type == SDL_KEYDOWN ? 1 : 0;
    return 0;
}

// A keyboard and mouse reader for the input handler that reads the keys held in the array given as its
// user pointer (kKeyCount bytes, 1 for held) and no mouse.
inline void ReadHeldKeys(CompleteInputState& state, void* keys) {
    std::memcpy(state.keys, keys, sizeof(state.keys));
    state.mouseButtons = 0;
    state.mouseDeltaX = 0;
    state.mouseDeltaY = 0;
}

// Releases every key, then has the input handler read the pushed keys. Call once SDL's events are up.
inline void WatchPushedKeys() {
    std::memset(gPushedKeys, 0, sizeof(gPushedKeys));
    if (gWatchingPushedKeys) return;
    SDL_AddEventWatch(&WatchPushedKey, nullptr);
    NInputHandler::SetKeyboardMouseReader(&ReadHeldKeys, gPushedKeys);
    gWatchingPushedKeys = true;
}

// Gives the input handler back its own reader; nothing when not watching.
inline void StopWatchingPushedKeys() {
    if (!gWatchingPushedKeys) return;
    SDL_DelEventWatch(&WatchPushedKey, nullptr);
    NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
    gWatchingPushedKeys = false;
}

// Pushes a key going down or up; false (with SDL's reason in SDL_GetError) when the queue refused it.
inline bool PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return SDL_PushEvent(&event) == 1;
}

// Keys tapped one at a time, as a player taps them: pressed in one pass of the program's loop and released
// in the next, so that each press reaches the menus as a new one.
class KeyTapper {
public:
    // Pushes the release of the key pressed last; true when there was one, and the pass is spent on it.
    bool ReleasePressedKey() {
        if (pressed == SDL_SCANCODE_UNKNOWN) return false;
        EXPECT_TRUE(PushKey(pressed, false)) << SDL_GetError();
        pressed = SDL_SCANCODE_UNKNOWN;
        return true;
    }
    // Pushes the key going down; the next ReleasePressedKey lets it go.
    void Press(SDL_Scancode key) {
        EXPECT_TRUE(PushKey(key, true)) << SDL_GetError();
        pressed = key;
    }

private:
    SDL_Scancode pressed = SDL_SCANCODE_UNKNOWN;
};

}  // namespace test_support
