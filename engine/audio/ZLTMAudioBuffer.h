#pragma once
// The mixer's PCM block and the SDL callback that mixes every registered block into the device's signed
// 16-bit stereo stream at 44,100 Hz.
//
// Every buffer that exists is registered in one list guarded by the buffer lock (recursive). Positions,
// flags, volume and pan change only under that lock; sample bytes are written without it, in a region the
// writer reserved with Lock, which never overlaps what the current callback reads.
//
// Samples are little-endian 16-bit or signed 8-bit (the WAV reader turns RIFF's unsigned 8-bit samples
// into signed ones as it reads), one or two channels.

#include <cstdint>

#include "NMutex.h"

// Channels, bits per sample and sample rate of a block of PCM data.
struct ZLTMAudioFormat {
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t rate = 0;
};

// What a sound asset hands the manager to create its buffer: a byte length and a format.
struct ZLTMAudioBufferDesc {
    uint32_t length = 0;
    ZLTMAudioFormat const* format = nullptr;
};

struct ZLTMAudioBuffer {
    static constexpr uint32_t kLockWholeBuffer = 1;  // Lock flag: the length is the buffer's size
    static constexpr uint32_t kLockFromNextPos = 2;  // Lock flag: the start is nextPos

    uint32_t size = 0;          // bytes of data (a whole number of frames)
    uint8_t* data = nullptr;    // interleaved PCM, zero-filled at creation
    bool locked = false;        // a write reservation is open
    float volume = 1.0f;        // 0..1
    float pan = 0.0f;           // -1 (left only) .. 1 (right only)
    uint32_t playPos = 0;       // where the current mix pass reads the first frame
    uint32_t nextPos = 0;       // where the next mix pass starts, computed one callback ahead
    bool playing = false;
    bool looping = false;
    int32_t channels = 0;       // 1 or 2
    int32_t bits = 0;           // 8 or 16
    int32_t rate = 0;           // Hz
    // A source at another rate than the device's passes a fraction of a frame per output frame; the part
    // of a source frame already passed at playPos and at nextPos, in 44,100ths, is carried from callback
    // to callback so the source keeps its pitch.
    uint32_t playFraction = 0;
    uint32_t nextFraction = 0;
    int64_t bytesToEnd = -1;    // bytes still played from nextPos before the buffer stops; -1 plays on
    // The mixer's own, valid during one callback: source frames and fraction passed since playPos, and
    // the bytes from playPos this callback may read.
    uint32_t mixFrames = 0;
    uint32_t mixFraction = 0;
    uint32_t readLimit = 0;

    void GetPositions(uint32_t* play, uint32_t* next);  // either pointer may be null
    void SetPositions(uint32_t position);               // both positions to the value; forgets an end set by EndAt
    // The buffer plays on from nextPos up to the ring position and stops there: a stream whose source
    // ended stops after its last sample, wherever in the ring that lies. A position equal to nextPos
    // stops it at the next callback.
    void EndAt(uint32_t position);
    bool HasPlayedToEnd();  // an end was set by EndAt and the buffer has played up to it
    // Reserves length bytes from start (wrapping at size) for writing without the lock: part 1 runs from
    // start, part 2 (or null) from the beginning of the data. Nothing (the outputs untouched) while a
    // reservation is open or for an empty buffer; returns whether a reservation was made.
    bool Lock(uint32_t start, uint32_t length, void** part1, uint32_t* length1, void** part2, uint32_t* length2, uint32_t flags);
    void Unlock(void* part1, void* part2);  // ends the reservation
    bool IsPlaying();
    void Play(bool loop);       // positions unchanged
    void Stop();                // positions unchanged
    void SetVolume(float v);    // clamped to 0..1
    void SetPan(float p);       // clamped to -1..1
};

// Whether the mixer can play the format (1 or 2 channels, 8 or 16 bits, a rate from 1 Hz to 384 kHz).
bool IsMixableFormat(ZLTMAudioFormat const& format);
// A new registered buffer of the description's length (cut down to whole frames), zeroed. Null with a log
// line for a format the mixer cannot play.
ZLTMAudioBuffer* CreateAudioBuffer(ZLTMAudioBufferDesc const& description);
ZLTMAudioBuffer* CopyAudioBuffer(ZLTMAudioBuffer* source);  // a registered copy of data and format; null for null
void DestroyAudioBuffer(ZLTMAudioBuffer* buffer);           // unregisters and frees; null is ignored

// The SDL audio callback: mixes every playing registered buffer into length bytes of signed 16-bit stereo.
// Also called directly by offline rendering and tests, one call per device period.
void MixAudio(void* userData, uint8_t* stream, int length);

NMutex& GetAudioBufferLock();   // the buffer lock; exists before the first callback
uint32_t GetAudioBufferCount();  // registered buffers (under the lock)
uint64_t GetAudioBufferBytes();  // bytes of samples the registered buffers hold (under the lock)
