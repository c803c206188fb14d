#include "NWaveFile.h"

#include <cstring>

#include "NAudioMgr.h"
#include "NLogger.h"
#include "NMusicThread.h"
#include "NSound.h"
#include "NStreamingAudio_Wave.h"
#include "NStringMgr.h"

namespace {

// Bytes of the PCM fields of a "fmt " chunk that the reader takes.
constexpr uint32_t kFormatFieldBytes = 16;

bool ReadBytes(NAudioFileRange& range, void* out, size_t length) { return range.Read(out, length) == length; }

uint16_t U16(uint8_t const* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t WaveU32(uint8_t const* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Reads a chunk's tag and size; false at the end of the file.
bool ReadChunkHead(NAudioFileRange& range, char tag[4], uint32_t& size) {
    uint8_t head[8];
    if (!ReadBytes(range, head, sizeof(head))) return false;
    memcpy(tag, head, 4);
    size = WaveU32(head + 4);
    return true;
}

// Skips a chunk's body; false when it runs past the file.
bool Skip(NAudioFileRange& range, uint32_t size) {
    int64_t const target = range.Tell() + static_cast<int64_t>(size);
    if (target > range.Size()) return false;
    return range.Seek(target);
}

}  // namespace

bool NWaveFile::ReadHeader(NAudioFileRange& range, Header& out) {
    out = Header();
    uint8_t riff[12];
    if (!ReadBytes(range, riff, sizeof(riff))) return false;
    char tag[4];
    uint32_t size = 0;
    // Each pass consumes at least the 8 bytes of a chunk head, so the walk ends with the file.
    for (;;) {
        if (!ReadChunkHead(range, tag, size)) return false;
        if (memcmp(tag, "fmt ", 4) == 0) break;
        if (!Skip(range, size)) return false;
    }
    if (size < kFormatFieldBytes) return false;
    uint8_t fields[kFormatFieldBytes];
    if (!ReadBytes(range, fields, sizeof(fields))) return false;
    out.formatTag = U16(fields);
    out.channels = U16(fields + 2);
    out.sampleRate = WaveU32(fields + 4);
    out.byteRate = WaveU32(fields + 8);
    out.blockAlign = U16(fields + 12);
    out.bitsPerSample = U16(fields + 14);
    // An extended format chunk carries more than the PCM fields: its rest is skipped by its size.
    if (!Skip(range, size - kFormatFieldBytes)) return false;
    for (;;) {
        if (!ReadChunkHead(range, tag, size)) return false;
        if (memcmp(tag, "data", 4) == 0) break;
        if (!Skip(range, size)) return false;
    }
    int64_t const left = range.Size() - range.Tell();
    out.dataSize = static_cast<int64_t>(size) > left ? static_cast<uint32_t>(left) : size;
    return true;
}

bool NWaveFile::Open(char const* path) {
    if (path == nullptr || !NSoundAsset::Open(path)) return false;
    if (!file.Open(filePath.text, fileOffset, fileSize)) {
        LogLine(FormatTempString("Audio: sound file \"%s\" could not be opened", path));
        return false;
    }
    if (!ReadHeader(file, header)) {
        LogLine(FormatTempString("Audio: \"%s\" is not a RIFF WAVE file with a format and a data chunk inside the file", path));
        file.Close();
        return false;
    }
    format.channels = header.channels;
    format.bits = header.bitsPerSample;
    format.rate = static_cast<int32_t>(header.sampleRate);
    if (!IsMixableFormat(format)) {
        LogLine(FormatTempString("Audio: \"%s\" has %d channels of %d bits at %d Hz, which the mixer cannot play", path, format.channels, format.bits,
                                 format.rate));
        file.Close();
        return false;
    }
    dataStart = static_cast<int32_t>(fileOffset + file.Tell());
    // The data region ends with the "data" chunk: trailing chunks (lists, cues) are not samples.
    dataLength = static_cast<int32_t>(header.dataSize);
    return true;
}

bool NWaveFile::ReadSamples(NAudioFileRange& range, NSoundAsset const& asset, void* destination, uint32_t length, bool stopAtEnd,
                            uint32_t* sourceBytes) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (sourceBytes != nullptr) *sourceBytes = 0;
    if (out == nullptr) return false;
    int64_t const start = static_cast<int64_t>(asset.dataStart) - asset.fileOffset;
    int64_t const end = start + asset.dataLength;
    bool filled = false;
    bool wrappedEmpty = false;  // a wrap that read nothing since the last one: the region is empty
    uint8_t* const first = out;
    uint32_t remainingLength = length;
    while (remainingLength > 0) {
        int64_t const remaining = end - range.Tell();
        uint32_t const want = remaining > 0 ? (static_cast<int64_t>(remainingLength) < remaining ? remainingLength : static_cast<uint32_t>(remaining)) : 0;
        size_t const got = want > 0 ? range.Read(out, want) : 0;
        out += got;
        remainingLength -= static_cast<uint32_t>(got);
        if (remainingLength == 0) break;
        // The end of the data (or a read that failed short of it).
        range.Seek(start);
        if (stopAtEnd || (got == 0 && wrappedEmpty) || asset.dataLength <= 0) {
            memset(out, 0, remainingLength);
            filled = true;
            break;
        }
        wrappedEmpty = got == 0;
    }
    if (asset.format.bits == 8) {
        // RIFF's 8-bit samples are unsigned with silence at 128; the mixer reads signed bytes.
        for (uint8_t* p = first; p < out; ++p) *p ^= 0x80u;
    }
    if (sourceBytes != nullptr) *sourceBytes = static_cast<uint32_t>(out - first);
    return filled;
}

void NWaveFile::ReadData(void* destination, uint32_t length) {
    if (!file.IsOpen()) {
        if (destination != nullptr) memset(destination, 0, length);
        return;
    }
    ReadSamples(file, *this, destination, length, true);
}

void NWaveFile::UnlockBuffer(void* part1, void* part2) {
    NSoundAsset::UnlockBuffer(part1, part2);
    file.Close();
}

NAudioInterface* NWaveFile::CreateInterface() {
    if (!streaming) return new NSound();
    NStreamingAudio_Wave* const stream = new NStreamingAudio_Wave(this);
    NAudioMgr::GetInstance()->GetMusicThread()->AddStream(stream);
    return stream;
}

uint32_t NWaveFile::GetDataSize() { return header.dataSize; }
