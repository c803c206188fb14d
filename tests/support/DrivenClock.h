#pragma once
// The program's clocks driven by a test: the game's timer (frame lengths, hence fixed steps) and the input
// handler's millisecond clock (what a frame's steps read the keys against) move only when the test moves
// them, and together. Keys pushed on it are stamped with the time they come at, as SDL stamps events, and
// go through SDL's queue and the program's own pump. Passes of the loop run between moves then meet frames
// of exactly the length asked for and keys at exactly their times inside them, however busy the machine:
// a 40 ms tap is 40 ms of the program's time, never what a late-woken thread made of it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "NInputHandler.h"
#include "NPlatformTimer.h"
#include "NTimer.h"

namespace test_support {

// The driven clock's reading in nanoseconds and SDL's milliseconds at the moment it took over. Atomic:
// the music thread reads the game's timer too.
inline std::atomic<uint64_t> gDrivenNanos{0};
inline std::atomic<uint64_t> gDrivenNanosAtStart{0};
inline std::atomic<uint32_t> gDrivenTicksAtStart{0};

inline uint64_t DrivenCounter() { return gDrivenNanosAtStart.load() + gDrivenNanos.load(); }
inline uint64_t DrivenFrequency() { return 1000000000ull; }
inline uint32_t DrivenTicksAfter(uint64_t nanos) { return gDrivenTicksAtStart.load() + static_cast<uint32_t>(nanos / 1000000ull); }
inline uint32_t DrivenTicks() { return DrivenTicksAfter(gDrivenNanos.load()); }

// Takes both clocks over from where they stand, so that nothing sees time go back, and gives them back to
// SDL when it goes. One at a time, once the program is up.
class DrivenClock {
public:
    DrivenClock() {
        unsigned __int128 const count = NTimer::ReadCounter();
        gDrivenNanosAtStart = static_cast<uint64_t>(count * 1000000000u / NTimer::ReadCounterFrequency());
        gDrivenTicksAtStart = SDL_GetTicks();
        gDrivenNanos = 0;
        NTimer::SetCounterSource(&DrivenCounter, &DrivenFrequency);
        NInputHandler::SetTicksSource(&DrivenTicks);
    }
    ~DrivenClock() {
        InstallSDLCounterSource();
        NInputHandler::SetTicksSource(nullptr);
    }
    DrivenClock(DrivenClock const&) = delete;
    DrivenClock& operator=(DrivenClock const&) = delete;

    void Advance(double seconds) { gDrivenNanos += Nanos(seconds); }
    double Seconds() const { return static_cast<double>(gDrivenNanos.load()) * 1e-9; }

    // Pushes a key going down or up as come at that time (seconds on this clock); false (with SDL's reason
    // in SDL_GetError) when the queue refused it. SDL_PushEvent would stamp it with SDL's own clock.
    static bool PushKey(SDL_Scancode scancode, bool down, double at) {
        SDL_Event event;
        SDL_zero(event);
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.timestamp = DrivenTicksAfter(Nanos(at));
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        return SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0) == 1;
    }

private:
    static uint64_t Nanos(double seconds) { return seconds > 0.0 ? static_cast<uint64_t>(std::llround(seconds * 1e9)) : 0; }
};

// A key going down or up at a time (seconds after its script starts).
struct TimedKey {
    double at;
    SDL_Scancode key;
    bool down;
};

// Keys played on a driven clock as a player's hands give them: each is pushed, stamped with its time, once
// the clock has reached it, so that the next pass's pump takes it wherever in that frame its time falls;
// two given the same time land in the same frame.
class KeyScript {
public:
    explicit KeyScript(DrivenClock const& clock) : clock(clock) {}
    // Starts the keys (in the order of their times) from the clock's present reading.
    void Start(std::vector<TimedKey> script) {
        keys = std::move(script);
        next = 0;
        start = clock.Seconds();
        failed = false;
    }
    // Pushes every key whose time the clock has reached; call before each pass's pump.
    void PushDue() {
        for (; next < keys.size() && start + keys[next].at <= clock.Seconds() + 1e-9; ++next) {
            if (!DrivenClock::PushKey(keys[next].key, keys[next].down, start + keys[next].at)) failed = true;
        }
    }
    bool Done() const { return next >= keys.size(); }
    bool Failed() const { return failed; }  // SDL's queue refused a key

private:
    DrivenClock const& clock;
    std::vector<TimedKey> keys;
    size_t next = 0;
    double start = 0.0;
    bool failed = false;
};

}  // namespace test_support
