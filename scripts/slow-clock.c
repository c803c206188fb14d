// Preloaded into a test run, slows the program's clocks to VORK_CLOCK_RATE of real time (0.0625 unless
// set): SDL's performance counter and its millisecond ticks, which the game's timer and the input
// handler read. Every pass then meets as many passes per second of the program's clock as a machine that
// many times faster would: a wait the tests count in passes while the program waits on its clock fails
// here first. scripts/test-fast-machine builds it and runs the tests under it. SDL's own calls inside its
// library (the stamps of the events it queues) are not slowed, so what comes from the X server at its
// real pace (keys typed by the server, a press held so many real milliseconds) is not a fast machine's.
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

static double rate = -1.0;
static uint64_t start = 0;

static uint64_t NowNanos(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000ull + (uint64_t)t.tv_nsec;
}

// A second in, so that nothing reads a clock at zero.
static uint64_t SlowNanos(void) {
    if (rate < 0.0) {
        char const* const text = getenv("VORK_CLOCK_RATE");
        double const asked = text != NULL ? atof(text) : 0.0625;
        rate = asked > 0.0 && asked <= 1.0 ? asked : 0.0625;
        start = NowNanos();
    }
    return (uint64_t)((double)(NowNanos() - start) * rate) + 1000000000ull;
}

uint64_t SDL_GetPerformanceFrequency(void) { return 1000000000ull; }
uint64_t SDL_GetPerformanceCounter(void) { return SlowNanos(); }
uint32_t SDL_GetTicks(void) { return (uint32_t)(SlowNanos() / 1000000ull); }
uint64_t SDL_GetTicks64(void) { return SlowNanos() / 1000000ull; }
