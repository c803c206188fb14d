#pragma once
// An Ogg Vorbis file played as a stream: the music thread decodes into the ring from the stream's own
// handle on the file, through the asset's decoder.

#include "NAudioFileRange.h"
#include "NStreamingAudio.h"

class NOggVorbisFile;

class NStreamingAudio_Ogg : public NStreamingAudio {
public:
    NAudioFileRange file;             // the stream's own handle
    NOggVorbisFile* source = nullptr;  // the asset (owned through the base), whose decoder the stream uses
    bool decoderOpen = false;

    explicit NStreamingAudio_Ogg(NOggVorbisFile* asset);
    ~NStreamingAudio_Ogg() override;

    void OpenStream() override;   // opens the decoder and skips what loading preloaded
    void CloseStream() override;
    void UpdateStream(StreamFillStats* stats) override;
    void PrefillBuffer(void* destination, uint32_t length) override;  // from where the decoder stands
};
