#pragma once
// RIFF WAVE sounds: PCM with a 16-byte (or longer) "fmt " chunk, 8 or 16 bits, one or two channels. A sound
// held whole becomes an NSound; a streamed one an NStreamingAudio_Wave serviced by the music thread.

#include "NAudioFileRange.h"
#include "NSoundAsset.h"

class NWaveFile : public NSoundAsset {
public:
    // The header fields as read.
    struct Header {
        uint16_t formatTag = 0;
        uint16_t channels = 0;
        uint32_t sampleRate = 0;
        uint32_t byteRate = 0;
        uint16_t blockAlign = 0;
        uint16_t bitsPerSample = 0;
        uint32_t dataSize = 0;  // the "data" chunk's size, cut to the bytes the file holds
    };

    NAudioFileRange file;  // open between Open and UnlockBuffer
    Header header;

    bool Open(char const* path) override;  // false (logged) when the file is missing or its chunks are damaged
    void ReadData(void* destination, uint32_t length) override;
    void UnlockBuffer(void* part1, void* part2) override;  // also closes the file
    NAudioInterface* CreateInterface() override;
    uint32_t GetDataSize() override;

    // Walks the chunks from the start of the open range: every chunk size is checked against the bytes
    // left. On success the range stands at the first sample byte. False for a file without a usable "fmt "
    // or "data" chunk.
    static bool ReadHeader(NAudioFileRange& range, Header& out);
    // Reads sample bytes of the asset's data region from the range's position. At the end of the data it
    // seeks back to the start of the data; with stopAtEnd it zero-fills the rest and returns true when bytes
    // were zero-filled, without it reading goes on from the start. An empty data region always zero-fills.
    // 8-bit samples come out signed (RIFF stores them unsigned). sourceBytes, when given, receives the
    // bytes taken from the data.
    static bool ReadSamples(NAudioFileRange& range, NSoundAsset const& asset, void* destination, uint32_t length, bool stopAtEnd,
                            uint32_t* sourceBytes = nullptr);
};
