#pragma once
// Drives the mixer and the music thread on a clock of its own, without a device or real time: each step is
// one device callback of 1,024 frames, and a music-thread pass runs whenever a music-thread period of mixed
// audio has passed. Tests and the tune tool render through it exactly the code that plays in the game, and a
// game without a sound device runs its silent clock on it (NAudioMgr::UpdateSounds).
//
// The music thread must not be running (NAudioMgr::OpenDevice starts it): the renderer runs its passes.

#include <cstdint>
#include <vector>

#include "NHashedString.h"

class NM2Tune;
struct NPCSTune;

class NAudioOfflineRenderer {
public:
    NAudioOfflineRenderer();

    void Step();            // a music pass when one is due, then one mixer callback
    void RunMusicPass();    // one pass now
    void StepUntil(uint64_t frames);  // steps until at least this many frames are mixed

    uint64_t framesMixed = 0;
    bool keepOutput = true;      // false: frames are mixed and dropped (long renders, benchmarks)
    std::vector<int16_t> left;   // every frame mixed, left channel
    std::vector<int16_t> right;  // right channel

private:
    double nextPassFrame = 0.0;
};

// Renders one tune through a "MultiSynth" stream (loaded, played and released here) into mono samples,
// from the tune's first sample for the given seconds. effectWord 0 plays without effects, any other word
// is passed to the stream as its effect message. False when the synthesizer cannot load or a stream of
// that name is already loaded.
bool RenderNM2TuneOffline(NM2Tune const& tune, float seconds, uint32_t effectWord, std::vector<int16_t>& mono);
// The same through a "PCSpeaker" stream.
bool RenderPCSTuneOffline(NPCSTune const& tune, float seconds, std::vector<int16_t>& mono);
// A 44,100 Hz 16-bit mono RIFF WAVE file, written atomically.
bool WriteMonoWaveFile(char const* path, std::vector<int16_t> const& samples);
