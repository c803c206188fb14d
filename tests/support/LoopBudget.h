#pragma once
// How long a test that runs passes of the program's loop waits for something before it calls the wait
// failed. Things the program does wait on its clock (fades, title cards, staged sequences, the music's
// pause, a menu taking presses again), so a count of passes alone is no budget: a fast machine runs a small
// window at thousands of passes a second and spends a count in a blink, a slow one at a hundred. A wait of
// N passes therefore lasts until the loop has run at least N passes and the program's frame clock has run at
// least N sixtieths of a second, whichever comes later: a pass of a fixed 1/60 s frame meets both together,
// a fast machine's passes are bounded by the clock, a slow machine's by the count. The frame clock is the sum
// of the frames' lengths (the timer's, or the fixed frame a test sets), which stands still while the
// start-up still hitches; should it stand still for a minute of real time, the wait ends.

#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "NBaseGame.h"

namespace test_support {

// The frames of 1/60 s a budget of passes is reckoned in.
constexpr double kBudgetFrameSeconds = 1.0 / 60.0;

// The real time the program's clock may stand still before a wait ends whatever its budget: the clock
// stopped for good (the start-up's hitches hold it for a few seconds at most).
constexpr double kFrozenClockSeconds = 60.0;

class LoopBudget {
public:
    LoopBudget(NBaseGame const& game, int passes) : game(game), passes(passes), clockAtStart(game.engineTime), lastClock(game.engineTime) {}

    // Counts one pass run.
    void Count() { ++run; }
    // True while the wait may go on.
    bool Left() {
        if (game.engineTime != lastClock) {
            lastClock = game.engineTime;
            lastMove = std::chrono::steady_clock::now();
        }
        if (run < passes) return true;
        double const clock = static_cast<double>(game.engineTime) - static_cast<double>(clockAtStart);
        if (clock >= passes * kBudgetFrameSeconds) return false;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - lastMove).count() < kFrozenClockSeconds;
    }
    int Passes() const { return run; }

private:
    NBaseGame const& game;
    int const passes;
    int run = 0;
    float const clockAtStart;
    float lastClock;
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
};

// Passes of the game's loop (with the pause after each that the caller gives, in milliseconds) until done
// answers true or a budget of that many passes is spent; whether done answered true.
template <typename Game, typename Condition>
bool RunPassesUntil(Game& game, Condition&& done, int passes, uint32_t pauseMs) {
    LoopBudget budget(game, passes);
    while (budget.Left()) {
        if (done()) return true;
        game.RunPass();
        if (pauseMs > 0) SDL_Delay(pauseMs);
        budget.Count();
    }
    return done();
}

}  // namespace test_support
