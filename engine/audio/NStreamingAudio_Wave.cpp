#include "NStreamingAudio_Wave.h"

#include <cstring>

#include "NAudioMgr.h"
#include "NWaveFile.h"
#include "ZLTMAudioBuffer.h"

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
}

void NStreamingAudio_Wave::CloseStream() { file.Close(); }

template <class Reader>
void NStreamingAudio_Wave::Refill(Reader read) {
    ZLTMAudioBuffer* const buffer = GetBuffer();
    if (buffer == nullptr || IsStopped()) return;
    uint32_t playPos = 0;
    uint32_t nextPos = 0;
    buffer->GetPositions(&playPos, &nextPos);
    uint32_t const size = buffer->size;
    uint32_t const free = ForwardDistance(writePos, playPos, size);
    float const percent = NAudioMgr::GetInstance()->streamUpdatePercent;
    if (free <= static_cast<uint32_t>(static_cast<float>(size) * percent)) return;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0;
    uint32_t length2 = 0;
    if (!buffer->Lock(writePos, free, &part1, &length1, &part2, &length2, 0)) return;
    void* const parts[2] = {part1, part2};
    uint32_t const lengths[2] = {length1, length2};
    for (int i = 0; i < 2; ++i) {
        if (parts[i] == nullptr || lengths[i] == 0) continue;
        if (read(parts[i], lengths[i])) {
            ending = true;
            DoPause();
            DoPlay(!oneShot, true);
        }
    }
    buffer->Unlock(part1, part2);
    writePos = playPos;
}

void NStreamingAudio_Wave::UpdateStream(StreamFillStats* stats) {
    NStreamingAudio::UpdateStream(stats);
    NScopedLock hold(GetStreamLock());
    if (source == nullptr || !file.IsOpen()) return;
    Refill([this](void* part, uint32_t length) { return NWaveFile::ReadSamples(file, *source, part, length, oneShot); });
}

void NStreamingAudio_Wave::PrefillBuffer(void* destination, uint32_t length) {
    if (source == nullptr || !file.IsOpen()) {
        if (destination != nullptr) memset(destination, 0, length);
        return;
    }
    file.Seek(static_cast<int64_t>(source->dataStart) - source->fileOffset);
    if (NWaveFile::ReadSamples(file, *source, destination, length, oneShot)) {
        DoPause();
        DoPlay(!oneShot, true);
    }
}
