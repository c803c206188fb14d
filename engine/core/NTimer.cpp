#include "NTimer.h"

#include <atomic>
#include <chrono>

namespace {

uint64_t SteadyClockCounter() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The default counter counts nanoseconds.
constexpr uint64_t kSteadyClockFrequency = 1000000000ull;

uint64_t SteadyClockFrequency() { return kSteadyClockFrequency; }

// Constant-initialised, so a global timer constructed before main already reads a valid source.
std::atomic<NCounterFunc> sCounter{&SteadyClockCounter};
std::atomic<NCounterFunc> sFrequency{&SteadyClockFrequency};

}  // namespace

NTimer gTimer;

void NTimer::SetCounterSource(NCounterFunc counter, NCounterFunc frequency) {
    if (counter == nullptr || frequency == nullptr) {
        counter = &SteadyClockCounter;
        frequency = &SteadyClockFrequency;
    }
    sFrequency.store(frequency);
    sCounter.store(counter);
}

uint64_t NTimer::ReadCounter() { return sCounter.load()(); }

uint64_t NTimer::ReadCounterFrequency() {
    uint64_t const frequency = sFrequency.load()();
    return frequency != 0 ? frequency : 1;  // a source without a frequency must not divide by zero
}

NTimer::NTimer()
    : StartCount(0), LastCount(0), SecondsPerCount(0.0), Delta(0.0), bPaused(false), PauseStartCount(0), PauseEndCount(0) {
    Reset();
}

namespace {
// gTimer's elapsed seconds, copied whenever the main thread changes gTimer, for log stamps on other threads.
std::atomic<float> sPublishedElapsed{0.0f};
}  // namespace

void NTimer::Publish() const {
    if (this == &gTimer) sPublishedElapsed.store(GetElapsedTime(), std::memory_order_relaxed);
}

float NTimer::GetPublishedElapsedTime() { return sPublishedElapsed.load(std::memory_order_relaxed); }

bool NTimer::Reset() {
    SecondsPerCount = 1.0 / static_cast<double>(ReadCounterFrequency());
    uint64_t const now = ReadCounter();
    StartCount = now;
    LastCount = now;
    // A pause that runs through a reset counts from the reset: the time before it is gone anyway, and
    // subtracting it on resume would push the start past the present.
    if (bPaused) PauseStartCount = now;
    Publish();
    return true;
}

void NTimer::Update() {
    uint64_t const now = ReadCounter();
    // A counter that went backwards (a source swapped mid-run) gives no time rather than a wrapped-around one.
    Delta = (bPaused || now < LastCount) ? 0.0 : static_cast<double>(now - LastCount) * SecondsPerCount;
    LastCount = now;
    Publish();
}

void NTimer::SetPaused(bool paused) {
    // Pausing twice would forget the first pause's start; resuming twice would subtract a stale span.
    if (paused == bPaused) return;
    uint64_t const now = ReadCounter();
    if (paused) {
        PauseStartCount = now;
    } else {
        PauseEndCount = now;
        if (now > PauseStartCount) StartCount += now - PauseStartCount;
    }
    bPaused = paused;
    Publish();
}

void NTimer::TogglePause() { SetPaused(!bPaused); }

float NTimer::GetElapsedTime() const {
    // The start may lie past the last update right after a resume; elapsed time is then 0, never a wrapped count.
    if (LastCount <= StartCount) return 0.0f;
    return static_cast<float>(static_cast<double>(LastCount - StartCount) * SecondsPerCount);
}
