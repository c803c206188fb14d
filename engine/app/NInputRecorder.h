#pragma once
// Records the values of the player's named controls step by step while the game runs, and plays such a
// recording back by writing the recorded values into the same controls, so that a run of play can be
// replayed exactly. Recordings are kept in ".nir" files. While it records or plays it dictates the length
// of the fixed game step, so that a replay advances with the same step as its recording.
//
// It ticks in the fixed step (group 2) before every other tickable, and once per frame (group 4).
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NString.h"
#include "NTickableBase.h"
#include "NUtilVector.h"
#include "RecChannel.h"

// One recorded change of one channel.
struct RecEvent {
    int32_t channel;  // index into the recorder's channel list
    float value;      // the control's new value
    int32_t step;     // the fixed step at which it was recorded

    RecEvent() : channel(0), value(0.0f), step(0) {}
    RecEvent(int32_t c, float v, int32_t s) : channel(c), value(v), step(s) {}
};

class NInputRecorder : public NTickableGameFixed {
public:
    enum Mode : int32_t { kIdle = 0, kRecording = 1, kPlaying = 2 };

    // ".nir" file: magic, u16 major, u16 minor, [float time step when the version is above 1.0],
    // int32 event count, then per event int32 channel, int32 step, float value; little-endian.
    static constexpr char kMagic[4] = {'.', 'n', 'i', 'r'};
    static constexpr uint16_t kVersionMajor = 1;
    static constexpr uint16_t kVersionMinor = 1;
    static constexpr size_t kEventBytes = 12;
    // A recording of an hour at 60 steps a second with a change on every one of 50 channels stays far
    // below this; anything larger is not a recording.
    static constexpr size_t kMaxFileSize = 256u * 1024u * 1024u;
    static constexpr int32_t kPlaybackCountdown = 60;  // fixed steps of calm before playback from idle starts
    static constexpr int kTickPriority = -10000;       // ahead of every other fixed-step tickable

    int32_t mode;                   // kIdle, kRecording or kPlaying
    int32_t step;                   // fixed steps counted since recording or playback began
    NUtilVector<RecChannel> channels;  // one per recorded control, in channel order
    NUtilVector<RecEvent> events;   // the recording, in the order the events were made
    int32_t countdown;              // fixed steps still to wait before playback does anything
    float timeStep;                 // seconds per fixed step while recording or playing; the settings set it
    bool playing;                   // set when playback starts; cleared when no further event is ahead
    bool loadFailed;                // the last load found a damaged file: playback from idle refuses to start

    static NInputRecorder* GetInstance();   // created on first use
    static NInputRecorder* PeekInstance();  // the recorder or null; never creates
    static void DestroyInstance();          // deletes the recorder; nothing when there is none

    void ToggleRecording();  // idle/playing -> recording (events kept and appended to); recording -> idle
    void TogglePlayback();   // idle -> playing after the countdown; recording -> playing at once; playing -> idle
    void SetUpChannels();    // one channel per control of every group but the engine's per-frame ones
    void Reset();            // idle, step 0, no channels or events, countdown 0, time step 0; playing kept
    void ClearPlaying() { playing = false; }
    // Playing, past its countdown, and every event applied: the replay has nothing left to change. (The
    // "playing" flag is cleared earlier, while the last event is still ahead.)
    bool PlayedEveryEvent() const;

    float GetTimeStep() const;  // 0 while the countdown runs, else the time step
    // The fixed step the recorder dictates: true while it records or plays, with step = GetTimeStep()
    // (0 while playback holds); false when idle, and then the game's own fixed step is in force.
    bool GetDictatedTimeStep(float& stepLength) const;

    // Files. Save replaces the file atomically; false (nothing written) when it cannot. The loaders reset
    // the recorder, set up the channels and read the events; a missing file leaves it empty and idle
    // (false); a damaged one is refused whole with a log line (false, empty, and it will not play).
    bool SaveToFile(char const* path) const;
    bool LoadFromFile(char const* path);
    bool LoadFromResource(NString const& path);

    // The ".nir" bytes of the current recording, and the reader over bytes: false with why (when given)
    // for a foreign or damaged file, leaving timeStep and events untouched.
    std::vector<uint8_t> BuildFileBytes() const;
    static std::vector<uint8_t> EncodeFile(float timeStep, NUtilVector<RecEvent> const& events);
    static bool ParseFile(uint8_t const* bytes, size_t size, float& timeStep, NUtilVector<RecEvent>& events, NString* why);

    void Tick(uint8_t group, float timeStep) override;      // records or plays one fixed step
    void PostTick(uint8_t group, float timeStep) override;  // counts the playback countdown down

private:
    NInputRecorder();
    ~NInputRecorder() override;
    NInputRecorder(NInputRecorder const&) = delete;
    NInputRecorder& operator=(NInputRecorder const&) = delete;

    void Stop();  // idle, step 0, channels emptied, countdown 0
    bool LoadFromBytes(uint8_t const* bytes, size_t size, char const* label);
    void PlayStep();

    uint32_t playFrontier;  // playback: the first event not yet reached (every channel's scan stops there)
    // Fixed steps ran since the recording's last step that it does not hold (the game paused): the next
    // step it holds takes the controls' changes from its own last step, not from those.
    bool afterStepsNotHeld;

    static NInputRecorder* instance;
};
