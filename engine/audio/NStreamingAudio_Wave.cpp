#include "NStreamingAudio_Wave.h"

#include <cstring>

#include "NWaveFile.h"

NStreamingAudio_Wave::NStreamingAudio_Wave(NWaveFile* asset) : NStreamingAudio(asset), source(asset) {}

void NStreamingAudio_Wave::OpenStream() {
    if (source == nullptr) return;
    if (!file.Open(source->filePath.text, source->fileOffset, source->fileSize)) return;
    int64_t const dataStart = static_cast<int64_t>(source->dataStart) - source->fileOffset;
    int64_t const dataLength = source->dataLength > 0 ? source->dataLength : 0;
    // The ring already holds the first bufferLength bytes; a sound shorter than the ring was preloaded
    // whole, so its stream stands at the end of its data (a one-shot ends there, a loop wraps).
    int64_t const preloaded = static_cast<int64_t>(source->bufferLength) < dataLength ? static_cast<int64_t>(source->bufferLength) : dataLength;
    file.Seek(dataStart + preloaded);
    StartAfterPreload(static_cast<uint32_t>(preloaded));
}

void NStreamingAudio_Wave::CloseStream() { file.Close(); }

void NStreamingAudio_Wave::UpdateStream(StreamFillStats* stats) {
    NStreamingAudio::UpdateStream(stats);
    NScopedLock hold(GetStreamLock());
    if (source == nullptr || !file.IsOpen()) return;
    Refill([this](void* part, uint32_t length, uint32_t* sourceBytes) { return NWaveFile::ReadSamples(file, *source, part, length, oneShot, sourceBytes); });
}

void NStreamingAudio_Wave::PrefillBuffer(void* destination, uint32_t length) {
    if (source == nullptr || !file.IsOpen()) {
        if (destination != nullptr) memset(destination, 0, length);
        return;
    }
    file.Seek(static_cast<int64_t>(source->dataStart) - source->fileOffset);
    uint32_t sourceBytes = 0;
    if (NWaveFile::ReadSamples(file, *source, destination, length, oneShot, &sourceBytes)) SourceEnded(destination, sourceBytes);
}
