#pragma once
// Ogg Vorbis sounds, decoded by libvorbisfile to 16-bit samples. They always play as streams
// (NStreamingAudio_Ogg); loading preloads the first buffer-full. The decoder reads through an
// NAudioFileRange, so a file inside a package is read and seeked relative to its entry.

#include <vorbis/vorbisfile.h>

#include "NAudioFileRange.h"
#include "NSoundAsset.h"

class NOggVorbisFile : public NSoundAsset {
public:
    OggVorbis_File vorbisFile;  // the decoder's state; valid while decoderOpen
    vorbis_info info;           // channels and rate of the current logical stream
    bool decoderOpen = false;
    bool logInfo = false;       // the stream's facts go to the log (the logging switch at loading)
    NAudioFileRange file;       // the file the loading decoder reads

    NOggVorbisFile();
    ~NOggVorbisFile() override;

    bool Open(char const* path) override;  // false (logged) when missing, not Vorbis, or of a format the mixer cannot play
    void ReadData(void* destination, uint32_t length) override;  // decodes from the start, then releases the decoder and file
    NAudioInterface* CreateInterface() override;  // an NStreamingAudio_Ogg, handed to the music thread

    // Opens a decoder over the range (from its current position) and fills info. Logs the stream's comments
    // and facts when log is set. False, with nothing left open, when the bytes are not an Ogg Vorbis stream.
    static bool OpenDecoder(OggVorbis_File* decoder, NAudioFileRange* range, vorbis_info* info, bool log);
    // Decodes length bytes of little-endian signed 16-bit samples. At the end of the stream it rewinds to its
    // start; with stopAtEnd it zero-fills the rest and returns true, without it decoding goes on from the
    // start. A damaged stream (a decoder error, an empty stream, a failed rewind) zero-fills the rest and
    // returns true: the sound ends rather than repeating garbage. sourceBytes, when given, receives the
    // bytes decoded.
    static bool Decode(OggVorbis_File* decoder, void* destination, uint32_t length, bool stopAtEnd, uint32_t* sourceBytes = nullptr);
};
