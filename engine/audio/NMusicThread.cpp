#include "NMusicThread.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "NAudioMgr.h"
#include "NLogger.h"
#include "NStreamingAudio.h"
#include "NThreadTagger.h"
#include "NTimer.h"

namespace {

// Values each moving average of the statistics spans.
constexpr uint32_t kAverageLength = 128;
// A sleep oversleeps by about a scheduler tick: the thread wakes this much early.
constexpr float kSleepMarginMs = 15.6f;
// The period with the default settings (0.5 s x 0.25), and the shortest and longest the thread accepts.
constexpr float kDefaultPeriod = 0.125f;
constexpr float kMinPeriod = 0.005f;
// A longer sleep only delays changes of the music, and a stream ring is refilled well before it runs dry.
constexpr float kMaxPeriod = 1.0f;

struct MusicThreadState {
    NMutex lock;  // the music lock
    NUtilVector<NStreamingAudio*> added;
    NUtilVector<NStreamingAudio*> active;
    NUtilVector<NStreamingAudio*> removed;
    bool quit = false;
    bool finished = false;
    NMovingAverage awake{kAverageLength};
    NMovingAverage asleep{kAverageLength};
    NMovingAverage bytesPerSecond{kAverageLength};
    NMovingAverage bytesWritten{kAverageLength};
    NMovingAverage writeDuration{kAverageLength};
    NMovingAverage stepLockRatio{kAverageLength};
    NMovingAverage cursorGap{kAverageLength};
    int32_t frames = 0;
    int32_t dropouts = 0;
    // The thread sleeps on this between passes; a quit request wakes it at once rather than after the sleep.
    std::mutex sleepLock;
    std::condition_variable wake;
    bool wakeRequested = false;  // under sleepLock
};

// Never destroyed: a thread that has just set its finished flag still releases the lock it holds.
MusicThreadState& State() {
    static MusicThreadState* const state = new MusicThreadState();
    return *state;
}

// Wakes a sleeping thread (and keeps the next sleep from starting) until the thread starts again.
void SetWakeRequested(MusicThreadState& s, bool requested) {
    {
        std::lock_guard<std::mutex> sleeping(s.sleepLock);
        s.wakeRequested = requested;
    }
    if (requested) s.wake.notify_all();
}

// Sleeps up to the given milliseconds; a quit request ends the sleep at once.
void SleepUnlessWoken(MusicThreadState& s, float milliseconds) {
    std::unique_lock<std::mutex> sleeping(s.sleepLock);
    s.wake.wait_for(sleeping, std::chrono::duration<float, std::milli>(milliseconds), [&s] { return s.wakeRequested; });
}

void DeleteStream(NStreamingAudio* stream) {
    stream->DoStop();
    stream->CloseStream();
    delete stream;
}

}  // namespace

float NMusicThread::GetPeriod() {
    NAudioMgr* const manager = NAudioMgr::PeekInstance();
    if (manager == nullptr) return kDefaultPeriod;
    float const period = manager->streamLength * manager->streamUpdatePercent;
    // Settings of 0 (or damage) would make the thread spin without sleeping; huge ones would make it sleep
    // for hours.
    if (!(period >= kMinPeriod)) return period > 0.0f ? kMinPeriod : kDefaultPeriod;
    return period < kMaxPeriod ? period : kMaxPeriod;
}

NMusicThread::NMusicThread() {
    MusicThreadState& s = State();
    NScopedLock hold(s.lock);
    s.quit = false;
    s.finished = false;
    s.awake = NMovingAverage(kAverageLength);
    s.asleep = NMovingAverage(kAverageLength);
    s.bytesPerSecond = NMovingAverage(kAverageLength);
    s.bytesWritten = NMovingAverage(kAverageLength);
    s.writeDuration = NMovingAverage(kAverageLength);
    s.stepLockRatio = NMovingAverage(kAverageLength);
    s.cursorGap = NMovingAverage(kAverageLength);
    s.frames = 0;
    s.dropouts = 0;
}

NMusicThread::~NMusicThread() {
    StopAndWait();
    MusicThreadState& s = State();
    // Streams still listed belong to nobody else now: added ones never opened, active ones are open.
    NScopedLock hold(s.lock);
    for (uint32_t i = 0; i < s.removed.count; ++i) {
        s.active.eraseElement(s.removed[i]);
        s.added.eraseElement(s.removed[i]);
        DeleteStream(s.removed[i]);
    }
    s.removed.setSize(0);
    for (uint32_t i = 0; i < s.added.count; ++i) delete s.added[i];
    s.added.setSize(0);
    for (uint32_t i = 0; i < s.active.count; ++i) DeleteStream(s.active[i]);
    s.active.setSize(0);
}

bool NMusicThread::Start() {
    if (started) return true;
    MusicThreadState& s = State();
    s.lock.Lock();
    held = true;
    s.quit = false;
    s.finished = false;
    SetWakeRequested(s, false);
    if (NThreadTagger::CreateThread(&NMusicThread::Run, nullptr, "Music Thread") == nullptr) {
        LogLine("Audio: the music thread could not start; streams are not refilled");
        s.lock.Unlock();
        held = false;
        return false;
    }
    started = true;
    joined = false;
    return true;
}

void NMusicThread::Release() {
    if (!held) return;
    held = false;
    State().lock.Unlock();
}

void NMusicThread::AddStream(NStreamingAudio* stream) {
    if (stream == nullptr) return;
    MusicThreadState& s = State();
    NScopedLock hold(s.lock);
    s.added.push(stream);
}

void NMusicThread::RemoveStream(NStreamingAudio* stream) {
    if (stream == nullptr) return;
    MusicThreadState& s = State();
    NScopedLock hold(s.lock);
    s.removed.pushUniqueElement(stream);
}

void NMusicThread::RequestQuit() {
    MusicThreadState& s = State();
    {
        NScopedLock hold(s.lock);
        s.quit = true;
    }
    SetWakeRequested(s, true);
}

bool NMusicThread::HasFinished() {
    MusicThreadState& s = State();
    NScopedLock hold(s.lock);
    return s.finished;
}

void NMusicThread::StopAndWait() {
    if (!started || joined) {
        Release();
        return;
    }
    RequestQuit();
    // A thread never released would wait for the lock this thread holds.
    Release();
    while (!HasFinished()) SDL_Delay(0);
    joined = true;
}

void NMusicThread::GetStats(MusicThreadStats& out) {
    MusicThreadState& s = State();
    NScopedLock hold(s.lock);
    out.awake = s.awake.GetAverage();
    out.asleep = s.asleep.GetAverage();
    out.bytesPerSecond = s.bytesPerSecond.GetAverage();
    out.bytesWritten = s.bytesWritten.GetAverage();
    out.writeDuration = s.writeDuration.GetAverage();
    out.stepLockRatio = s.stepLockRatio.GetAverage();
    out.cursorGap = s.cursorGap.GetAverage();
    out.frames = s.frames;
    out.dropouts = s.dropouts;
}

uint32_t NMusicThread::GetActiveCount() {
    MusicThreadState& s = State();
    NScopedLock hold(s.lock);
    return s.active.count;
}

bool NMusicThread::RunPass() {
    MusicThreadState& s = State();
    NScopedLock hold(s.lock);
    for (uint32_t i = 0; i < s.added.count; ++i) {
        s.added[i]->OpenStream();
        s.active.push(s.added[i]);
    }
    s.added.setSize(0);
    s.lock.Unlock();
    s.lock.Lock();

    for (uint32_t i = 0; i < s.active.count; ++i) {
        StreamFillStats stats;
        s.active[i]->UpdateStream(&stats);
        // A refill that wrote nothing, or took no measurable time, has no rate: it adds none rather than NaN.
        if (stats.bytesWritten > 0 && stats.writeDuration > 0.0f) {
            s.bytesPerSecond.Add(static_cast<float>(stats.bytesWritten) / stats.writeDuration);
        }
        s.bytesWritten.Add(static_cast<float>(stats.bytesWritten));
        s.writeDuration.Add(stats.writeDuration);
        s.cursorGap.Add(static_cast<float>(stats.cursorGap));
        if (stats.stepLockRatio > 0.0f) s.stepLockRatio.Add(stats.stepLockRatio);
    }
    s.lock.Unlock();
    s.lock.Lock();

    for (uint32_t i = 0; i < s.removed.count; ++i) {
        NStreamingAudio* const stream = s.removed[i];
        // Added and released while the lock was let go above, it was never opened: it goes unopened, and must
        // not stay listed for the next pass to open.
        if (s.added.contains(stream)) {
            s.added.eraseElement(stream);
            delete stream;
            continue;
        }
        s.active.eraseElement(stream);
        DeleteStream(stream);
    }
    s.removed.setSize(0);
    return s.quit;
}

int NMusicThread::Run(void*) {
    MusicThreadState& s = State();
    NTimer timer;
    timer.Reset();
    for (;;) {
        bool const quit = RunPass();
        timer.Update();
        float const awake = static_cast<float>(timer.Delta);
        float const remaining = GetPeriod() - awake;
        {
            NScopedLock hold(s.lock);
            ++s.frames;
            if (remaining < 0.0f) ++s.dropouts;
            s.awake.Add(awake);
        }
        timer.Update();
        float const sleepMs = std::trunc(remaining * 1000.0f - kSleepMarginMs);
        if (sleepMs > 0.0f) SleepUnlessWoken(s, sleepMs);
        timer.Update();
        {
            NScopedLock hold(s.lock);
            s.asleep.Add(static_cast<float>(timer.Delta));
        }
        if (quit) break;
    }
    NScopedLock hold(s.lock);
    s.finished = true;
    return 0;
}
