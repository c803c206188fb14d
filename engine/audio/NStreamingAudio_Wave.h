#pragma once
// A WAV file played as a stream: the music thread refills the ring from the stream's own handle on the file.

#include "NAudioFileRange.h"
#include "NStreamingAudio.h"

class NWaveFile;

class NStreamingAudio_Wave : public NStreamingAudio {
public:
    NAudioFileRange file;        // the stream's own handle, open between OpenStream and CloseStream
    NWaveFile* source = nullptr;  // the asset (owned through the base)

    explicit NStreamingAudio_Wave(NWaveFile* asset);

    void OpenStream() override;   // opens the file just after the part loading preloaded
    void CloseStream() override;
    void UpdateStream(StreamFillStats* stats) override;
    void PrefillBuffer(void* destination, uint32_t length) override;  // from the first sample
};
