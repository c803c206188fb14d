#pragma once
// The "Music Thread": opens, refills and removes the streaming sounds every stream length x update percent
// seconds (0.125 s with the defaults; held to 0.005 to 1 s, whatever the settings). A quit request wakes
// it from its sleep at once, so a stop never waits out a period. Its state is global and guarded by the
// music lock; the order where the audio locks nest is music lock, stream lock, buffer lock.
//
// One pass of the thread's work (RunPass) can also be called by itself, without the thread, so offline
// rendering and tests drive streaming on a clock of their own.

#include <cstdint>

#include "NMovingAverage.h"
#include "NMutex.h"
#include "NUtilVector.h"

class NStreamingAudio;

// The thread's statistics as the console's thread-health report reads them.
struct MusicThreadStats {
    float awake = 0.0f;           // average seconds awake per pass
    float asleep = 0.0f;          // average seconds asleep per pass
    float bytesPerSecond = 0.0f;  // average bytes per second of a refill
    float bytesWritten = 0.0f;    // average bytes written per refill
    float writeDuration = 0.0f;   // average seconds per refill
    float stepLockRatio = 0.0f;   // average step/lock ratio
    float cursorGap = 0.0f;       // average distance between the play and write cursors (bytes)
    int32_t frames = 0;
    int32_t dropouts = 0;
};

class NMusicThread {
public:
    NMusicThread();   // resets the global state; the thread does not run yet
    ~NMusicThread();  // asks a running thread to quit and waits for it; frees the streams it still holds

    bool Start();          // takes the music lock on this thread, then starts the thread (which waits for Release)
    void Release();        // lets a started thread begin its loop
    void AddStream(NStreamingAudio* stream);     // opened on the next pass
    void RemoveStream(NStreamingAudio* stream);  // stopped, closed and deleted on the next pass
    void RequestQuit();
    bool HasFinished();
    bool IsRunning() const { return started && !joined; }
    // Asks the thread to quit and waits until it has. Returns at once when it never started.
    void StopAndWait();
    void GetStats(MusicThreadStats& out);

    // One pass of steps open, refill and remove, under the music lock. Returns the quit flag.
    static bool RunPass();
    uint32_t GetActiveCount();  // streams being refilled

    static float GetPeriod();   // stream length x update percent of the manager, in seconds, held to 0.005 to 1

private:
    static int Run(void*);
    bool started = false;
    bool held = false;    // Start's hold on the music lock is not released yet
    bool joined = false;
};
