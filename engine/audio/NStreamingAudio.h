#pragma once
// A sound played as a stream: its mixer buffer is a ring of the manager's stream length that the mixer reads
// looping while the music thread refills the part already played. Control calls on the main thread only
// queue messages under the shared stream lock; the music thread applies them on its next pass.

#include <cstdint>

#include "NAudioInterface.h"
#include "NMutex.h"
#include "NUtilVector.h"

class NSoundAsset;
struct ZLTMAudioBuffer;

// One queued control message. The argument is read by kind.
struct MusicMsgWrapper {
    enum Kind : int32_t { kPlay = 1, kPause = 2, kStop = 3, kSetVolume = 4, kSetPan = 5, kPassMsg = 6 };
    int32_t kind = 0;
    union {
        bool flag;
        float value;
        uint32_t word;
    } argument = {false};
};

// What one refill reports (zeroed by the music thread before each call).
struct StreamFillStats {
    uint32_t bytesWritten = 0;
    float writeDuration = 0.0f;  // seconds
    float stepLockRatio = 0.0f;
    uint32_t cursorGap = 0;      // bytes from the mixer's playPos to its nextPos
};

class NStreamingAudio : public NAudioInterface {
public:
    uint32_t writePos = 0;      // ring position up to which the stream has refilled
    bool oneShot = false;       // the source stops at its end instead of wrapping
    bool ending = false;        // the source ended and the ring was set to stop after its last sample
    float volume = 1.0f;
    float pan = 0.0f;
    NUtilVector<MusicMsgWrapper> messages;  // under the stream lock

    explicit NStreamingAudio(NSoundAsset* owned);  // takes ownership of the asset
    ~NStreamingAudio() override;

    // Main thread: queue messages.
    NAudioInterface* Play(bool loop) override;  // queues play, volume and pan; returns the stream
    void Pause() override;
    void Stop() override;
    void SetVolume(float v) override;
    void TouchVolume() override;
    void SetPan(float p) override;
    void TouchPan() override;
    void PassMsg(uint32_t message) override;
    NStreamingAudio* GetStreamingSound() override { return this; }
    void OptGetMutex() override;
    void OptReleaseMutex() override;

    // Music thread.
    virtual void OpenStream() {}
    virtual void CloseStream() {}
    virtual void UpdateStream(StreamFillStats* stats);  // applies the queued messages in order
    virtual bool IsStopped();                           // the mixer buffer is not playing
    virtual bool CanPlay() { return true; }
    virtual void DoPlay(bool loop, bool stopAtBufferEnd);  // a source that ended and played out starts over
    virtual void DoPause();
    virtual void DoStop();          // rewinds: positions to 0, the whole ring prefilled, writePos 0
    virtual void DoSetVolume(float v);
    virtual void DoSetPan(float p);
    virtual void DoPassMsg(uint32_t) {}
    virtual void PrefillBuffer(void*, uint32_t) {}

    ZLTMAudioBuffer* GetBuffer() const;  // the asset's mixer buffer, or null
    // The refill room: bytes from writePos forward to playPos (0 when equal).
    static uint32_t ForwardDistance(uint32_t from, uint32_t to, uint32_t size);

    static NMutex& GetStreamLock();  // shared by every stream

protected:
    void Queue(int32_t kind, MusicMsgWrapper message);

    // Shared by the file streams: refills the played part of the ring with read(part, length, &sourceBytes),
    // which returns whether the source ended after sourceBytes bytes (the rest zero-filled); the ring then
    // plays on to the source's last sample and stops there. Under the stream lock.
    template <class Reader>
    void Refill(Reader read) {
        RefillRing([](void* reader, void* part, uint32_t length, uint32_t* sourceBytes) { return (*static_cast<Reader*>(reader))(part, length, sourceBytes); },
                   &read);
    }
    // The source ended after sourceBytes bytes written at part (a pointer into the ring): the ring stops
    // once it has played them.
    void SourceEnded(void* part, uint32_t sourceBytes);
    // After loading preloaded this many bytes of the source: a source shorter than the ring left the
    // rest of it unwritten, which the first refill fills (a looping source continues from its start).
    void StartAfterPreload(uint32_t preloadedBytes);

private:
    void RefillRing(bool (*read)(void* reader, void* part, uint32_t length, uint32_t* sourceBytes), void* reader);
};
