#pragma once
// The source side of a registered sound: where its data lives, its PCM format, how to fill its mixer
// buffer, and which playable class it gets. NAudioMgr::LoadSound drives every asset through the same
// steps: Open, SetStreaming, (buffer creation), LockBuffer, ReadData, UnlockBuffer, CreateInterface.
// The playable sound then owns the asset, and the asset owns the buffer.

#include <cstdint>

#include "NString.h"
#include "ZLTMAudioBuffer.h"

class NAudioInterface;

class NSoundAsset {
public:
    ZLTMAudioFormat format;           // channels, bits, rate of the PCM data
    uint32_t bufferLength = 0;        // bytes of the mixer buffer, set by SetStreaming
    ZLTMAudioBuffer* buffer = nullptr;  // owned
    int32_t fileSize = 0;             // bytes of the file; -1 when not found
    int32_t fileOffset = 0;           // offset inside the holding file (a package); 0 for a loose file; -1 when not found
    NString filePath;                 // the holding file (the package, or the loose file itself)
    int32_t dataStart = 0;            // WAV: first sample byte, in the holding file
    int32_t dataLength = 0;           // WAV: sample bytes from dataStart
    bool streaming = false;
    int32_t refCount = 0;             // references taken through NAudioMgr::LoadSound

    NSoundAsset() = default;
    virtual ~NSoundAsset();           // destroys the buffer
    NSoundAsset(NSoundAsset const&) = delete;
    NSoundAsset& operator=(NSoundAsset const&) = delete;

    // Locates the file through the stream sources (packages and folders). False when there is a path and
    // no file under it, or the file cannot be read as this kind of asset; no reader then runs.
    virtual bool Open(char const* path);
    virtual void SetStreaming(bool streamed);  // fixes bufferLength
    virtual bool LockBuffer(void** part1, uint32_t* length1, void** part2, uint32_t* length2);  // the whole buffer from byte 0
    virtual void ReadData(void* destination, uint32_t length);  // base: nothing
    virtual void UnlockBuffer(void* part1, void* part2);        // ends the reservation, both positions to 0
    virtual NAudioInterface* CreateInterface();                 // base: null
    virtual uint32_t GetBufferSize();          // stream size when streaming, else data size
    virtual uint32_t GetStreamBufferSize();    // bytes per second x the manager's stream length
    virtual uint32_t GetDataSize();            // base: 0

    uint32_t GetBytesPerSecond() const;
    float GetBufferDuration() const;           // seconds; 0 without a format
    uint32_t GetBufferFrames() const;          // 0 without a format
    ZLTMAudioBufferDesc GetBufferDesc() const { return ZLTMAudioBufferDesc{bufferLength, &format}; }
};

// The two built-in synthesizers need no file: mono, 16 bits, 44,100 Hz, always streamed.
class NPCSpeaker : public NSoundAsset {
public:
    bool Open(char const* path) override;
    void ReadData(void* destination, uint32_t length) override;  // silence
    NAudioInterface* CreateInterface() override;                 // an NStreamingAudio_PCS, handed to the music thread
};

class NMultiSynth : public NSoundAsset {
public:
    bool Open(char const* path) override;
    void ReadData(void* destination, uint32_t length) override;  // silence
    NAudioInterface* CreateInterface() override;                 // an NStreamingAudio_NMS, handed to the music thread
};
