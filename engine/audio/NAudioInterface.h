#pragma once
// The playable-sound interface everything outside the audio library holds: the manager registers sounds
// of this type by name, sound groups scale their volume, and game code plays, pauses and stops them.

#include <cstdint>

class NSoundGroup;
class NSoundAsset;
class NStreamingAudio;

class NAudioInterface {
public:
    NSoundGroup* group = nullptr;   // set and cleared by NSoundGroup::AddSound and RemoveSound
    NSoundAsset* asset = nullptr;   // owned; also carries the registered sound's reference count
    // Never 0, never repeated in a run: tells this sound or instance from an earlier one that was deleted
    // at the same address, so a holder of a pointer can confirm it still has the object it was given.
    uint32_t const serial;

    NAudioInterface();
    virtual ~NAudioInterface();     // leaves its group, deletes the asset
    NAudioInterface(NAudioInterface const&) = delete;
    NAudioInterface& operator=(NAudioInterface const&) = delete;

    virtual NAudioInterface* Play(bool loop);  // the playing sound (a new instance, or the stream), or null
    virtual void Pause() {}
    virtual void Stop() {}
    virtual void Update() {}
    virtual void SetVolume(float) {}
    virtual void TouchVolume() {}                // re-applies the volume (after a group or master change)
    virtual void SetPan(float) {}
    virtual void TouchPan() {}
    virtual void PassMsg(uint32_t) {}
    virtual NStreamingAudio* GetStreamingSound();  // null; a stream returns itself
    virtual float GetMixVolume();                  // master volume times the group's volume (1 without a group)
    virtual void OptGetMutex() {}                  // a stream takes the shared stream lock
    virtual void OptReleaseMutex() {}
};
