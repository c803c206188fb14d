/*
 * Decodes Vorbis data into the ring through the asset's one decoder structure, fed from this
 * stream's own file handle. OpenStream has to succeed before anything can be decoded: it seeks
 * past the preloaded frames, and each later refill goes on from where the decoder stands. Without
 * an open decoder a refill adds nothing and a prefill gives silence.
 */
#include "NStreamingAudio_Ogg.h"

#include <cstring>

#include "NOggVorbisFile.h"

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
    // Two bytes per channel, so a stereo ring of 44,100 bytes holds 11,025 frames; a file of only
    // 8,000 frames is sought to 8,000 and reported as 32,000 bytes.
    int const frameBytes = source->format.channels * 2;
    if (frameBytes > 0) {
        ogg_int64_t const frames = source->bufferLength / static_cast<uint32_t>(frameBytes);
        ogg_int64_t const total = ov_pcm_total(&source->vorbisFile, -1);
        // A sound shorter than the ring was preloaded whole: its stream stands at its end.
        ogg_int64_t const preloaded = total >= 0 && frames > total ? total : frames;
        ov_pcm_seek(&source->vorbisFile, preloaded);
        StartAfterPreload(static_cast<uint32_t>(preloaded * frameBytes));
    }
}

void NStreamingAudio_Ogg::CloseStream() {
    // The decoder is cleared first because it reads through file.
    if (decoderOpen && source != nullptr) ov_clear(&source->vorbisFile);
    decoderOpen = false;
    file.Close();
}

void NStreamingAudio_Ogg::UpdateStream(StreamFillStats* stats) {
    NStreamingAudio::UpdateStream(stats);
    NScopedLock hold(GetStreamLock());
    if (!decoderOpen) return;
    Refill([this](void* part, uint32_t length, uint32_t* sourceBytes) { return NOggVorbisFile::Decode(&source->vorbisFile, part, length, oneShot, sourceBytes); });
}

void NStreamingAudio_Ogg::PrefillBuffer(void* destination, uint32_t length) {
    if (!decoderOpen) {
        if (destination != nullptr) memset(destination, 0, length);
        return;
    }
    uint32_t sourceBytes = 0;
    if (NOggVorbisFile::Decode(&source->vorbisFile, destination, length, oneShot, &sourceBytes)) SourceEnded(destination, sourceBytes);
}
