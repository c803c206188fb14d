#pragma once
// The high-resolution timer behind frame times, log time stamps and timeouts. It reads a performance
// counter through a settable source: the core defaults to std::chrono::steady_clock (nanoseconds); the
// platform library installs SDL's counter at start-up, and a test installs its own to drive time by hand.

#include <cstdint>

typedef uint64_t (*NCounterFunc)();  // a counter reading, or the counter's ticks per second

class NTimer {
public:
    uint64_t StartCount;       // counter at the last reset, moved forward by paused spans
    uint64_t LastCount;        // counter at the last update
    double SecondsPerCount;    // 1 / counter frequency
    double Delta;              // seconds between the last two updates; 0 when paused at the last update
    bool bPaused;              // paused flag
    uint64_t PauseStartCount;  // counter when last paused
    uint64_t PauseEndCount;    // counter when last resumed

    NTimer();  // resets, so an unreset timer measures from its construction

    bool Reset();                  // starts over from the current counter; a running pause restarts with it; returns true
    void Update();                 // Delta = time since the last update (0 while paused); LastCount = now
    void SetPaused(bool paused);   // a pause's span never counts as elapsed; setting the state already held does nothing
    void TogglePause();            // SetPaused(!bPaused)
    float GetElapsedTime() const;  // seconds from the reset to the last update, pauses excluded; never negative

    // gTimer's elapsed time as of its last reset, update or pause change, for threads other than the main
    // thread (which owns gTimer and changes its fields every frame): any thread may call it.
    static float GetPublishedElapsedTime();

    // The counter source shared by every timer. Either pointer null restores the default (steady_clock).
    // Installed before timers are used (start-up or a test); reading it is safe from any thread.
    static void SetCounterSource(NCounterFunc counter, NCounterFunc frequency);
    static uint64_t ReadCounter();           // the source's current counter
    static uint64_t ReadCounterFrequency();  // the source's ticks per second (never 0)

private:
    void Publish() const;  // for gTimer only: stores the elapsed time GetPublishedElapsedTime answers
};

// The application's timer: reset by the start-up stages, updated once per frame by the main loop,
// and the clock of log time stamps.
extern NTimer gTimer;
