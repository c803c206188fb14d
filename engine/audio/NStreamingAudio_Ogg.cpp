#include "NStreamingAudio_Ogg.h"

#include <cstring>

#include "NAudioMgr.h"
#include "NOggVorbisFile.h"
#include "ZLTMAudioBuffer.h"

NStreamingAudio_Ogg::NStreamingAudio_Ogg(NOggVorbisFile* asset) : NStreamingAudio(asset), source(asset) {}

NStreamingAudio_Ogg::~NStreamingAudio_Ogg() { CloseStream(); }

void NStreamingAudio_Ogg::OpenStream() {
    if (source == nullptr || decoderOpen) return;
    if (source->decoderOpen) {
        // Loading left it open only when its read never ran.
        ov_clear(&source->vorbisFile);
        source->decoderOpen = false;
    }
    if (!file.Open(source->filePath.text, source->fileOffset, source->fileSize)) return;
    if (!NOggVorbisFile::OpenDecoder(&source->vorbisFile, &file, nullptr, source->logInfo)) {
        file.Close();
        return;
    }
    decoderOpen = true;
    int const frameBytes = source->format.channels * 2;
    if (frameBytes > 0) {
        ogg_int64_t const frames = source->bufferLength / static_cast<uint32_t>(frameBytes);
        ogg_int64_t const total = ov_pcm_total(&source->vorbisFile, -1);
        // A sound shorter than the ring was preloaded whole: its stream stands at its end.
        ov_pcm_seek(&source->vorbisFile, total >= 0 && frames > total ? total : frames);
    }
}

void NStreamingAudio_Ogg::CloseStream() {
    if (decoderOpen && source != nullptr) ov_clear(&source->vorbisFile);
    decoderOpen = false;
    file.Close();
}

void NStreamingAudio_Ogg::UpdateStream(StreamFillStats* stats) {
    NStreamingAudio::UpdateStream(stats);
    NScopedLock hold(GetStreamLock());
    if (!decoderOpen) return;
    ZLTMAudioBuffer* const buffer = GetBuffer();
    if (buffer == nullptr || IsStopped()) return;
    uint32_t playPos = 0;
    uint32_t nextPos = 0;
    buffer->GetPositions(&playPos, &nextPos);
    uint32_t const size = buffer->size;
    uint32_t const free = ForwardDistance(writePos, playPos, size);
    if (free <= static_cast<uint32_t>(static_cast<float>(size) * NAudioMgr::GetInstance()->streamUpdatePercent)) return;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0;
    uint32_t length2 = 0;
    if (!buffer->Lock(writePos, free, &part1, &length1, &part2, &length2, 0)) return;
    void* const parts[2] = {part1, part2};
    uint32_t const lengths[2] = {length1, length2};
    for (int i = 0; i < 2; ++i) {
        if (parts[i] == nullptr || lengths[i] == 0) continue;
        if (NOggVorbisFile::Decode(&source->vorbisFile, parts[i], lengths[i], oneShot)) {
            ending = true;
            DoPause();
            DoPlay(!oneShot, true);
        }
    }
    buffer->Unlock(part1, part2);
    writePos = playPos;
}

void NStreamingAudio_Ogg::PrefillBuffer(void* destination, uint32_t length) {
    if (!decoderOpen) {
        if (destination != nullptr) memset(destination, 0, length);
        return;
    }
    if (NOggVorbisFile::Decode(&source->vorbisFile, destination, length, oneShot)) {
        DoPause();
        DoPlay(!oneShot, true);
    }
}
