#pragma once
// Records the player's controls step by step and plays such a recording back; while it records or
// plays it dictates the fixed game step. So far it holds the state that the application's settings
// and frame timing read and write (the mode and the time step); recording, playback and ".nir"
// files join it later.

#include <cstdint>

class NInputRecorder {
public:
    int32_t mode;       // 0 idle, 1 recording, 2 playing
    int32_t step;       // fixed steps counted since recording or playback began
    int32_t countdown;  // fixed steps still to wait before playback starts doing anything
    float timeStep;     // seconds per fixed step while recording or playing; the settings set it
    bool playing;       // set when playback starts

    static NInputRecorder* GetInstance();  // created on first use
    static void DestroyInstance();         // deletes the recorder; nothing when there is none

    float GetTimeStep() const;  // 0 while the countdown runs, else the time step

private:
    NInputRecorder();
    ~NInputRecorder();
    NInputRecorder(NInputRecorder const&) = delete;
    NInputRecorder& operator=(NInputRecorder const&) = delete;

    static NInputRecorder* instance;
};
