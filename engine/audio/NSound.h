#pragma once
// One-shot sounds: NSound is the registered sound of a WAV file held whole, and every play starts a fresh
// NSoundInst on its own copy of the sound's samples, so the mixer needs no per-voice state.

#include "NAudioInterface.h"
#include "NUtilVector.h"

struct ZLTMAudioBuffer;
class NSound;

// One playing copy of a one-shot sound. Finished when its buffer no longer plays (the mixer stops it at
// its end; Pause stops it too) or it has no buffer.
class NSoundInst : public NAudioInterface {
public:
    NSound* parent = nullptr;
    ZLTMAudioBuffer* buffer = nullptr;  // owned, registered with the mixer
    float volume = 1.0f;
    float pan = 0.0f;

    ~NSoundInst() override;

    NAudioInterface* Play(bool loop) override;  // starts the buffer, applies volume and pan; returns itself
    void Pause() override;                      // stops the buffer (it keeps its positions)
    void Stop() override;                       // destroys the buffer
    void SetVolume(float v) override;
    void TouchVolume() override;   // buffer volume = parent's mix volume x own volume x parent's volume
    void SetPan(float p) override;
    void TouchPan() override;      // buffer pan = own pan
    virtual bool CanPlay() { return true; }
    bool IsFinished();
};

class NSound : public NAudioInterface {
public:
    // Plays of one sound closer together than this (global-timer seconds) are refused.
    static constexpr float kMinPlayInterval = 0.05f;

    float lastPlayTime = -1.0f;            // global-timer time of the last accepted play
    NUtilVector<NSoundInst*> instances;    // owned, in start order
    float volume = 1.0f;
    float pan = 0.0f;

    ~NSound() override;

    NAudioInterface* Play(bool loop) override;  // a new playing instance, or null when throttled
    void Pause() override;
    void Stop() override;                       // deletes every instance
    void Update() override;                     // deletes finished instances
    void SetVolume(float v) override;
    void TouchVolume() override;
    void SetPan(float p) override;
    void TouchPan() override;
    void PassMsg(uint32_t message) override;
    virtual bool CanPlay();                     // throttles by the global timer
};
